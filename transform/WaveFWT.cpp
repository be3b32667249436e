#include "transform/WaveFWT.h"

#include "parallel/WorkerPool.h"
#include "transform/InstructionSet.h"
#include "transform/LaneChain.h"
#include "transform/PeriodicFilterBank.h"
#include "transform/StepBlocks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>

namespace wshrink {

namespace {

// Keeps the buffers off each other's 4 KiB alias.
constexpr long long bufferGap = 40;

// Points a slot at a series while a driver call runs, and at nothing again after it.
template <class Series> class PointedAt {
public:
    PointedAt(Series*& slot, Series* series) : slot(slot) { slot = series; }
    ~PointedAt() { slot = nullptr; }
    PointedAt(const PointedAt&) = delete;
    PointedAt& operator=(const PointedAt&) = delete;

private:
    Series*& slot;
};

// What level 0's step, reading from one series and writing the other, leaves to copy: the whole
// series where the step did not run, else a last coefficient that no step touches.
void completeLevelZero(const WSeries& from, WSeries& to, bool stepRan) {
    const long long n = from.length;
    if (!stepRan && n > 0)
        std::memcpy(to.data, from.data, sizeof(double) * static_cast<std::size_t>(n));
    else if (stepRan && n % 2)
        to.data[n - 1] = from.data[n - 1];
}

// Level 0's outputs per channel in one tile of the tiled levels: with the windows' margins, a
// tile's buffers stay in a second-level cache.
constexpr long long tileOutputs = 8192;
constexpr int mostTiledLevels = 6;

long long periodic(long long i, long long period) {
    return (i % period + period) % period;
}

// to[k] = from[(begin + k) mod period] for k < count: a run that may wrap around a period once or
// more.
void copyPeriodic(double* to, const double* from, long long period, long long begin,
                  long long count) {
    for (long long at = periodic(begin, period); count > 0; at = 0) {
        const long long run = std::min(count, period - at);
        std::copy(from + at, from + at + run, to);
        to += run;
        count -= run;
    }
}

// to[i] = from[i * stride] for i < count: a node's coefficients into a compact copy.
void takeEvery(double* to, const double* from, long long stride, long long count) {
    for (long long i = 0; i < count; ++i)
        to[i] = from[i * stride];
}

// to[i * stride] = from[i] for i < count: a compact copy back into its node.
void putEvery(double* to, long long stride, const double* from, long long count) {
    for (long long i = 0; i < count; ++i)
        to[i * stride] = from[i];
}

double* alignedAt(double* p, std::uintptr_t vectorBytes) {
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    return p + ((vectorBytes - address % vectorBytes) % vectorBytes) / sizeof(double);
}

} // namespace

WaveFWT::WaveFWT(int packet) : WaveDWT(1, packet), coefficients(nullptr) {}

WaveFWT::~WaveFWT() = default;

// Precondition (from the driver): the node holds at least filterLength coefficients, so M >= L.
void WaveFWT::forwardStep(int l, int a) {
    stepOrDefer(l, a, true);
}

// Precondition (from the driver): the node holds at least filterLength coefficients, so half >= hl.
void WaveFWT::inverseStep(int l, int a) {
    stepOrDefer(l, a, false);
}

void WaveFWT::stepOrDefer(int l, int a, bool forward) {
    if (deferring) {
        deferred.levels[deferred.count++] = l;
        return;
    }
    double* node = work->data + nodeOffset(l, a);
    runStep(node, node, 1LL << l, work->length >> (l + 1), currentPlan(forward), {}, steps);
}

// As WaveDWT::forward, but in plain mode level 0's step reads the input itself, in place of a
// copy of it in the work series; only a last coefficient that it leaves alone is copied, or the
// whole input where no level runs.
void WaveFWT::forward(const WSeries& input, int count) {
    if (packet) {
        WaveDWT::forward(input, count);
        return;
    }
    level = 0;
    if (work->length != input.length)
        work->resize(input.length);
    {
        const PointedAt<const WSeries> source(levelZeroSource, &input);
        forwardLevels(count);
    }
    completeLevelZero(input, *work, level > 0);
}

// As inverse(output, -1), but in plain mode level 0's step writes output itself; the work series
// then stays at the level its steps reached (1, or above the lane chain), and only a last
// coefficient that the steps leave alone is copied, or the whole series where level 0 does not
// run.
void WaveFWT::rebuild(WSeries& output) {
    if (packet || &output == work) {
        WaveDWT::rebuild(output);
        return;
    }
    if (output.length != work->length)
        output.resize(work->length);
    levelsBesideWork = 0;
    {
        const PointedAt<WSeries> target(levelZeroTarget, &output);
        inverseLevels(-1);
    }
    completeLevelZero(*work, output, levelsBesideWork > 0);
    if (levelsBesideWork > 0)
        level = levelsBesideWork;
}

// The driver decides which levels run (plain mode: node 0 of each, in order); they run after it.
void WaveFWT::forwardLevels(int count) {
    deferSteps();
    WaveDWT::forwardLevels(count);
    runDeferred(true);
}

void WaveFWT::inverseLevels(int count) {
    deferSteps();
    WaveDWT::inverseLevels(count);
    runDeferred(false);
}

void WaveFWT::deferSteps() {
    deferred.count = 0;
    deferring = !packet;
}

void WaveFWT::runDeferred(bool forward) {
    deferring = false;
    // Levels come one after the other, rising (forward) or falling (inverse).
    for (int i = 0; i < deferred.count;) {
        int run = 1;
        while (i + run < deferred.count &&
               deferred.levels[i + run] == deferred.levels[i] + (forward ? run : -run))
            ++run;
        const int first = forward ? deferred.levels[i] : deferred.levels[i] - run + 1;
        i += run;
        if (first == 0 && (forward ? levelZeroSource != nullptr : levelZeroTarget != nullptr)) {
            LaneChain chain = laneChain(run, forward);
            if (chain.levels > 0) {
                // The deeper levels run on the work series after the chain (forward), before it
                // (inverse).
                if (forward)
                    runLaneChain(chain);
                if (run > chain.levels)
                    runCompact(chain.levels, run - chain.levels, forward);
                if (!forward)
                    runLaneChain(chain);
                continue;
            }
            if (const int tiled = tiledLevels(run); tiled > 0) {
                runTiled(tiled, run, forward);
                continue;
            }
        }
        runCompact(first, run, forward);
    }
}

const WaveFWT::StepPlan& WaveFWT::currentPlan(bool forward) {
    StepPlan& plan = forward ? forwardPlan : inversePlan;
    if (plan.table != coefficients || plan.taps != filterLength) {
        if (forward)
            planForward();
        else
            planInverse();
    }
    return plan;
}

// Node 0 of level first + G c is copy c of a chain: copy 0 is the node in the work series itself,
// each later one a compact copy of every 2^G-th entry of the one before. Level first + G c + r
// runs on copy c at stride 2^r (times the work series' stride for copy 0): never at a stride of
// 2^G or more, where every coefficient would take a cache line of its own. The copies cost one
// pass over an eighth of the node each way, and together hold fewer coefficients than it. Within
// the levels, the last step on a large copy hands its approximation to the next copy itself:
// forward, its scatter writes the next copy; inverse, its gather reads the approximation from
// there.
void WaveFWT::runCompact(int first, int levels, bool forward) {
    runCompact(first, levels, forward, {work->data, 1LL << first, work->length >> first});
}

void WaveFWT::runCompact(int first, int levels, bool forward, Copy base) {
    constexpr int G = 3;
    const int copies = (levels + G - 1) / G;
    Copy copy[32 / G + 1];
    copy[0] = base;
    long long total = 0;
    for (int c = 1; c < copies; ++c)
        total += copy[0].length >> (G * c);
    compact.resize(static_cast<std::size_t>(total));
    double* next = compact.data();
    for (int c = 1; c < copies; ++c) {
        copy[c] = {next, 1, copy[0].length >> (G * c)};
        next += copy[c].length;
    }
    // Between copy c and copy c + 1: entry i of the latter is entry 2^G i of the former.
    const auto down = [&](int c) {
        takeEvery(copy[c + 1].at, copy[c].at, copy[c].stride << G, copy[c + 1].length);
    };
    const auto up = [&](int c) {
        putEvery(copy[c].at, copy[c].stride << G, copy[c + 1].at, copy[c + 1].length);
    };
    // A copy that spans more than a second-level cache hands its approximation over within its
    // last step, where the separate pass would fetch a cache line for every coefficient; below
    // that the pass costs less than the step's extra work.
    const auto handsOver = [&](int c) {
        return copy[c].length * copy[c].stride * static_cast<long long>(sizeof(double)) >
               secondLevelCacheBytes;
    };
    // Level 0 of a forward() reads the input in place of the work series' copy of it; level 0
    // of a rebuild() writes the output in place of the work series.
    const auto step = [&](int j, const StepPlan& plan) {
        const Copy& on = copy[j / G];
        const int r = j % G;
        const bool outer = first + j == 0;
        const double* from = outer && levelZeroSource ? levelZeroSource->data : on.at;
        double* to = outer && levelZeroTarget ? levelZeroTarget->data : on.at;
        if (to != on.at)
            levelsBesideWork = 1;
        double* next =
            r == G - 1 && j + 1 < levels && handsOver(j / G) ? copy[j / G + 1].at : nullptr;
        runStep(from, to, on.stride << r, on.length >> (r + 1), plan,
                forward ? Beside{.lows = next} : Beside{.evens = next}, steps);
    };
    if (forward) {
        const StepPlan& plan = currentPlan(true);
        for (int j = 0; j < levels; ++j) {
            if (j % G == 0 && j > 0 && !handsOver(j / G - 1))
                down(j / G - 1);
            step(j, plan);
        }
        for (int c = copies - 2; c >= 0; --c)
            up(c);
    } else {
        const StepPlan& plan = currentPlan(false);
        for (int c = 0; c + 1 < copies; ++c)
            down(c);
        for (int j = levels - 1; j >= 0; --j) {
            step(j, plan);
            if (j % G == 0 && j > 0 && !handsOver(j / G - 1))
                up(j / G - 1);
        }
    }
}

// The lane layout of PeriodicFilterBank's analysis: a term at offset o from the window base is
// entry o >> 1 of stream o & 1, stream 0 holding x[2i + 1 - hl + 2v] and stream 1
// x[2i + 2 - hl + 2v], the even and odd samples of output i's window.
void WaveFWT::planForward() {
    StepPlan& p = forwardPlan;
    p.bank = PeriodicFilterBank::analysis(coefficients, filterLength);
    p.base = static_cast<int>(p.bank.base);
    layOut(p, [](const FilterStep::Term& t) {
        return std::pair{static_cast<int>(t.offset & 1), static_cast<int>(t.offset >> 1)};
    });
}

// The lane layout of PeriodicFilterBank's synthesis: streams 0 and 1 hold its inputs, lo and hi,
// from band index m - lead on, so that every offset is >= 0.
void WaveFWT::planInverse() {
    StepPlan& p = inversePlan;
    p.bank = PeriodicFilterBank::synthesis(coefficients, filterLength);
    long long lead = 0;
    for (const FilterStep::Channel& c : p.bank.channels)
        for (const FilterStep::Term& t : c.terms)
            lead = std::max(lead, -t.offset);
    p.base = static_cast<int>(-2 * lead);
    layOut(p, [lead](const FilterStep::Term& t) {
        return std::pair{t.input, static_cast<int>(t.offset + lead)};
    });
}

template <class Place> void WaveFWT::layOut(StepPlan& p, const Place& place) const {
    p.table = coefficients;
    p.taps = filterLength;
    p.keep = 0;
    // The kernel loads each coefficient as a whole vector of copies.
    constexpr int copies = InstructionSet::coefficientCopies;
    for (int c = 0; c < 2; ++c) {
        const std::vector<FilterStep::Term>& terms = p.bank.channels[c].terms;
        p.coef[c].resize(terms.size() * copies);
        p.stream[c].resize(terms.size());
        p.offset[c].resize(terms.size());
        for (std::size_t t = 0; t < terms.size(); ++t) {
            std::fill_n(p.coef[c].begin() + static_cast<std::ptrdiff_t>(t * copies), copies,
                        terms[t].coefficient);
            std::tie(p.stream[c][t], p.offset[c][t]) = place(terms[t]);
            p.keep = std::max(p.keep, p.offset[c][t]);
        }
    }
}

// A block's buffers, each a row of `lanes` doubles per entry: two streams, two outputs, and then
// `extra` doubles. The gaps are whole numbers of vectors, so every buffer stays aligned.
WaveFWT::StepBuffers WaveFWT::stepBuffers(const StepPlan& p, long long extra, StepScratch& own) {
    std::vector<double>& scratch = own.scratch;
    std::vector<const double*>& sources = own.sources;
    SourcesFor& sourcesFor = own.sourcesFor;
    const InstructionSet::Kernels& kernels = InstructionSet::active();
    const long long lanes = kernels.lanes;
    const long long rowsPerBlock = StepBlocks::blockOutputs / lanes;
    const long long streamSize = (rowsPerBlock + p.keep) * lanes + bufferGap;
    const long long outputSize = rowsPerBlock * lanes + bufferGap;
    const long long alignmentSlack = static_cast<long long>(kernels.vectorBytes / sizeof(double));
    // Grown, never shrunk: a vector grown again fills what it adds with zeros, which the lane
    // chain's parts, after a step's smaller buffers, had cost on every transform.
    const auto needed =
        static_cast<std::size_t>(2 * streamSize + 2 * outputSize + extra + alignmentSlack);
    if (scratch.size() < needed)
        scratch.resize(needed);
    StepBuffers b;
    b.streams[0] = alignedAt(scratch.data(), kernels.vectorBytes);
    b.streams[1] = b.streams[0] + streamSize;
    b.outputs[0] = b.streams[1] + streamSize;
    b.outputs[1] = b.outputs[0] + outputSize;
    b.extra = b.outputs[1] + outputSize;
    // The same plan on the same buffers has the same sources: a small node's step would spend a
    // tenth of its time filling them again.
    const SourcesFor filled{&p, p.table, p.taps, b.streams[1] - b.streams[0], b.streams[0], lanes};
    if (filled != sourcesFor) {
        sources.resize(static_cast<std::size_t>(2 * p.taps));
        for (int c = 0; c < 2; ++c)
            for (int t = 0; t < p.taps; ++t)
                sources[c * p.taps + t] = b.streams[p.stream[c][t]] + p.offset[c][t] * lanes;
        sourcesFor = filled;
    }
    b.sources[0] = &sources[0];
    b.sources[1] = &sources[p.taps];
    return b;
}

void WaveFWT::runStep(const double* from, double* node, long long step, long long half,
                      const StepPlan& p, Beside beside, StepScratch& own) {
    const long long period = 2 * half;
    const long long headCount = p.headCount();
    const StepBuffers b = stepBuffers(p, headCount, own);
    double* head = b.extra;
    for (long long k = 0; k < headCount; ++k)
        head[k] = from[k * step];

    const StepBlocks blocks{node,
                            step,
                            half,
                            NodeReader{from, step, period, head, beside.evens},
                            p.base,
                            p.keep,
                            {p.coef[0].data(), p.coef[1].data()},
                            {b.sources[0], b.sources[1]},
                            p.taps,
                            {b.streams[0], b.streams[1]},
                            {b.outputs[0], b.outputs[1]},
                            beside.lows,
                            beside.details};
    InstructionSet::active().runBlocks(blocks);
}

// The lane chain of levels 0 .. count - 1 of a forward() from its input or a rebuild() into its
// output, with as many of them as it takes (chain.levels): none where fewer than two fit, where
// the instruction set leaves the inverse to the steps, or where the series exceeds a second-level
// cache. There the lanes' parts lie far apart in the work series, and every level moves its part
// buffers beside the work series' lines: the forward ran 8 to 20 % slower than the steps at 2^20
// and 1024000 samples. The buffers come from runLaneChain().
LaneChain WaveFWT::laneChain(int count, bool forward) {
    const StepPlan& p = currentPlan(forward);
    const long long half = work->length >> 1;
    LaneChain chain{forward,
                    forward ? NodeReader{levelZeroSource->data, 1, 2 * half, levelZeroSource->data}
                            : NodeReader{},
                    work->data,
                    forward ? nullptr : levelZeroTarget->data,
                    nullptr,
                    forward ? 0 : p.headCount(),
                    half,
                    0,
                    p.base,
                    p.keep,
                    {p.coef[0].data(), p.coef[1].data()},
                    {p.stream[0].data(), p.stream[1].data()},
                    {p.offset[0].data(), p.offset[1].data()},
                    {},
                    p.taps,
                    {},
                    {},
                    {}};
    const int fit = static_cast<int>(chain.levelsFor(InstructionSet::active().lanes, count));
    const bool chains = forward || InstructionSet::active().chainsInverse;
    if (chains && fit >= 2 &&
        2 * half * static_cast<long long>(sizeof(double)) <= secondLevelCacheBytes)
        chain.levels = fit;
    return chain;
}

// Gives the chain its buffers and runs it.
void WaveFWT::runLaneChain(LaneChain& chain) {
    const StepPlan& p = currentPlan(chain.forward);
    const long long lanes = InstructionSet::active().lanes;
    const long long half = chain.half;
    // The longest part: level 0's approximation forward, level 1's node inverse.
    const long long partSize = (chain.before() + half / lanes + chain.after()) * lanes + bufferGap;
    const StepBuffers b = stepBuffers(p, 2 * partSize + chain.headCount, steps);
    chain.parts[0] = b.extra;
    chain.parts[1] = b.extra + partSize;
    chain.head = b.extra + 2 * partSize;
    chain.sources[0] = b.sources[0];
    chain.sources[1] = b.sources[1];
    for (int s = 0; s < 2; ++s) {
        chain.streams[s] = b.streams[s];
        chain.outputs[s] = b.outputs[s];
    }
    InstructionSet::active().runLaneChain(chain);
    if (!chain.forward)
        levelsBesideWork = chain.levels;
}

// Beyond tiledBeyondBytes, a forward() whose level 0 reads its own input runs its first levels
// tile by tile, and a rebuild() whose level 0 writes its own output its last ones: each tile goes
// through all of those levels while its coefficients are in the cache, where a level at a time
// would move the whole series through memory once per level (2^24 samples, order 8, one core:
// forward 85 -> 68 ms, rebuild 85 -> 75 ms). A tile computes, at each level, its own outputs and
// those that the next level's windows reach beside them (on a buffer that takes them as one
// period, whose wrapped windows only reach outputs that are dropped); so the same sums in the same
// order as the steps, the same bits. Levels are tiled while every tiled level's
// approximation has an even length, so that a level's period is twice the next one's and the
// margins' indices wrap the same way at every level; and while a tile's margins stay below an
// eighth of it.
int WaveFWT::tiledLevels(int count) const {
    const long long n = work->length;
    if (n * static_cast<long long>(sizeof(double)) <= tiledBeyondBytes)
        return 0;
    const long long margin = 4 * ((filterLength / 2 + 1) / 2);
    int levels = 1;
    while (levels < std::min(count, mostTiledLevels) && (n >> levels) % 2 == 0 &&
           (margin << levels) <= tileOutputs / 8)
        ++levels;
    return levels >= 2 ? levels : 0;
}

// The tiled levels' approximation is node 0 of the level after them, compact; the deeper levels
// run on it as on a copy of a chain, and it goes to the work series' positions at the end.
void WaveFWT::runTiled(int tiled, int levels, bool forward) {
    const long long length = work->length >> tiled;
    if (tiledBand.size() < static_cast<std::size_t>(length))
        tiledBand.resize(static_cast<std::size_t>(length));
    double* band = tiledBand.data();
    const Copy deeper{band, 1, length};
    const long long stride = 1LL << tiled;
    if (forward) {
        runTiledForward(tiled, band);
        if (levels > tiled)
            runCompact(tiled, levels - tiled, true, deeper);
        putEvery(work->data, stride, band, length);
        return;
    }
    takeEvery(band, work->data, stride, length);
    if (levels > tiled) {
        runCompact(tiled, levels - tiled, false, deeper);
        // The work series stays at the first tiled level, as a rebuild may leave it.
        putEvery(work->data, stride, band, length);
    }
    runTiledInverse(tiled, band);
    levelsBesideWork = tiled;
}

// Level j of the tile whose last level has outputs [first, end) works out [p[j], q[j]): with
// c = hl / 2, the windows of level j + 1's outputs [p, q) reach level j's outputs 2p - c' ..
// 2q + c' - 1 with c' <= 2c, and level j's outputs [p, q) read input [2p - 2c, 2q + 2c), which as
// one period of a buffer leaves c outputs at each end whose windows wrap. Each level's own
// details go straight to the work series, its approximation to the next level's buffer.
void WaveFWT::runTiledForward(int levels, double* band) {
    const StepPlan& plan = currentPlan(true);
    const long long c = filterLength / 4;
    const long long period = 2 * (work->length >> 1);
    const long long top = work->length >> levels;
    const long long tileTop = tileOutputs >> (levels - 1);
    struct Ranges {
        long long p[mostTiledLevels], q[mostTiledLevels];
    };
    const auto rangesOf = [&](long long first, long long end) {
        Ranges r;
        r.p[levels - 1] = first;
        r.q[levels - 1] = end;
        for (int j = levels - 2; j >= 0; --j) {
            r.p[j] = 2 * r.p[j + 1] - 2 * c;
            r.q[j] = 2 * r.q[j + 1] + 2 * c;
        }
        return r;
    };
    const Ranges whole = rangesOf(0, tileTop);
    const long long outputs = whole.q[0] - whole.p[0] + 2 * c;
    const double* input = levelZeroSource->data;
    const auto runTile = [&](long long first, TilePart& part) {
        double* const wrapped = part.tile.data();
        double* const lows[2] = {wrapped + 2 * outputs, wrapped + 3 * outputs};
        const long long end = std::min(first + tileTop, top);
        const Ranges r = rangesOf(first, end);
        const long long begin = 2 * (r.p[0] - c), count = 2 * (r.q[0] - r.p[0] + 2 * c);
        const double* in = wrapped;
        if (begin >= 0 && begin + count <= period)
            in = input + begin;
        else
            copyPeriodic(wrapped, input, period, begin, count);
        for (int j = 0; j < levels; ++j) {
            // The tile's own details: level j's outputs under its last level's [first, end),
            // local output i being level j's output i + p[j] - c.
            const int shift = levels - 1 - j;
            const long long local = c - r.p[j];
            const StepBlocks::Window details{work->data + (1LL << j), 2LL << j, -local,
                                             (first << shift) + local, (end << shift) + local};
            runStep(in, nullptr, 1, r.q[j] - r.p[j] + 2 * c, plan,
                    {.lows = lows[j % 2], .details = details}, part.steps);
            in = lows[j % 2] + c;
        }
        std::copy(in, in + (end - first), band + first);
    };
    runTiles((top + tileTop - 1) / tileTop, 4 * outputs,
             [&](long long t, TilePart& part) { runTile(t * tileTop, part); });
}

// Runs tile(t, part) for the tiles t < tiles, split into runs of tiles for the workers' threads,
// each with its part's buffers (tileSize doubles, and a step's own). Every tile writes outputs
// of its own, so the results do not depend on the split.
void WaveFWT::runTiles(long long tiles, long long tileSize,
                       const std::function<void(long long, TilePart&)>& tile) {
    const int parts =
        static_cast<int>(std::clamp<long long>(workers ? workers->threads() : 1, 1, tiles));
    if (tileParts.size() < static_cast<std::size_t>(parts))
        tileParts.resize(static_cast<std::size_t>(parts));
    const auto run = [&](int k) {
        TilePart& part = tileParts[static_cast<std::size_t>(k)];
        part.tile.resize(static_cast<std::size_t>(tileSize));
        for (long long t = tiles * k / parts; t < tiles * (k + 1) / parts; ++t)
            tile(t, part);
    };
    if (parts == 1)
        run(0);
    else
        workers->run(parts, run);
}

// The tile of level 0's outputs [s[0], e[0]) needs level j's outputs [s[j], e[j]): level j's
// outputs [s, e) (s, e even) come from its node's band indices [s / 2 - E, e / 2 + E), E =
// ceil(hl / 2), which as one period of a buffer leave 2E outputs at each end whose windows wrap;
// the bounds are rounded out to even ones, where the node's pairs start. The levels run in place
// on an image of the positions of the work series that they read, in the cache, and level 0's
// own outputs go to the target.
void WaveFWT::runTiledInverse(int levels, const double* band) {
    const StepPlan& plan = currentPlan(false);
    const long long E = (filterLength / 2 + 1) / 2;
    const long long period = 2 * (work->length >> 1);
    const long long tile = 2 * tileOutputs;
    struct Ranges {
        long long b[mostTiledLevels] = {}, count[mostTiledLevels] = {};
        long long imageFirst = 0, imageEnd = 0;
    };
    const auto rangesOf = [&](long long first, long long end) {
        Ranges r;
        for (int j = 0; j < levels; ++j) {
            r.b[j] = first / 2 - E;
            r.count[j] = end / 2 + E - r.b[j];
            first = r.b[j] & ~1LL;
            end = (r.b[j] + r.count[j] + 1) & ~1LL;
        }
        r.imageFirst = 2 * r.b[0];
        r.imageEnd = 2 * (r.b[0] + r.count[0]);
        for (int j = 1; j < levels; ++j) {
            r.imageFirst = std::min(r.imageFirst, (2 * r.b[j]) << j);
            r.imageEnd = std::max(r.imageEnd, (2 * (r.b[j] + r.count[j])) << j);
        }
        return r;
    };
    const Ranges whole = rangesOf(0, tile);
    const long long top = levels - 1, topHalf = work->length >> levels;
    const auto runTile = [&](long long first, TilePart& part) {
        double* const image = part.tile.data();
        const long long end = std::min(first + tile, period);
        const Ranges r = rangesOf(first, end);
        copyPeriodic(image, work->data, period, r.imageFirst, r.imageEnd - r.imageFirst);
        // tiledLevels() gives 1 .. mostTiledLevels levels; said here, where GCC's bounds check of
        // r.b[top] looks, since it cannot see it through the std::function that runs the tile.
        if (top < 0 || top >= mostTiledLevels)
            __builtin_unreachable();
        double* const topEvens = image + ((2 * r.b[top]) << top) - r.imageFirst;
        const long long topStep = 2LL << top;
        long long at = periodic(r.b[top], topHalf);
        for (long long i = 0; i < r.count[top]; ++i) {
            topEvens[i * topStep] = band[at];
            if (++at == topHalf)
                at = 0;
        }
        for (int j = top; j >= 0; --j) {
            double* const node = image + ((2 * r.b[j]) << j) - r.imageFirst;
            runStep(node, node, 1LL << j, r.count[j], plan, {}, part.steps);
        }
        std::copy(image + (first - r.imageFirst), image + (end - r.imageFirst),
                  levelZeroTarget->data + first);
    };
    runTiles((period + tile - 1) / tile, whole.imageEnd - whole.imageFirst,
             [&](long long t, TilePart& part) { runTile(t * tile, part); });
}

} // namespace wshrink
