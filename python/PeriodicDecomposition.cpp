#include "python/PeriodicDecomposition.h"

#include "transform/FiniteCheck.h"

#include <algorithm>
#include <climits>

using namespace wshrink;

namespace {

// Grown, never shrunk: the buffers of the last signal's length serve the next one.
double* atLeast(std::vector<double>& buffer, long long size) {
    if (buffer.size() < static_cast<std::size_t>(size))
        buffer.resize(static_cast<std::size_t>(size));
    return buffer.data();
}

int evenLength(long long n) {
    return static_cast<int>(n + (n & 1));
}

} // namespace

PeriodicDecomposition::PeriodicDecomposition(std::string_view wavelet) : transform(wavelet) {}

PeriodicDecomposition::~PeriodicDecomposition() = default;

int PeriodicDecomposition::taps() const {
    return transform.taps();
}

int PeriodicDecomposition::usualLevels(long long n) const {
    int levels = 0;
    for (long long span = taps() - 1; 2 * span <= n; span *= 2)
        ++levels;
    return levels;
}

int PeriodicDecomposition::deepestLevels(long long n) const {
    int levels = 0;
    // A single sample padded to two would split into one again, for ever with two taps.
    for (long long length = n; length > 1 && evenLength(length) >= taps();
         length = evenLength(length) / 2)
        ++levels;
    return levels;
}

std::vector<int> PeriodicDecomposition::bandLengths(int n, int levels) {
    std::vector<int> lengths(static_cast<std::size_t>(levels) + 1);
    int length = n;
    for (int level = 1; level <= levels; ++level) {
        length = evenLength(length) / 2;
        lengths[static_cast<std::size_t>(levels - level + 1)] = length;
    }
    lengths[0] = length;
    return lengths;
}

// Level by level, each from the approximation before it: the bands go straight to their arrays.
// A NaN or an infinity anywhere in x reaches every approximation after it (a product with one is
// never finite, whatever the tap), so the deepest approximation alone tells whether x may hold
// one.
bool PeriodicDecomposition::decompose(const double* x, int n, std::span<double* const> bands,
                                      WorkerPool* pool) {
    const int levels = static_cast<int>(bands.size()) - 1;
    if (levels == 0)
        return FiniteCheck::copy(x, n, bands[0]);
    const double* source = x;
    if (n % 2) {
        double* even = atLeast(padded, n + 1);
        std::copy(x, x + n, even);
        even[n] = x[n - 1];
        source = even;
    }
    // Every approximation but the deepest, with room for the sample that pads an odd one.
    double* const between[2] = {atLeast(approximations[0], evenLength(n) / 2 + 1),
                                atLeast(approximations[1], evenLength(n) / 4 + 2)};
    int length = n;
    for (int level = 1; level <= levels; ++level) {
        const int half = evenLength(length) / 2;
        double* approximation = level == levels ? bands[0] : between[(level - 1) % 2];
        transform.analyse(source, half, approximation,
                          bands[static_cast<std::size_t>(levels - level + 1)], pool);
        if (level < levels && half % 2)
            approximation[half] = approximation[half - 1];
        source = approximation;
        length = half;
    }
    return FiniteCheck::all(bands[0], length);
}

long long PeriodicDecomposition::rebuiltLength(std::span<const int> lengths) const {
    if (lengths.empty())
        return -1;
    long long approximation = lengths[0];
    for (std::size_t k = 1; k < lengths.size(); ++k) {
        const long long detail = lengths[k];
        if (approximation != detail && approximation != detail + 1)
            return -1;
        approximation = 2 * detail;
        if (approximation < taps() || approximation > INT_MAX)
            return -1;
    }
    return approximation;
}

// Level by level from the deepest, each approximation cut to its detail band's length: a
// non-finite coefficient that a level reads reaches every sample after it, as in decompose().
bool PeriodicDecomposition::reconstruct(std::span<const double* const> bands,
                                        std::span<const int> lengths, double* out,
                                        WorkerPool* pool) {
    const std::size_t levels = lengths.size() - 1;
    if (levels == 0)
        return FiniteCheck::copy(bands[0], lengths[0], out);
    const double* source = bands[0];
    for (std::size_t k = 1; k <= levels; ++k) {
        const long long half = lengths[k];
        double* rebuilt = k == levels ? out : atLeast(approximations[k % 2], 2 * half);
        transform.synthesise(source, bands[k], half, rebuilt, pool);
        source = rebuilt;
    }
    return FiniteCheck::all(out, 2LL * lengths[levels]);
}
