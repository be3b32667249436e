#include "python/PeriodicDecomposition.h"

#include "python/BorrowedSeries.h"
#include "transform/FilterBankTransform.h"
#include "transform/FiniteCheck.h"

#include <algorithm>
#include <bit>
#include <climits>

using namespace wshrink;

namespace {

void resizeWork(WaveDWT& transform, int length) {
    if (transform.work->length != length)
        transform.work->resize(length);
}

int evenLength(long long n) {
    return static_cast<int>(n + (n & 1));
}

} // namespace

PeriodicDecomposition::PeriodicDecomposition(std::string_view wavelet)
    : transform(std::make_unique<FilterBankTransform>(wavelet)) {}

PeriodicDecomposition::~PeriodicDecomposition() = default;

int PeriodicDecomposition::taps() const {
    return transform->filterLength;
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

bool PeriodicDecomposition::decompose(const double* x, int n, std::span<double* const> bands) {
    const int levels = static_cast<int>(bands.size()) - 1;
    if (levels > 0 && static_cast<long long>(n) * static_cast<long long>(sizeof(double)) >
                          WaveFWT::secondLevelCacheBytes)
        return decomposeApart(x, n, bands);
    bool finite = true;
    WSeries& work = *transform->work;
    std::vector<double> approximation;
    const double* source = x;
    int length = n;
    // Each run takes the levels whose lengths stay even, in place, from one padded start.
    for (int done = 0; done < levels;) {
        const int even = evenLength(length);
        const int run = std::min(levels - done, std::countr_zero(static_cast<unsigned>(even)));
        if (length == even) {
            // Level 0 reads the samples where they are.
            const BorrowedSeries samples(const_cast<double*>(source), length);
            transform->forward(samples, run);
        } else {
            resizeWork(*transform, even);
            std::copy(source, source + length, work.data);
            work.data[even - 1] = source[length - 1];
            transform->level = 0;
            transform->forwardLevels(run);
        }
        // Detail band k of the run is the list's band levels - done - k + 1.
        std::vector<double*> details(static_cast<std::size_t>(run));
        for (int k = 1; k <= run; ++k)
            details[static_cast<std::size_t>(k - 1)] =
                bands[static_cast<std::size_t>(levels - done - k + 1)];
        done += run;
        length = even >> run;
        approximation.resize(static_cast<std::size_t>(length));
        double* deepest = done == levels ? bands[0] : approximation.data();
        finite = layout.split(work.data, even, run, details, deepest) && finite;
        source = deepest;
    }
    if (levels == 0)
        finite = FiniteCheck::copy(x, n, bands[0]);
    return finite;
}

// Level by level, each from the approximation before it: the bands go straight to their arrays.
// A NaN or an infinity anywhere in x reaches every approximation after it (a product with one is
// never finite, whatever the tap), so the deepest approximation alone tells whether x may hold
// one.
bool PeriodicDecomposition::decomposeApart(const double* x, int n, std::span<double* const> bands) {
    const int levels = static_cast<int>(bands.size()) - 1;
    const double* source = x;
    if (n % 2) {
        padded.assign(x, x + n);
        padded.push_back(x[n - 1]);
        source = padded.data();
    }
    // Every approximation but the deepest, with room for the sample that pads an odd one.
    approximations[0].resize(static_cast<std::size_t>(evenLength(n) / 2 + 1));
    approximations[1].resize(static_cast<std::size_t>(evenLength(n) / 4 + 2));
    int length = n;
    for (int level = 1; level <= levels; ++level) {
        const int half = evenLength(length) / 2;
        double* approximation = level == levels ? bands[0] : approximations[(level - 1) % 2].data();
        transform->analyse(source, half, approximation,
                           bands[static_cast<std::size_t>(levels - level + 1)]);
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

bool PeriodicDecomposition::reconstruct(std::span<const double* const> bands,
                                        std::span<const int> lengths, double* out) {
    bool finite = true;
    const std::size_t levels = lengths.size() - 1;
    WSeries& work = *transform->work;
    std::vector<double> approximation;
    const double* source = bands[0];
    // Each run rebuilds the levels whose detail bands double from one to the next, in place;
    // the approximation is cut to its detail band's length where a padded level begins.
    for (std::size_t k = 1; k <= levels;) {
        int run = 1;
        while (k + run <= levels && lengths[k + run] == 2LL * lengths[k + run - 1])
            ++run;
        resizeWork(*transform, lengths[k] << run);
        transform->level = run;
        transform->computeLevels();
        // Detail band d of the run is the list's band k + run - d.
        std::vector<const double*> details(static_cast<std::size_t>(run));
        for (int d = 1; d <= run; ++d)
            details[static_cast<std::size_t>(d - 1)] = bands[k + static_cast<std::size_t>(run - d)];
        finite = layout.merge(details, source, work.length, run, work.data) && finite;
        k += static_cast<std::size_t>(run);
        if (k > levels) {
            // The last level writes the signal where it is wanted.
            BorrowedSeries signal(out, work.length);
            transform->rebuild(signal);
            return finite;
        }
        transform->inverseLevels(run);
        approximation.assign(work.data, work.data + work.length);
        source = approximation.data();
    }
    return FiniteCheck::copy(source, lengths[0], out);
}
