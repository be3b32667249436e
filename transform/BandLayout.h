#pragma once

#include <span>
#include <vector>

namespace wshrink {

// The bands of a run of plain-mode levels in a work series (see transform/WaveDWT.h): detail
// band k, 1 <= k <= levels, at the positions 2^(k-1) (2i + 1), the approximation at 2^levels i.
// split() copies them into arrays of their own and merge() back, each in one pass over the series
// per three levels: entries 8q .. 8q + 7 hold coefficients of bands 1, 2 and 3 and one entry of
// the deeper levels, which go on to a compact series an eighth as long. Read band by band at
// their strides, the first three bands would each fetch every cache line of the series.
class BandLayout {
public:
    // details[k - 1] receives detail band k (n >> k coefficients) and approximation the
    // approximation (n >> levels). Precondition: n is a multiple of 2^levels. Returns whether
    // every coefficient is finite.
    bool split(const double* series, long long n, int levels, std::span<double* const> details,
               double* approximation);
    // The inverse: writes every position of series (n entries) from the bands. Returns whether
    // every coefficient is finite.
    bool merge(std::span<const double* const> details, const double* approximation, long long n,
               int levels, double* series);

private:
    // Room for the compact series of the deeper levels, n / 8 + n / 64 + ...
    double* deeperRoom(long long n);

    std::vector<double> deeper;
};

} // namespace wshrink
