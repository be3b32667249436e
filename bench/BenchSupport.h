#pragma once

#include "series/WSeries.h"

#include <cmath>
#include <random>
#include <string>

// Inputs shared by the benchmarks: the same seeds and shapes in every run.
namespace bench {

// A smooth signal with Gaussian noise, the kind of input a shrinkage is run on.
inline void fillNoisy(wshrink::WSeries& s, unsigned seed) {
    std::mt19937_64 random(seed);
    std::normal_distribution<double> noise(0.0, 0.3);
    for (int i = 0; i < s.length; ++i)
        s.data[i] = std::sin(i * 1e-3) + noise(random);
}

// Where the benchmarks put their files: WSHRINK_BENCH_DIR, or the system's temporary directory.
inline std::string scratchFile(const std::string& name) {
    const char* dir = std::getenv("WSHRINK_BENCH_DIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

constexpr int textCount = 10'000'000;

} // namespace bench
