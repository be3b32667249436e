#pragma once

#include "transform/FilterStep.h"
#include "transform/StepBlocks.h"
#include "transform/WaveDWT.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace wshrink {

struct LaneChain;
class WorkerPool;

// One level of a periodic orthogonal two-channel filter bank over the table in coefficients.
//
// With h the L taps, hl = L / 2, a node's first M = 2 * half coefficients x[0 .. M-1] taken as one
// period of a cyclic sequence, and g[k] = (-1)^k h[L-1-k]:
//   analysis   lo[i] = sum_j h[j] x[(2i + 1 - hl + j) mod M]            j = 0 .. L-1 in order
//              hi[i] = sum_j s(j) h[j] x[(2i + hl - j) mod M]           s(j) = -1 for even j
//   synthesis  y[n]  = sum over k = n + hl - 1 (mod 2), k rising, of h[k] lo[i], then the same k
//              falling of g[k] hi[i], with i = ((n + hl - 1 - k) / 2) mod half.
// Every sum starts at 0 and adds its terms in exactly that order, so results are reproducible to
// the bit. The terms are PeriodicFilterBank's, FilterStep's plan types; FilterBankTransform runs
// the same step on FilterStep with its bands apart. Both steps read two interleaved input streams
// of a node (its even and its odd positions) and write two interleaved output streams back in
// place, block after block: a block's inputs are gathered into a small buffer before the previous
// block's outputs overwrite them, and the few coefficients at the node's start that the wrap-around
// reads last are saved first. So a step needs a few kilobytes, not a node's worth, and reads and
// writes the work series once. In the buffer each vector lane takes an equal run of a block's
// outputs (lane k the k-th quarter with four lanes), so that every term of a whole vector of
// outputs is one aligned load. InstructionSet chooses the lanes and the compiled instance that runs
// the blocks.
//
// In plain mode the levels that the driver (WaveDWT) chooses run after it has chosen them, on a
// chain of nodes: the node in the work series for three levels (strides 1, 2 and 4 of it), then a
// compact copy of every eighth of its coefficients for the next three, and so on; the copies go
// back when the levels are done. Same steps, same bits, and no step at a stride where each
// coefficient takes a cache line of its own. The copies need at most a seventh of the series
// (N/8 + N/64 + ...). forward() reads its input at level 0 instead of copying it first, and
// rebuild() writes level 0's output straight into its output. Where the series fits a
// second-level cache, their lowest levels run as a LaneChain instead, which hands each level's
// result to the next in the kernel's layout (two buffers of at most half the series). Where it
// exceeds tiledBeyondBytes, up to six of their lowest levels run tile by tile instead, each tile
// through all of them while it is in the cache, and the deeper levels on a compact copy of the
// approximation that they leave (at most an eighth of the series).
// Packet mode and steps called directly run in place in the work series.
// With workers set, the tiles of the tiled levels run on the workers' threads, each tile's
// outputs its own: the same sums, the same bits, for any thread count.
class WaveFWT : public WaveDWT {
public:
    explicit WaveFWT(int packet);
    void forwardStep(int level, int node) override;
    void inverseStep(int level, int node) override;
    // WaveDWT's, with the plain-mode levels run as above; the same results.
    void forward(const WSeries& input, int count) override;
    // In plain mode level 0's inverse step writes output in place of the work series.
    void rebuild(WSeries& output) override;
    void forwardLevels(int count) override;
    void inverseLevels(int count) override;
    ~WaveFWT() override;

    // What this engine takes for a second-level cache's size: a series of no more bytes runs its
    // lowest levels as a LaneChain; a larger copy of the chain hands its approximation over.
    static constexpr long long secondLevelCacheBytes = 1LL << 20;
    // A series of more bytes runs the first levels of a forward() and the last of a rebuild()
    // tiled. Below it the series stays in the last-level cache from level to level, and the tiles
    // cost more than they save: at 2^21 samples the rebuild ran 7 % slower tiled.
    static constexpr long long tiledBeyondBytes = 16LL << 20;

    // Must set coefficients and filterLength.
    virtual void setOrder(int order) = 0;

    // The threads that share out the tiled levels of a long series (see above); none, or a pool
    // of one thread, runs them on the caller's. The pool must outlive its use here and not run
    // anything else meanwhile.
    void setWorkers(WorkerPool* pool) { workers = pool; }

    const double* coefficients;

private:
    // A step's plan: PeriodicFilterBank's terms, the same as every FilterStep of this filter bank
    // runs, in the lane layout of the in-place steps. These gather a node's two interleaved
    // streams into vector lanes and write back in place, which FilterStep's bands apart cannot
    // (it reads inputs that no output overlaps), and their kernel (FilterKernels::correlate, the
    // body of FilterStep's sumTerms with aligned loads) runs a lane's terms from aligned rows.
    // Output channel c, term t: coefficient coef[c][t * InstructionSet::coefficientCopies] (and
    // its copies) times entry u + offset[c][t] of stream stream[c][t].
    struct StepPlan {
        FilterStep bank;
        const double* table = nullptr;
        int taps = 0;
        std::vector<double> coef[2];
        std::vector<int> stream[2];
        std::vector<int> offset[2];
        int base = 0; // stream 0 of the block at output i0 starts at node index 2 i0 + base,
                      // stream 1 one coefficient later
        int keep = 0; // entries past the block's last output that its window reaches
        // The coefficients at a node's start that the last windows read again past its end.
        long long headCount() const { return std::max(0LL, 2LL * keep + base); }
    };
    void planForward();
    void planInverse();
    // The plan's lanes: place(term) gives a term's stream and its offset in the stream.
    template <class Place> void layOut(StepPlan& p, const Place& place) const;
    // The plan for the coefficients now set, made again where they changed.
    const StepPlan& currentPlan(bool forward);
    void stepOrDefer(int level, int node, bool forward);
    // Where a step reads or writes besides its node, all unset for a step in place.
    struct Beside {
        const double* evens = nullptr;   // the node's even coefficients, one after the other
        double* lows = nullptr;          // channel 0's outputs also go here, one after the other
        StepBlocks::Window details = {}; // with lows: channel 1's go here (StepBlocks), and the
                                         // node is not written
    };
    struct StepBuffers {
        double* streams[2];
        double* outputs[2];
        double* extra;
        const double* const* sources[2]; // each channel's terms in the streams
    };
    // What sources were filled for: the plan as it was, and the buffers.
    struct SourcesFor {
        const StepPlan* plan = nullptr;
        const double* table = nullptr;
        int taps = 0;
        long long streamSize = 0;
        const double* stream0 = nullptr;
        long long lanes = 0;
        bool operator==(const SourcesFor&) const = default;
    };
    // Reused from step to step: a block's buffers, independent of the node's size, and its
    // terms' sources in them.
    struct StepScratch {
        std::vector<double> scratch;
        std::vector<const double*> sources;
        SourcesFor sourcesFor;
    };
    // One step of the node of `2 half` coefficients (stride `step`) from `from` to node.
    void runStep(const double* from, double* node, long long step, long long half,
                 const StepPlan& plan, Beside beside, StepScratch& own);
    StepBuffers stepBuffers(const StepPlan& plan, long long extra, StepScratch& own);
    LaneChain laneChain(int count, bool forward);
    void runLaneChain(LaneChain& chain);
    void deferSteps();
    void runDeferred(bool forward);
    // Node 0 of a level held at `at`, every `stride`-th double, `length` coefficients.
    struct Copy {
        double* at;
        long long stride;
        long long length;
    };
    void runCompact(int first, int levels, bool forward);
    void runCompact(int first, int levels, bool forward, Copy base);
    // How many of a forward()'s first `count` levels, or a rebuild()'s last, run tiled.
    int tiledLevels(int count) const;
    void runTiled(int tiled, int levels, bool forward);
    void runTiledForward(int levels, double* band);
    void runTiledInverse(int levels, const double* band);

    StepPlan forwardPlan;
    StepPlan inversePlan;
    StepScratch steps;
    // The copies of the nodes of runCompact(), fewer coefficients than the series.
    std::vector<double> compact;
    // The tiled levels' approximation, and the buffers of each run of tiles at once.
    std::vector<double> tiledBand;
    struct TilePart {
        StepScratch steps;
        std::vector<double> tile;
    };
    std::vector<TilePart> tileParts;
    void runTiles(long long tiles, long long tileSize,
                  const std::function<void(long long, TilePart&)>& tile);
    WorkerPool* workers = nullptr;
    // Levels whose steps the driver asked for while they were deferred.
    struct DeferredLevels {
        int levels[32];
        int count = 0;
    } deferred;
    bool deferring = false;
    // The input of a forward() whose level 0 reads it in place of the work series, and the
    // output of a rebuild() whose level 0 writes it in place of the work series.
    const WSeries* levelZeroSource = nullptr;
    WSeries* levelZeroTarget = nullptr;
    // The levels of a rebuild() whose results went beside the work series: 1 where level 0
    // wrote the output, the lane chain's levels where it ran.
    int levelsBesideWork = 0;
};

} // namespace wshrink
