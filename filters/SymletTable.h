#pragma once

namespace wshrink {

// The built-in Symlet scaling filters, orders 2 to 30 (4 to 60 taps), back to back in ascending
// order in one constant array. Each entry points into that array.
struct SymletTaps {
    const double* taps;
    int length;
};

constexpr int symletMinOrder = 2;
constexpr int symletMaxOrder = 30;
constexpr int symletTableCount = symletMaxOrder - symletMinOrder + 1;

// symletTable[order - symletMinOrder] holds the 2 * order taps of that order.
extern const SymletTaps symletTable[symletTableCount];

} // namespace wshrink
