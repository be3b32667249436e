#pragma once

#include "transform/WaveFWT.h"

#include <string_view>
#include <vector>

namespace wshrink {

// The engine's periodic transform (WaveFWT) over any filter bank that WaveletFilter names: haar,
// db1 .. db30, sym2 .. sym30, coif1 .. coif5, with the same taps and orientation as the denoiser.
class FilterBankTransform : public WaveFWT {
public:
    // Throws std::invalid_argument naming the wavelet when it is unknown.
    explicit FilterBankTransform(std::string_view wavelet);
    ~FilterBankTransform() override;

    // The filter is fixed by the name: an order selects nothing here.
    void setOrder(int order) override;

private:
    std::vector<double> taps;
};

} // namespace wshrink
