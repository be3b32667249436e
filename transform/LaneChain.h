#pragma once

#include "transform/BlockLayout.h"
#include "transform/FilterKernels.h"
#include "transform/NodeReader.h"
#include "transform/StepBlocks.h"

#include <algorithm>

namespace wshrink {

// The first levels of a plain forward whose level 0 reads a series other than the work series,
// or the last levels of a plain inverse whose level 0 writes one, with each level's result handed
// to the next in the kernel's own layout.
//
// Lane k takes the k-th of Lanes equal parts of a level's outputs (R_j = half_j / Lanes rows per
// lane), not a part of each block. The parts of level j + 1 are then the halves of those of level
// j: the approximation of level j, kept as rows (row r, lane k: output k R_j + r) in a buffer,
// holds at row 2v + s of lane k the entry v of stream s of level j + 1. So from level 1 on the
// kernel reads the buffer's even and odd rows directly, and nothing is gathered; the rows that
// windows reach before and after a lane's part are the neighbouring lanes' (the last lane wraps
// to the first, as the period does), copied in once per level. Level 0 and the last level scatter
// both channels into the work series as a step would; the levels between scatter their details
// alone, as the next level writes the approximation's positions again. So the work series ends
// as the steps leave it.
//
// The inverse runs the other way. Its streams are a node's low and high halves; level j's node,
// rebuilt as rows (row 2r + c, lane k: output c of band index k R_j + r), is stream 0 of level
// j - 1 row for row, which the kernel reads there (the highest chained level reads it from the
// work series, as the deeper levels rebuilt it there).
// Stream 1 comes from the work series' details (gathered with the stale stream 0 beside it, by
// the gather that serves the steps); level 0 scatters into target. The work series is not
// written, so it stays as the deeper levels' steps left it.
//
// The same terms in the same order as the steps, so the same bits.
struct LaneChain {
    bool forward;
    NodeReader source;   // forward: level 0's input, at unit stride, not the work series
    double* work;        // node 0 of level j lies at stride 2^j
    double* target;      // inverse: where level 0 writes, not the work series
    double* head;        // inverse: room for headCount coefficients
    long long headCount; // inverse: those at a node's start that windows read again past its end
    long long half;      // outputs per channel of level 0
    int levels;          // at most levelsFor()
    long long base;      // stream 0 of output i starts at node index 2 i + base
    int keep;            // entries past a block's last output that its window reaches
    const double* coef[2];
    const int* stream[2]; // term t of channel c: stream stream[c][t], entry u + offset[c][t]
    const int* offset[2];
    const double* const* sources[2]; // the terms in the gathered streams
    int terms;
    double* streams[2]; // a block's gathered streams: the forward's level 0, every inverse level
    double* outputs[2]; // a block's outputs where they go to no part
    double* parts[2];   // level j's result in parts[j % 2], from row -before() on

    // Rows that windows reach before a lane's part and after it: the forward reads two rows per
    // entry of a stream, the inverse one.
    long long before() const { return std::max(0LL, forward ? -base : -base / 2); }
    long long after() const { return std::max(0LL, forward ? base + 2LL * keep : keep + base / 2); }

    // The leading levels, of count, whose outputs split into Lanes parts of at least minRows
    // rows, and of no fewer than the rows that windows reach past a part.
    long long levelsFor(int lanes, int count) const {
        const long long least = std::max({minRows, before(), after()});
        int fit = 0;
        while (fit < count && (half >> fit) % lanes == 0 && (half >> fit) / lanes >= least)
            ++fit;
        return fit;
    }
    static constexpr long long minRows = 8;
    static constexpr int longestTerms = 60;

    template <int Lanes> void run() const {
        if (forward)
            runForward<Lanes>();
        else
            runInverse<Lanes>();
    }

private:
    template <int Lanes> void runForward() const;
    template <int Lanes> void runInverse() const;
    template <int Lanes> void fillBorders(double* part, long long rowsPerLane) const;
};

template <int Lanes> void LaneChain::runForward() const {
    constexpr long long blockRows = StepBlocks::blockOutputs / Lanes;
    const long long lead = before();
    for (int j = 0; j < levels; ++j) {
        const long long rowsPerLane = (half >> j) / Lanes;
        const long long step = 1LL << j;
        double* const part = parts[j % 2];
        // Term t of channel c of row 0: row 2 offset + stream + base of the previous level's part.
        const double* from[2][longestTerms];
        for (int c = 0; c < 2 && j > 0; ++c)
            for (int t = 0; t < terms; ++t)
                from[c][t] =
                    parts[(j + 1) % 2] + (lead + 2 * offset[c][t] + stream[c][t] + base) * Lanes;
        for (long long v0 = 0; v0 < rowsPerLane; v0 += blockRows) {
            const long long rows = std::min(blockRows, rowsPerLane - v0);
            const BlockLayout<Lanes> block{rows, rows + keep, rowsPerLane};
            double* const outs[2] = {part + (lead + v0) * Lanes, outputs[1]};
            if (j == 0) {
                block.template gather<true>(streams, source, 2 * v0 + base,
                                            (Lanes - 1) * rowsPerLane + rows + keep);
                for (int c = 0; c < 2; ++c)
                    FilterKernels::correlate<Lanes>(outs[c], rows * Lanes, coef[c], sources[c],
                                                    terms);
                block.template scatter<true>(work, 1, v0, rows * Lanes, outs, nullptr);
                continue;
            }
            for (int c = 0; c < 2; ++c) {
                const double* at[longestTerms];
                for (int t = 0; t < terms; ++t)
                    at[t] = from[c][t] + 2 * v0 * Lanes;
                FilterKernels::correlate<Lanes, 2>(outs[c], rows * Lanes, coef[c], at, terms);
            }
            // Strided, each output is a store of its own: half of them are spared.
            if (j + 1 < levels)
                block.scatterSecondChannel(work, step, v0, outs[1]);
            else
                block.template scatter<false>(work, step, v0, rows * Lanes, outs, nullptr);
        }
        if (j + 1 < levels)
            fillBorders<Lanes>(part, rowsPerLane);
    }
}

template <int Lanes> void LaneChain::runInverse() const {
    constexpr long long blockRows = StepBlocks::blockOutputs / Lanes;
    for (int j = levels - 1; j >= 0; --j) {
        const long long rowsPerLane = (half >> j) / Lanes;
        const long long step = 1LL << j, period = 2 * (half >> j);
        for (long long k = 0; k < headCount; ++k)
            head[k] = work[k * step];
        const NodeReader node{work, step, period, head};
        const bool highest = j == levels - 1;
        double* const rebuilt = parts[j % 2];
        // Term t of channel c of row 0: a row of the gathered streams, or below the highest
        // level for stream 0, of the part that the level above rebuilt (the work series' copy of
        // it is out of date, and gathered for nothing).
        const auto fromPart = [&](int c, int t) { return !highest && stream[c][t] == 0; };
        const double* from[2][longestTerms];
        for (int c = 0; c < 2; ++c)
            for (int t = 0; t < terms; ++t)
                from[c][t] =
                    fromPart(c, t) ? parts[(j + 1) % 2] + offset[c][t] * Lanes : sources[c][t];
        for (long long v0 = 0; v0 < rowsPerLane; v0 += blockRows) {
            const long long rows = std::min(blockRows, rowsPerLane - v0);
            const BlockLayout<Lanes> block{rows, rows + keep, rowsPerLane};
            const long long first = 2 * v0 + base, wanted = (Lanes - 1) * rowsPerLane + rows + keep;
            if (step == 1)
                block.template gather<true>(streams, node, first, wanted);
            else
                block.template gather<false>(streams, node, first, wanted);
            for (int c = 0; c < 2; ++c) {
                const double* at[longestTerms];
                for (int t = 0; t < terms; ++t)
                    at[t] = from[c][t] + (fromPart(c, t) ? v0 * Lanes : 0);
                if (j == 0)
                    FilterKernels::correlate<Lanes>(outputs[c], rows * Lanes, coef[c], at, terms);
                else
                    FilterKernels::correlate<Lanes, 1, 2>(rebuilt + (before() + 2 * v0 + c) * Lanes,
                                                          rows * Lanes, coef[c], at, terms);
            }
            if (j == 0)
                block.template scatter<true>(target, 1, v0, rows * Lanes, outputs, nullptr);
        }
        if (j > 0)
            fillBorders<Lanes>(rebuilt, 2 * rowsPerLane);
    }
}

// Row r < 0 of lane k is row R + r of lane k - 1, and row R + r of lane k is row r of lane k + 1,
// lanes counted modulo Lanes.
template <int Lanes> void LaneChain::fillBorders(double* part, long long rowsPerLane) const {
    const long long lead = before();
    double* const row0 = part + lead * Lanes;
    for (long long r = -lead; r < 0; ++r)
        for (int k = 0; k < Lanes; ++k)
            row0[r * Lanes + k] = row0[(rowsPerLane + r) * Lanes + (k + Lanes - 1) % Lanes];
    for (long long r = 0; r < after(); ++r)
        for (int k = 0; k < Lanes; ++k)
            row0[(rowsPerLane + r) * Lanes + k] = row0[r * Lanes + (k + 1) % Lanes];
}

} // namespace wshrink
