#pragma once

#include <cstdio>

// One line on a terminal that tells how far a batch has come: files done, samples per second and
// the time left. Draws nothing when the stream is not a terminal that takes the erase-line code,
// or when shown is false (--quiet).
class ProgressBar {
public:
    ProgressBar(std::FILE* out, bool shown);

    // Whether out is a terminal that takes the carriage return and erase-line codes: not one
    // whose TERM is "dumb" (an editor's shell, a recorder of its output).
    static bool drawsOn(std::FILE* out);

    // Redraws the line.
    void draw(long long done, long long total, long long samples, double seconds);
    // Empties the line, so that a message can take its place.
    void clear();

private:
    std::FILE* out;
    bool visible;
};
