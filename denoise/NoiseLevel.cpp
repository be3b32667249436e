#include "denoise/NoiseLevel.h"

#include <algorithm>
#include <cmath>
#include <vector>

double medianAbsoluteDeviation(std::span<const double> band) {
    if (band.empty())
        return 0.0;
    std::vector<double> magnitude(band.size());
    std::transform(band.begin(), band.end(), magnitude.begin(),
                   [](double x) { return std::fabs(x); });
    const std::size_t middle = magnitude.size() / 2;
    std::nth_element(magnitude.begin(), magnitude.begin() + middle, magnitude.end());
    double median = magnitude[middle];
    if (magnitude.size() % 2 == 0)
        median = 0.5 * (median + *std::max_element(magnitude.begin(), magnitude.begin() + middle));
    return median / 0.6745;
}
