#pragma once

#include <span>

namespace wshrink {

// Robust noise deviation of a band: median |d| / 0.6745, the median of an even count being the
// mean of the two middle values; 0 for an empty band. Exact for the order statistics, so
// reproducible to the bit.
double medianAbsoluteDeviation(std::span<const double> band);

} // namespace wshrink
