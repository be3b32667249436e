#pragma once

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

// One line on a terminal that tells what a single run is at ("'long.wav': denoising channel 1 of
// 2, 4 s") once it has taken a second, redrawn every 200 ms and erased when the object goes.
// Draws nothing where ProgressBar would not, or when shown is false.
class StageLine {
public:
    StageLine(std::FILE* out, bool shown, std::string name);
    ~StageLine();
    StageLine(const StageLine&) = delete;
    StageLine& operator=(const StageLine&) = delete;

    // What the run is doing now.
    void set(std::string stage);
    // Writes text (whole lines) to out, the line erased first, so that it stays readable.
    void print(const std::string& text);

private:
    void follow();
    void erase();

    std::FILE* out;
    std::string name;
    std::string stage = "reading";
    bool drawn = false;
    bool done = false;
    std::mutex lock;
    std::condition_variable wake;
    std::thread drawer; // none when nothing is shown
};
