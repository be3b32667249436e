#include "transform/WaveFWT.h"

#include "transform/FilterKernels.h"

#include <algorithm>
#include <cstdint>

namespace {

// Outputs per channel and block: large enough to amortise the per-block work, small enough that a
// block's buffers stay in the first-level cache.
constexpr long long blockOutputs = 512;
// Keeps the buffers off each other's 4 KiB alias.
constexpr long long bufferGap = 40;
constexpr std::uintptr_t vectorBytes = 32;

// Reads the original coefficients of a node of `period` coefficients (stride `step`) by number k,
// where k may lie up to one period below 0 (the node's end, read before anything is written) or
// above the period (the node's start, read from the copy in head).
struct NodeReader {
    const double* node;
    long long step;
    long long period;
    const double* head;

    // dst[u * lanes] = coefficient k0 + 2u, for u < count.
    void gatherPairs(double* dst, int lanes, long long k0, long long count) const {
        long long u = 0;
        for (; u < count && k0 + 2 * u < 0; ++u)
            dst[u * lanes] = node[(k0 + 2 * u + period) * step];
        const long long inside = std::min(count, (period - k0 + 1) / 2);
        const double* src = node + k0 * step;
        const long long stride = 2 * step;
        for (; u < inside; ++u)
            dst[u * lanes] = src[u * stride];
        for (; u < count; ++u)
            dst[u * lanes] = head[k0 + 2 * u - period];
    }
};

double* alignedAt(double* p) {
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    return p + ((vectorBytes - address % vectorBytes) % vectorBytes) / sizeof(double);
}

} // namespace

WaveFWT::WaveFWT(int packet) : WaveDWT(1, packet), coefficients(nullptr) {}

WaveFWT::~WaveFWT() = default;

// Precondition (from the driver): the node holds at least filterLength coefficients, so M >= L.
void WaveFWT::forwardStep(int l, int a) {
    if (forwardPlan.table != coefficients || forwardPlan.taps != filterLength)
        planForward();
    runStep(l, a, forwardPlan);
}

// Precondition (from the driver): the node holds at least filterLength coefficients, so half >= hl.
void WaveFWT::inverseStep(int l, int a) {
    if (inversePlan.table != coefficients || inversePlan.taps != filterLength)
        planInverse();
    runStep(l, a, inversePlan);
}

void WaveFWT::planForward() {
    StepPlan& p = forwardPlan;
    const int taps = filterLength;
    const int hl = taps / 2;
    const double* h = coefficients;
    // Stream 0 holds x[2i + 1 - hl + 2v], stream 1 x[2i + 2 - hl + 2v]: the even and odd samples
    // of output i's window.
    p.base[0] = 1 - hl;
    p.base[1] = 2 - hl;
    for (int c = 0; c < 2; ++c) {
        p.coef[c].resize(taps);
        p.stream[c].resize(taps);
        p.offset[c].resize(taps);
    }
    for (int j = 0; j < taps; ++j) {
        p.coef[0][j] = h[j];
        p.stream[0][j] = j & 1;
        p.offset[0][j] = j >> 1;
        p.coef[1][j] = j % 2 == 0 ? -h[j] : h[j];
        p.stream[1][j] = (j + 1) & 1;
        p.offset[1][j] = (taps - 1 - j) >> 1;
    }
    finishPlan(p);
}

void WaveFWT::planInverse() {
    StepPlan& p = inversePlan;
    const int taps = filterLength;
    const int hl = taps / 2;
    const double* h = coefficients;
    // Output n = 2m + r uses the taps k = first[r] + 2j and band index m + shift[r] - j.
    int first[2], shift[2];
    for (int r = 0; r < 2; ++r) {
        first[r] = (r + hl - 1) & 1;
        shift[r] = (r + hl - 1 - first[r]) / 2;
    }
    // Streams 0 and 1 hold lo and hi from band index m - lead on, so every offset is >= 0.
    const int lead = hl - 1 - std::min(shift[0], shift[1]);
    p.base[0] = -2 * lead;
    p.base[1] = -2 * lead + 1;
    for (int r = 0; r < 2; ++r) {
        p.coef[r].resize(taps);
        p.stream[r].resize(taps);
        p.offset[r].resize(taps);
        for (int j = 0; j < hl; ++j) {
            const int k = first[r] + 2 * j;
            p.coef[r][j] = h[k];
            p.stream[r][j] = 0;
            p.offset[r][j] = lead + shift[r] - j;
        }
        for (int j = hl - 1, t = hl; j >= 0; --j, ++t) {
            const int k = first[r] + 2 * j;
            p.coef[r][t] = k % 2 == 0 ? h[taps - 1 - k] : -h[taps - 1 - k];
            p.stream[r][t] = 1;
            p.offset[r][t] = lead + shift[r] - j;
        }
    }
    finishPlan(p);
}

void WaveFWT::finishPlan(StepPlan& p) const {
    p.table = coefficients;
    p.taps = filterLength;
    p.keep = 0;
    for (int c = 0; c < 2; ++c)
        p.keep = std::max(p.keep, *std::max_element(p.offset[c].begin(), p.offset[c].end()));
}

void WaveFWT::runStep(int l, int a, const StepPlan& p) {
    const int taps = filterLength;
    const long long half = work->length >> (l + 1);
    const long long period = 2 * half;
    const long long step = 1LL << l;
    double* node = work->data + nodeOffset(l, a);
    const int lanes = FilterKernels::lanes();
    const long long rowsPerBlock = blockOutputs / lanes;

    // Buffers, each a row of `lanes` doubles per entry: two streams, two outputs, the saved head.
    const long long lastIndex = 2 * (half - 1 + p.keep) + std::max(p.base[0], p.base[1]);
    const long long headCount = std::max(0LL, lastIndex - period + 1);
    const long long streamSize = (rowsPerBlock + p.keep) * lanes + bufferGap;
    const long long outputSize = rowsPerBlock * lanes + bufferGap;
    scratch.resize(static_cast<std::size_t>(2 * streamSize + 2 * outputSize + headCount + 8));
    double* streams[2] = {alignedAt(scratch.data()), nullptr};
    streams[1] = streams[0] + streamSize;
    double* outputs[2] = {streams[1] + streamSize, streams[1] + streamSize + outputSize};
    double* head = outputs[1] + outputSize;
    for (long long k = 0; k < headCount; ++k)
        head[k] = node[k * step];
    const NodeReader reader{node, step, period, head};

    sources.resize(static_cast<std::size_t>(2 * taps));
    for (int c = 0; c < 2; ++c)
        for (int t = 0; t < taps; ++t)
            sources[c * taps + t] = streams[p.stream[c][t]] + p.offset[c][t] * lanes;

    // Block outputs i0 + e, e = lane * rows + row, lie at buffer entry row * lanes + lane.
    const auto rowsOf = [&](long long count) { return (count + lanes - 1) / lanes; };
    const auto gather = [&](long long i0) {
        const long long count = std::min(blockOutputs, half - i0);
        const long long rows = rowsOf(count);
        for (int s = 0; s < 2; ++s)
            for (int k = 0; k < lanes; ++k) {
                const long long wanted = std::clamp(count + p.keep - k * rows, 0LL, rows + p.keep);
                double* dst = streams[s] + k;
                reader.gatherPairs(dst, lanes, 2 * (i0 + k * rows) + p.base[s], wanted);
                for (long long v = wanted; v < rows + p.keep; ++v)
                    dst[v * lanes] = 0.0; // past the node's last output: computed, never written
            }
    };
    gather(0);
    for (long long i0 = 0; i0 < half; i0 += blockOutputs) {
        const long long count = std::min(blockOutputs, half - i0);
        const long long rows = rowsOf(count);
        for (int c = 0; c < 2; ++c)
            FilterKernels::correlate(outputs[c], rows * lanes, p.coef[c].data(), &sources[c * taps],
                                     taps);
        // The next block's window reaches into this block's positions: read it first.
        if (i0 + blockOutputs < half)
            gather(i0 + blockOutputs);
        for (int k = 0; k < lanes; ++k) {
            const long long written = std::clamp(count - k * rows, 0LL, rows);
            double* pair = node + 2 * (i0 + k * rows) * step;
            for (long long v = 0; v < written; ++v) {
                pair[2 * v * step] = outputs[0][v * lanes + k];
                pair[(2 * v + 1) * step] = outputs[1][v * lanes + k];
            }
        }
    }
}
