#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wshrink {

// An orthonormal two-channel filter bank looked up by name: haar (= db1), db1 .. db30,
// sym2 .. sym30, coif1 .. coif5.
//
// lowPass h holds the L scaling taps as the tables print them (sum sqrt(2), unit energy, h[0]
// meeting the first sample of an analysis window), highPass g[k] = (-1)^k h[L-1-k]. A window
// starting at p gives the coefficients
//   a = sum_k h[k] x[p + k],   d = sum_k g[k] x[p + k],   k = 0 .. L-1 in order.
class WaveletFilter {
public:
    // Throws std::invalid_argument naming the wavelet when it is unknown.
    static WaveletFilter named(std::string_view name);
    // Every accepted name: haar, db1 .. db30, sym2 .. sym30, coif1 .. coif5.
    static std::vector<std::string> names();

    std::vector<double> lowPass;
    std::vector<double> highPass;

    int length() const { return static_cast<int>(lowPass.size()); }

private:
    explicit WaveletFilter(std::vector<double> taps);
};

} // namespace wshrink
