#include "transform/FilterBankTransform.h"

#include "filters/WaveletFilter.h"

namespace wshrink {

FilterBankTransform::FilterBankTransform(std::string_view wavelet)
    : WaveFWT(0), taps(WaveletFilter::named(wavelet).lowPass) {
    coefficients = taps.data();
    filterLength = static_cast<int>(taps.size());
}

FilterBankTransform::~FilterBankTransform() = default;

void FilterBankTransform::setOrder(int) {}

} // namespace wshrink
