#pragma once

#include "transform/NodeReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace wshrink {

// One block of a filter step in the lane layout: block output e = lane * laneRows + row sits at
// entry row * Lanes + lane of a buffer, and so does the stream entry that its window starts with.
// Each lane takes `rows` outputs: a block's own share of them (laneRows == rows), or, where every
// lane takes a whole part of a level, the rows of that part that the block works on.
// Stream 1 always starts one coefficient after stream 0, and an output's two channels go to
// neighbouring positions, so both streams are gathered, and both channels scattered, as pairs.
// Only data moves here: the same code serves every lane count, and InstructionSet compiles it
// once for each.
template <int Lanes> struct BlockLayout {
    long long rows;
    long long entries;  // stream entries per lane: rows + keep
    long long laneRows; // outputs from one lane's first to the next lane's first

    // streams[s][v * Lanes + k] = coefficient first + s + 2 (k laneRows + v) for the `wanted`
    // entries of the block (count + keep of them in all), 0 past them: such outputs are
    // computed, never written. With Evens the even coefficients come from the reader's evens
    // (a strided node and an even first only).
    template <bool Unit, bool Evens = false>
    void gather(double* const* streams, const NodeReader& x, long long first,
                long long wanted) const {
        if (rows > shortRows || entries - rows > longestKeep || laneRows != rows) {
            gatherFrom<Unit, Evens>(streams, x, first, wanted);
            return;
        }
        // A short block is mostly rows where some window wraps around the node or reaches the
        // padding: its coefficients are read once, in order, into a run that lies inside, which
        // the unit-stride path then takes whole.
        double run[2 * (Lanes * shortRows + longestKeep)];
        const long long span = 2 * ((Lanes - 1) * rows + entries);
        const long long inside = std::min(span, 2 * wanted);
        if constexpr (Evens) {
            for (long long j = 0; j < inside; ++j)
                run[j] = x.withEvens(first + j);
        } else {
            x.copyRun(run, first, inside);
        }
        std::fill(run + inside, run + span, 0.0);
        gatherFrom<true>(streams, NodeReader{run, 1, span, nullptr}, 0, wanted);
    }

    // Rows of a block that gather() reads into a run first: about the entries past the block that
    // an order-8 window reaches, so that most of its rows would be edge rows. And the most entries
    // past a block that any window reaches (60 taps).
    static constexpr long long shortRows = 8;
    static constexpr long long longestKeep = 32;

private:
    template <bool Unit, bool Evens = false>
    void gatherFrom(double* const* streams, const NodeReader& x, long long first,
                    long long wanted) const {
        // Locals, as the stores below may alias anything the pointers point at.
        double* const stream[2] = {streams[0], streams[1]};
        long long inLane[Lanes];
        for (int k = 0; k < Lanes; ++k)
            inLane[k] = std::clamp(wanted - k * laneRows, 0LL, entries);
        // Rows whose entries all lie inside the node need neither wrap-around nor padding.
        const long long last = first + 1 + 2 * (Lanes - 1) * laneRows;
        const long long low = std::clamp((1 - first) / 2, 0LL, entries);
        const long long high =
            std::clamp(std::min((x.period - last + 1) / 2, inLane[Lanes - 1]), low, entries);
        const double* lane0 = x.node + first * x.step;
        const long long laneStride = 2 * laneRows * x.step;
        // Where every pair is a cache line of its own, ask for the lines some rows ahead: the
        // lanes' strides are too long for the hardware to follow them in time.
        const std::uintptr_t ahead = x.step >= 8 ? prefetchRows * 2 * x.step * sizeof(double) : 0;
        const auto pairRow = [&](long long v, int k) {
            const double* at = lane0 + k * laneStride + 2 * v * x.step;
            if (ahead) {
                prefetch(at, ahead);
                prefetch(at + laneStride, ahead);
            }
            Pair a, b;
            static_assert(!(Unit && Evens));
            if constexpr (Evens) {
                const double* even = x.evens + first / 2 + k * laneRows + v;
                a = Pair{even[0], at[x.step]};
                b = Pair{even[laneRows], at[laneStride + x.step]};
            } else {
                a = loadPair<Unit>(at, x.step);
                b = loadPair<Unit>(at + laneStride, x.step);
            }
            const Pair even = firsts(a, b), odd = seconds(a, b);
            std::memcpy(stream[0] + v * Lanes + k, &even, sizeof even);
            std::memcpy(stream[1] + v * Lanes + k, &odd, sizeof odd);
        };
        // In the rows outside [low, high) mostly the first lane wraps around the node's start
        // and the last ones its end or the padding: each pair of lanes takes the one-coefficient
        // path only in the rows where it must.
        long long pairLow[Lanes / 2], pairHigh[Lanes / 2];
        for (int k = 0; k < Lanes; k += 2) {
            const long long a = first + 2 * k * laneRows, b = a + laneStride / x.step;
            pairLow[k / 2] = std::min(std::max(0LL, (1 - a) / 2), entries);
            pairHigh[k / 2] = std::clamp(std::min({(x.period - b) / 2, inLane[k], inLane[k + 1]}),
                                         pairLow[k / 2], entries);
        }
        const auto edgeRow = [&](long long v) {
            for (int k = 0; k < Lanes; k += 2) {
                if (v >= pairLow[k / 2] && v < pairHigh[k / 2]) {
                    pairRow(v, k);
                    continue;
                }
                for (int s = 0; s < 2; ++s)
                    for (int j = k; j < k + 2; ++j)
                        stream[s][v * Lanes + j] =
                            v >= inLane[j] ? 0.0
                            : Evens        ? x.withEvens(first + s + 2 * (j * laneRows + v))
                                           : x(first + s + 2 * (j * laneRows + v));
            }
        };
        for (long long v = 0; v < low; ++v)
            edgeRow(v);
        long long v = low;
        if constexpr (Unit && Lanes % 4 == 0)
            v = gatherRowPairs(stream, lane0, laneStride, low, high);
        for (; v < high; ++v)
            for (int k = 0; k < Lanes; k += 2)
                pairRow(v, k);
        for (long long v = high; v < entries; ++v)
            edgeRow(v);
    }

public:
    // node[(2 (i0 + e) + c) step] = outputs[c][entry of e], for the block's count outputs, and
    // lows[i0 + e] = outputs[0][entry of e] too where lows is set.
    template <bool Unit>
    void scatter(double* node, long long step, long long i0, long long count,
                 double* const* outputs, double* lows) const {
        if (lows)
            scatterCompact(lows, i0, count, outputs[0]);
        // Locals, as the stores below may alias anything the pointers point at.
        const double* const output[2] = {outputs[0], outputs[1]};
        double* const pair0 = node + 2 * i0 * step;
        const long long laneStride = 2 * laneRows * step;
        const long long full = std::clamp(count - (Lanes - 1) * rows, 0LL, rows);
        long long first = 0;
        if constexpr (Unit && Lanes % 4 == 0)
            first = scatterRowPairs(pair0, laneStride, output, full);
        for (long long v = first; v < full; ++v)
            for (int k = 0; k < Lanes; k += 2) {
                Pair low, high;
                std::memcpy(&low, output[0] + v * Lanes + k, sizeof low);
                std::memcpy(&high, output[1] + v * Lanes + k, sizeof high);
                double* at = pair0 + k * laneStride + 2 * v * step;
                storePair<Unit>(at, step, firsts(low, high));
                storePair<Unit>(at + laneStride, step, seconds(low, high));
            }
        for (long long v = full; v < rows; ++v)
            for (int k = 0; k < Lanes && k * rows + v < count; ++k) {
                double* at = pair0 + k * laneStride + 2 * v * step;
                at[0] = output[0][v * Lanes + k];
                at[step] = output[1][v * Lanes + k];
            }
    }

    // to[i0 + e] = output[entry of e], for the block's count outputs: one channel, one output
    // after the other.
    void scatterCompact(double* to, long long i0, long long count, const double* output) const {
        const long long full = std::clamp(count - (Lanes - 1) * rows, 0LL, rows);
        long long first = 0;
        if constexpr (Lanes % 4 == 0)
            first = scatterRowQuads(to + i0, output, full);
        for (int k = 0; k < Lanes; ++k)
            for (long long v = first; v < rows && k * rows + v < count; ++v)
                to[i0 + k * laneRows + v] = output[v * Lanes + k];
    }

    // to[(i + shift) stride] = output[entry of e], i = i0 + e, for the block's count outputs that
    // lie in [first, end): one channel, into a strided series.
    void scatterWindow(double* to, long long stride, long long shift, long long first,
                       long long end, long long i0, long long count, const double* output) const {
        for (int k = 0; k < Lanes; ++k) {
            const long long lane = i0 + k * laneRows;
            const long long inBlock = std::clamp(count - k * rows, 0LL, rows);
            const long long low = std::clamp(first - lane, 0LL, inBlock);
            const long long high = std::clamp(end - lane, low, inBlock);
            for (long long v = low; v < high; ++v)
                to[(lane + v + shift) * stride] = output[v * Lanes + k];
        }
    }

    // node[(2 (i0 + e) + 1) step] = output[entry of e] for every row of every lane: channel 1
    // alone, where channel 0's positions are written again later.
    void scatterSecondChannel(double* node, long long step, long long i0,
                              const double* output) const {
        double* const odd = node + (2 * i0 + 1) * step;
        for (int k = 0; k < Lanes; ++k)
            for (long long v = 0; v < rows; ++v)
                odd[2 * (k * laneRows + v) * step] = output[v * Lanes + k];
    }

private:
    typedef double Pair __attribute__((vector_size(16)));
    typedef double Quad __attribute__((vector_size(32)));

    // Rows ahead that the gather asks for; the address need not lie in the node (prefetches never
    // fault), so it is formed as an integer.
    static constexpr std::uintptr_t prefetchRows = 8;
    static void prefetch(const double* p, std::uintptr_t bytesAhead) {
        __builtin_prefetch(
            reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(p) + bytesAhead));
    }

    // Two adjacent coefficients, at p[0] and p[step]; one load when they are neighbours.
    template <bool Unit> static Pair loadPair(const double* p, long long step) {
        if constexpr (Unit) {
            Pair v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        return Pair{p[0], p[step]};
    }

    template <bool Unit> static void storePair(double* p, long long step, Pair v) {
        if constexpr (Unit) {
            std::memcpy(p, &v, sizeof v);
        } else {
            p[0] = v[0];
            p[step] = v[1];
        }
    }

    // (a[0], b[0]) and (a[1], b[1]): turns two pairs of the node into two pairs of lanes and back.
    static Pair firsts(Pair a, Pair b) { return __builtin_shufflevector(a, b, 0, 2); }
    static Pair seconds(Pair a, Pair b) { return __builtin_shufflevector(a, b, 1, 3); }

    // The loops over a group's four vectors below are unrolled: as loops, GCC copies the vectors
    // through the stack in halves, and a whole-vector load of what two half stores just wrote
    // waits for them to complete.
    //
    // The unit-stride gather of groups of four lanes, two rows at a time: one whole vector of
    // each lane holds both rows' pairs, and a 4 x 4 transpose turns them into both streams' two
    // rows of the group. Returns the first row not gathered.
    static long long gatherRowPairs(double* const* stream, const double* lane0,
                                    long long laneStride, long long low, long long high) {
        long long v = low;
        for (; v + 2 <= high; v += 2)
            for (int g = 0; g < Lanes; g += 4) {
                const double* at = lane0 + g * laneStride + 2 * v;
                Quad lanes[4];
#pragma GCC unroll 4
                for (int k = 0; k < 4; ++k)
                    std::memcpy(&lanes[k], at + k * laneStride, sizeof lanes[k]);
                // Columns: stream 0 row v, stream 1 row v, stream 0 row v + 1, stream 1 row v + 1.
                Quad rows[4];
                transpose(lanes, rows);
                std::memcpy(stream[0] + v * Lanes + g, &rows[0], sizeof rows[0]);
                std::memcpy(stream[1] + v * Lanes + g, &rows[1], sizeof rows[1]);
                std::memcpy(stream[0] + (v + 1) * Lanes + g, &rows[2], sizeof rows[2]);
                std::memcpy(stream[1] + (v + 1) * Lanes + g, &rows[3], sizeof rows[3]);
            }
        return v;
    }

    // columns[c][r] = rows[r][c]: two rounds of shuffles within pairs of vectors.
    static void transpose(const Quad (&rows)[4], Quad (&columns)[4]) {
        const Quad t0 = __builtin_shufflevector(rows[0], rows[1], 0, 4, 2, 6);
        const Quad t1 = __builtin_shufflevector(rows[0], rows[1], 1, 5, 3, 7);
        const Quad t2 = __builtin_shufflevector(rows[2], rows[3], 0, 4, 2, 6);
        const Quad t3 = __builtin_shufflevector(rows[2], rows[3], 1, 5, 3, 7);
        columns[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
        columns[1] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
        columns[2] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
        columns[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
    }

    // One channel's full rows, four at a time: a 4 x 4 transpose turns four rows of a group of
    // four lanes into four outputs of each lane, side by side in to. Returns the first row not
    // written.
    long long scatterRowQuads(double* to, const double* output, long long full) const {
        long long v = 0;
        for (; v + 4 <= full; v += 4)
            for (int g = 0; g < Lanes; g += 4) {
                Quad rowQuads[4];
#pragma GCC unroll 4
                for (int r = 0; r < 4; ++r)
                    std::memcpy(&rowQuads[r], output + (v + r) * Lanes + g, sizeof rowQuads[r]);
                Quad lanes[4];
                transpose(rowQuads, lanes);
#pragma GCC unroll 4
                for (int k = 0; k < 4; ++k)
                    std::memcpy(to + (g + k) * laneRows + v, &lanes[k], sizeof lanes[k]);
            }
        return v;
    }

    // The unit-stride scatter of full rows, the gather's transpose run backwards: both channels'
    // two rows of a group of four lanes become one whole vector per lane, the two output pairs
    // that lane's rows put side by side in the node. Returns the first row not scattered. With
    // four lanes too: on Zen 3 it is the faster (forward + inverse 2 % at 1024 and 2^17 samples,
    // 5 % with order 2), though an AVX-512 machine's four-lane runs had it 4 % slower.
    static long long scatterRowPairs(double* pair0, long long laneStride,
                                     const double* const* output, long long full) {
        long long v = 0;
        for (; v + 2 <= full; v += 2)
            for (int g = 0; g < Lanes; g += 4) {
                // Rows: channel 0 row v, channel 1 row v, channel 0 row v + 1, channel 1 row v + 1.
                Quad rows[4];
#pragma GCC unroll 4
                for (int r = 0; r < 4; ++r)
                    std::memcpy(&rows[r], output[r % 2] + (v + r / 2) * Lanes + g, sizeof rows[r]);
                Quad lanes[4];
                transpose(rows, lanes);
#pragma GCC unroll 4
                for (int k = 0; k < 4; ++k)
                    std::memcpy(pair0 + (g + k) * laneStride + 2 * v, &lanes[k], sizeof lanes[k]);
            }
        return v;
    }
};

} // namespace wshrink
