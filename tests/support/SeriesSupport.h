#pragma once

#include "filters/SymletTable.h"
#include "series/WSeries.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

// The samples of a series, as a vector.
inline std::vector<double> values(const wshrink::WSeries& s) {
    return {s.data, s.data + s.length};
}

// n samples drawn uniformly from [-1, 1), the same for the same seed.
inline std::vector<double> randomSignal(long long n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> x(static_cast<std::size_t>(n));
    for (double& v : x)
        v = uniform(random);
    return x;
}

// Makes s hold exactly the values x.
inline void load(wshrink::WSeries& s, const std::vector<double>& x) {
    s.resize(static_cast<int>(x.size()));
    std::copy(x.begin(), x.end(), s.data);
}

// The built-in scaling filter of a Symlet order.
inline std::vector<double> tableOf(int order) {
    const wshrink::SymletTaps& t = wshrink::symletTable[order - wshrink::symletMinOrder];
    return {t.taps, t.taps + t.length};
}

// Equal to the bit, -0.0 against +0.0 and NaN payloads included.
inline bool sameBits(const double* a, const double* b, std::size_t n) {
    return std::memcmp(a, b, n * sizeof(double)) == 0;
}

inline bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && sameBits(a.data(), b.data(), a.size());
}
