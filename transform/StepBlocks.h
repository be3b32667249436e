#pragma once

#include "transform/BlockLayout.h"
#include "transform/FilterKernels.h"
#include "transform/NodeReader.h"

#include <algorithm>

namespace wshrink {

// The blocks of one filter step of a node, everything that WaveFWT planned: each block's streams
// are gathered into the buffers before the previous block's outputs overwrite the positions that
// its window reaches, then both channels are correlated and scattered back in place.
// Output channel c, term t: coefficient coef[c][t * InstructionSet::coefficientCopies] (and its
// copies) times entry u of sources[c][t]. The buffers hold a block in the layout of
// BlockLayout<Lanes>, aligned to a whole vector; run<Lanes>() is instantiated by InstructionSet
// only.
struct StepBlocks {
    // Outputs per channel and block: large enough to amortise the per-block work, small enough
    // that a block's buffers stay in the first-level cache.
    static constexpr long long blockOutputs = 512;

    double* node;
    long long step;
    long long half;
    NodeReader reader;
    long long base; // stream 0 of the block at output i0 starts at node index 2 i0 + base
    int keep;       // entries past the block's last output that its window reaches
    const double* coef[2];
    const double* const* sources[2];
    int terms;
    double* streams[2];
    double* outputs[2];
    double* lows; // where set, channel 0's outputs also go here, one after the other
    // Where at is set, channel 1's outputs i in [first, end) go to
    // at[(i + shift) * stride] instead, the others nowhere, channel 0's to lows alone, and the
    // node is not written.
    struct Window {
        double* at = nullptr;
        long long stride = 0;
        long long shift = 0;
        long long first = 0;
        long long end = 0;
    } details;

    template <int Lanes> void run() const;
};

template <int Lanes> void StepBlocks::run() const {
    const auto count = [&](long long i0) { return std::min(blockOutputs, half - i0); };
    const auto layout = [&](long long i0) {
        const long long rows = (count(i0) + Lanes - 1) / Lanes;
        return BlockLayout<Lanes>{rows, rows + keep, rows};
    };
    const auto gather = [&](long long i0) {
        const BlockLayout<Lanes> block = layout(i0);
        const long long first = 2 * i0 + base, wanted = count(i0) + keep;
        if (step == 1)
            block.template gather<true>(streams, reader, first, wanted);
        else if (reader.evens)
            block.template gather<false, true>(streams, reader, first, wanted);
        else
            block.template gather<false>(streams, reader, first, wanted);
    };
    gather(0);
    for (long long i0 = 0; i0 < half; i0 += blockOutputs) {
        const BlockLayout<Lanes> block = layout(i0);
        for (int c = 0; c < 2; ++c)
            FilterKernels::correlate<Lanes>(outputs[c], block.rows * Lanes, coef[c], sources[c],
                                            terms);
        if (i0 + blockOutputs < half)
            gather(i0 + blockOutputs);
        if (details.at) {
            block.scatterCompact(lows, i0, count(i0), outputs[0]);
            block.scatterWindow(details.at, details.stride, details.shift, details.first,
                                details.end, i0, count(i0), outputs[1]);
        } else if (step == 1) {
            block.template scatter<true>(node, step, i0, count(i0), outputs, lows);
        } else {
            block.template scatter<false>(node, step, i0, count(i0), outputs, lows);
        }
    }
}

} // namespace wshrink
