/*
 * Copies samples between vectors and WSeries, so neither side shares memory with the other; a
 * vector's size must fit an int to become a series.
 */
#include "studio/SeriesCopy.h"

#include <algorithm>

using namespace wshrink;

std::vector<double> SeriesCopy::toVector(const WSeries& series) {
    return std::vector<double>(series.data, series.data + series.length);
}

std::unique_ptr<WSeries> SeriesCopy::toSeries(const std::vector<double>& values) {
    auto series = std::make_unique<WSeries>(static_cast<int>(values.size()));
    std::copy(values.begin(), values.end(), series->data);
    return series;
}
