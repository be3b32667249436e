#include "transform/WaveFWT.h"

#include "transform/FilterKernels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// Outputs per channel and block: large enough to amortise the per-block work, small enough that a
// block's buffers stay in the first-level cache.
constexpr long long blockOutputs = 512;
// Keeps the buffers off each other's 4 KiB alias.
constexpr long long bufferGap = 40;
constexpr std::uintptr_t vectorBytes = 32;

// The original coefficient k of a node of `period` coefficients (stride `step`), where k may lie
// up to one period below 0 (the node's end, read before anything is written) or above the period
// (the node's start, read from the copy in head).
struct NodeReader {
    const double* node;
    long long step;
    long long period;
    const double* head;

    double operator()(long long k) const {
        if (k < 0)
            return node[(k + period) * step];
        return k < period ? node[k * step] : head[k - period];
    }
};

// Rows ahead that the gather asks for; the address need not lie in the node (prefetches never
// fault), so it is formed as an integer.
constexpr std::uintptr_t prefetchRows = 8;
void prefetch(const double* p, std::uintptr_t bytesAhead) {
    __builtin_prefetch(
        reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(p) + bytesAhead));
}

typedef double Pair __attribute__((vector_size(16)));
typedef long long PairIndex __attribute__((vector_size(16)));

// Two adjacent coefficients, at p[0] and p[step]; one load when they are neighbours.
template <bool Unit> Pair loadPair(const double* p, long long step) {
    if constexpr (Unit) {
        Pair v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    return Pair{p[0], p[step]};
}

template <bool Unit> void storePair(double* p, long long step, Pair v) {
    if constexpr (Unit) {
        std::memcpy(p, &v, sizeof v);
    } else {
        p[0] = v[0];
        p[step] = v[1];
    }
}

// (a[0], b[0]) and (a[1], b[1]): turns two pairs of the node into two pairs of lanes and back.
Pair firsts(Pair a, Pair b) {
    return __builtin_shuffle(a, b, PairIndex{0, 2});
}
Pair seconds(Pair a, Pair b) {
    return __builtin_shuffle(a, b, PairIndex{1, 3});
}

typedef double Quad __attribute__((vector_size(32)));
typedef long long QuadIndex __attribute__((vector_size(32)));

// The unit-stride gather of four lanes, two rows at a time: one whole vector of each lane holds
// both rows' pairs, and a 4 x 4 transpose turns them into both streams' two rows. The four-lane
// layout runs only where the processor has AVX2. Returns the first row not gathered.
[[gnu::target("avx2")]] long long gatherRowPairsAvx2(double* const* streams, const double* lane0,
                                                     long long laneStride, long long low,
                                                     long long high) {
    double* const stream[2] = {streams[0], streams[1]};
    long long v = low;
    for (; v + 2 <= high; v += 2) {
        Quad q0, q1, q2, q3;
        std::memcpy(&q0, lane0 + 2 * v, sizeof q0);
        std::memcpy(&q1, lane0 + laneStride + 2 * v, sizeof q1);
        std::memcpy(&q2, lane0 + 2 * laneStride + 2 * v, sizeof q2);
        std::memcpy(&q3, lane0 + 3 * laneStride + 2 * v, sizeof q3);
        const Quad even01 = __builtin_shuffle(q0, q1, QuadIndex{0, 4, 2, 6});
        const Quad even23 = __builtin_shuffle(q2, q3, QuadIndex{0, 4, 2, 6});
        const Quad odd01 = __builtin_shuffle(q0, q1, QuadIndex{1, 5, 3, 7});
        const Quad odd23 = __builtin_shuffle(q2, q3, QuadIndex{1, 5, 3, 7});
        const Quad rows[4] = {__builtin_shuffle(even01, even23, QuadIndex{0, 1, 4, 5}),
                              __builtin_shuffle(even01, even23, QuadIndex{2, 3, 6, 7}),
                              __builtin_shuffle(odd01, odd23, QuadIndex{0, 1, 4, 5}),
                              __builtin_shuffle(odd01, odd23, QuadIndex{2, 3, 6, 7})};
        std::memcpy(stream[0] + 4 * v, &rows[0], sizeof rows[0]);
        std::memcpy(stream[0] + 4 * v + 4, &rows[1], sizeof rows[1]);
        std::memcpy(stream[1] + 4 * v, &rows[2], sizeof rows[2]);
        std::memcpy(stream[1] + 4 * v + 4, &rows[3], sizeof rows[3]);
    }
    return v;
}

// One block in the lane layout: block output e = lane * rows + row sits at entry
// row * Lanes + lane of a buffer, and so does the stream entry that its window starts with.
// Stream 1 always starts one coefficient after stream 0, and an output's two channels go to
// neighbouring positions, so both streams are gathered, and both channels scattered, as pairs.
template <int Lanes> struct BlockLayout {
    long long rows;
    long long entries; // stream entries per lane: rows + keep

    // streams[s][v * Lanes + k] = coefficient first + s + 2 (k rows + v) for the `wanted`
    // entries of the block (count + keep of them in all), 0 past them: such outputs are
    // computed, never written.
    template <bool Unit>
    void gather(double* const* streams, const NodeReader& x, long long first,
                long long wanted) const {
        long long inLane[Lanes];
        for (int k = 0; k < Lanes; ++k)
            inLane[k] = std::clamp(wanted - k * rows, 0LL, entries);
        // Rows whose entries all lie inside the node need neither wrap-around nor padding.
        const long long last = first + 1 + 2 * (Lanes - 1) * rows;
        const long long low = std::clamp((1 - first) / 2, 0LL, entries);
        const long long high =
            std::clamp(std::min((x.period - last + 1) / 2, inLane[Lanes - 1]), low, entries);
        const auto slowRow = [&](long long v) {
            for (int s = 0; s < 2; ++s)
                for (int k = 0; k < Lanes; ++k)
                    streams[s][v * Lanes + k] =
                        v < inLane[k] ? x(first + s + 2 * (k * rows + v)) : 0.0;
        };
        for (long long v = 0; v < low; ++v)
            slowRow(v);
        const double* lane0 = x.node + first * x.step;
        const long long laneStride = 2 * rows * x.step;
        // Where every pair is a cache line of its own, ask for the lines some rows ahead: the
        // lanes' strides are too long for the hardware to follow them in time.
        const std::uintptr_t ahead = x.step >= 8 ? prefetchRows * 2 * x.step * sizeof(double) : 0;
        long long v = low;
        if constexpr (Unit && Lanes == 4)
            v = gatherRowPairsAvx2(streams, lane0, laneStride, low, high);
        for (; v < high; ++v)
            for (int k = 0; k < Lanes; k += 2) {
                const double* at = lane0 + k * laneStride + 2 * v * x.step;
                if (ahead) {
                    prefetch(at, ahead);
                    prefetch(at + laneStride, ahead);
                }
                const Pair a = loadPair<Unit>(at, x.step);
                const Pair b = loadPair<Unit>(at + laneStride, x.step);
                const Pair even = firsts(a, b), odd = seconds(a, b);
                std::memcpy(streams[0] + v * Lanes + k, &even, sizeof even);
                std::memcpy(streams[1] + v * Lanes + k, &odd, sizeof odd);
            }
        for (long long v = high; v < entries; ++v)
            slowRow(v);
    }

    // node[(2 (i0 + e) + c) step] = outputs[c][entry of e], for the block's count outputs.
    template <bool Unit>
    void scatter(double* node, long long step, long long i0, long long count,
                 double* const* outputs) const {
        double* pair0 = node + 2 * i0 * step;
        const long long laneStride = 2 * rows * step;
        const long long full = std::clamp(count - (Lanes - 1) * rows, 0LL, rows);
        for (long long v = 0; v < full; ++v)
            for (int k = 0; k < Lanes; k += 2) {
                Pair low, high;
                std::memcpy(&low, outputs[0] + v * Lanes + k, sizeof low);
                std::memcpy(&high, outputs[1] + v * Lanes + k, sizeof high);
                double* at = pair0 + k * laneStride + 2 * v * step;
                storePair<Unit>(at, step, firsts(low, high));
                storePair<Unit>(at + laneStride, step, seconds(low, high));
            }
        for (long long v = full; v < rows; ++v)
            for (int k = 0; k < Lanes && k * rows + v < count; ++k) {
                double* at = pair0 + k * laneStride + 2 * v * step;
                at[0] = outputs[0][v * Lanes + k];
                at[step] = outputs[1][v * Lanes + k];
            }
    }
};

// The blocks of one step: each block's streams are gathered before the previous block's outputs
// overwrite the positions that its window reaches.
template <int Lanes>
void runBlocks(double* node, long long step, long long half, const NodeReader& x, long long base,
               int keep, const double* const* coef, const double* const* const* sources, int terms,
               double* const* streams, double* const* outputs) {
    const auto count = [&](long long i0) { return std::min(blockOutputs, half - i0); };
    const auto layout = [&](long long i0) {
        const long long rows = (count(i0) + Lanes - 1) / Lanes;
        return BlockLayout<Lanes>{rows, rows + keep};
    };
    const auto gather = [&](long long i0) {
        if (step == 1)
            layout(i0).template gather<true>(streams, x, 2 * i0 + base, count(i0) + keep);
        else
            layout(i0).template gather<false>(streams, x, 2 * i0 + base, count(i0) + keep);
    };
    gather(0);
    for (long long i0 = 0; i0 < half; i0 += blockOutputs) {
        const BlockLayout<Lanes> block = layout(i0);
        for (int c = 0; c < 2; ++c)
            FilterKernels::correlate(outputs[c], block.rows * Lanes, coef[c], sources[c], terms);
        if (i0 + blockOutputs < half)
            gather(i0 + blockOutputs);
        if (step == 1)
            block.template scatter<true>(node, step, i0, count(i0), outputs);
        else
            block.template scatter<false>(node, step, i0, count(i0), outputs);
    }
}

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
    p.base = 1 - hl;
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
    p.base = -2 * lead;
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
    // The kernel loads each coefficient as a whole vector of copies.
    constexpr int copies = FilterKernels::coefficientCopies;
    for (std::vector<double>& coef : p.coef) {
        std::vector<double> repeated(coef.size() * copies);
        for (std::size_t t = 0; t < repeated.size(); ++t)
            repeated[t] = coef[t / copies];
        coef = std::move(repeated);
    }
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
    const long long lastIndex = 2 * (half - 1 + p.keep) + (p.base + 1);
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

    const double* coef[2] = {p.coef[0].data(), p.coef[1].data()};
    const double* const* channelSources[2] = {&sources[0], &sources[taps]};
    if (lanes == 4)
        runBlocks<4>(node, step, half, reader, p.base, p.keep, coef, channelSources, taps, streams,
                     outputs);
    else
        runBlocks<2>(node, step, half, reader, p.base, p.keep, coef, channelSources, taps, streams,
                     outputs);
}
