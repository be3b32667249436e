#pragma once

namespace wshrink {

// The built-in Daubechies (db1 .. db30) and Coiflet (coif1 .. coif5) scaling filters, back to back
// in one constant array; the Symlets are those of filters/SymletTable.h.
struct WaveletTaps {
    const char* name;
    const double* taps;
    int length;
};

constexpr int daubechiesCount = 30;
constexpr int waveletTableCount = daubechiesCount + 5;

// db1 .. db30 then coif1 .. coif5; dbK has 2K taps, coifK 6K.
extern const WaveletTaps waveletTable[waveletTableCount];

} // namespace wshrink
