#pragma once

#include <cstdio>

// One line on a terminal that tells how far a batch has come: files done, samples per second and
// the time left. Draws nothing when the stream is not a terminal.
class ProgressBar {
public:
    explicit ProgressBar(std::FILE* out);

    // Redraws the line.
    void draw(long long done, long long total, long long samples, double seconds);
    // Empties the line, so that a message can take its place.
    void clear();

private:
    std::FILE* out;
    bool visible;
};
