#include "transform/WaveFWT.h"

#include "transform/InstructionSet.h"
#include "transform/LaneChain.h"
#include "transform/StepBlocks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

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
    runStep(node, node, 1LL << l, work->length >> (l + 1), currentPlan(forward), {});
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
    constexpr int G = 3;
    const int copies = (levels + G - 1) / G;
    struct Copy {
        double* at;
        long long stride;
        long long length;
    } copy[32 / G + 1];
    copy[0] = {work->data, 1LL << first, work->length >> first};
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
        for (long long i = 0; i < copy[c + 1].length; ++i)
            copy[c + 1].at[i] = copy[c].at[(i << G) * copy[c].stride];
    };
    const auto up = [&](int c) {
        for (long long i = 0; i < copy[c + 1].length; ++i)
            copy[c].at[(i << G) * copy[c].stride] = copy[c + 1].at[i];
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
                forward ? Beside{.lows = next} : Beside{.evens = next});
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
    constexpr int copies = InstructionSet::coefficientCopies;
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

// A block's buffers, each a row of `lanes` doubles per entry: two streams, two outputs, and then
// `extra` doubles. The gaps are whole numbers of vectors, so every buffer stays aligned.
WaveFWT::StepBuffers WaveFWT::stepBuffers(const StepPlan& p, long long extra) {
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
    sources.resize(static_cast<std::size_t>(2 * p.taps));
    for (int c = 0; c < 2; ++c)
        for (int t = 0; t < p.taps; ++t)
            sources[c * p.taps + t] = b.streams[p.stream[c][t]] + p.offset[c][t] * lanes;
    return b;
}

void WaveFWT::runStep(const double* from, double* node, long long step, long long half,
                      const StepPlan& p, Beside beside) {
    const long long period = 2 * half;
    const long long headCount = p.headCount();
    const StepBuffers b = stepBuffers(p, headCount);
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
                            {&sources[0], &sources[p.taps]},
                            p.taps,
                            {b.streams[0], b.streams[1]},
                            {b.outputs[0], b.outputs[1]},
                            beside.lows,
                            beside.highs};
    InstructionSet::active().runBlocks(blocks);
}

void WaveFWT::analyse(const double* x, long long half, double* approximation, double* detail) {
    runStep(x, nullptr, 1, half, currentPlan(true), {.lows = approximation, .highs = detail});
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
    const StepBuffers b = stepBuffers(p, 2 * partSize + chain.headCount);
    chain.parts[0] = b.extra;
    chain.parts[1] = b.extra + partSize;
    chain.head = b.extra + 2 * partSize;
    chain.sources[0] = &sources[0];
    chain.sources[1] = &sources[p.taps];
    for (int s = 0; s < 2; ++s) {
        chain.streams[s] = b.streams[s];
        chain.outputs[s] = b.outputs[s];
    }
    InstructionSet::active().runLaneChain(chain);
    if (!chain.forward)
        levelsBesideWork = chain.levels;
}
