#pragma once

#include <span>

namespace wshrink {

class WorkerPool;

// Robust noise deviation of a band: median |d| / 0.6745, the median of an even count being the
// mean of the two middle values; 0 for an empty band. Exact for the order statistics, so
// reproducible to the bit. A pool's threads read parts of a long band (the same result).
double medianAbsoluteDeviation(std::span<const double> band, WorkerPool* pool = nullptr);

} // namespace wshrink
