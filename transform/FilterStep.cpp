#include "transform/FilterStep.h"

#include "parallel/WorkerPool.h"
#include "transform/InstructionSet.h"

#include <algorithm>
#include <stdexcept>

namespace wshrink {

namespace {

constexpr int copies = InstructionSet::coefficientCopies;
// Outputs per channel and block: a block's sources and outputs stay in the first-level cache (at
// step 2 its gathered phases too), and at 2^20 samples there are enough blocks to share out.
constexpr long long blockOutputs = 1024;
// The most terms of one channel: the stationary inverse of the longest filter (60 taps) has 120.
constexpr int mostTerms = 128;

long long reflected(long long t, long long n) {
    const long long period = 2 * n;
    long long r = t % period;
    if (r < 0)
        r += period;
    return r < n ? r : period - 1 - r;
}

// to[j] = x~[t + j * stride] for j < count, entries beyond the input's ends: a periodic input is
// stepped through (one division, not one per entry; stride is 1 or 2), the others entry by entry.
void extend(const FilterStep& p, const double* x, long long t, long long stride, long long count,
            double* to) {
    const long long n = p.length;
    if (p.boundary == FilterStep::Boundary::periodic) {
        long long at = (t % n + n) % n;
        for (long long j = 0; j < count; ++j) {
            to[j] = x[at];
            for (at += stride; at >= n;)
                at -= n;
        }
        return;
    }
    for (long long j = 0; j < count; ++j) {
        const long long r = t + j * stride;
        to[j] = p.boundary == FilterStep::Boundary::symmetric ? x[reflected(r, n)] : 0.0;
    }
}

// to[j] = x~[first + j * stride] for j < count: the entries before the input, those within it as
// a plain copy, and those past it.
void gather(const FilterStep& p, const double* x, long long first, long long stride,
            long long count, double* to) {
    const long long n = p.length;
    long long j = 0;
    while (j < count && first + j * stride < 0)
        ++j;
    extend(p, x, first, stride, j, to);
    const long long t = first + j * stride;
    const long long within = t < n ? std::min(count, j + (n - 1 - t) / stride + 1) : j;
    // The strides spelled out, so that the copies run in vectors.
    if (stride == 1 && within > j) {
        std::copy(x + t, x + t + (within - j), to + j);
    } else if (stride == 2) {
        for (long long k = 0; k < within - j; ++k)
            to[j + k] = x[t + 2 * k];
    } else {
        for (long long k = 0; k < within - j; ++k)
            to[j + k] = x[t + k * stride];
    }
    j = std::max(j, within);
    extend(p, x, first + j * stride, stride, count - j, to + j);
}

// The offsets' extent over every term, and the outputs of the longest channel.
struct Extent {
    long long low = 0;
    long long high = 0;
    long long outputs = 0;
    bool reads[2] = {false, false};
};

Extent extentOf(const FilterStep& p) {
    Extent e;
    bool first = true;
    for (const FilterStep::Channel& c : p.channels) {
        e.outputs = std::max(e.outputs, c.count);
        if (static_cast<int>(c.terms.size()) > mostTerms || (p.paired && c.terms.size() % 2))
            throw std::invalid_argument("FilterStep: a channel has too many terms or an odd "
                                        "number of paired terms");
        for (const FilterStep::Term& t : c.terms) {
            e.low = first ? t.offset : std::min(e.low, t.offset);
            e.high = first ? t.offset : std::max(e.high, t.offset);
            e.reads[t.input] = true;
            first = false;
        }
    }
    return e;
}

// Outputs [first, end) whose windows are gathered once into a buffer of their own, at step 1:
// those at the ends whose windows leave the input.
struct Region {
    long long first = 0;
    long long end = 0;
    const double* gathered[2] = {nullptr, nullptr}; // x~ from position first + base + low on
};

// Runs the blocks of outputs [first, end), one after the other, with `buffer` for a block's
// gathered phases (step 2) and interleaved outputs.
class BlockRunner {
public:
    BlockRunner(const FilterStep& p, const Extent& e, const double* coefficients,
                const Region (&regions)[2])
        : p(p), e(e), coefficients(coefficients), regions(regions), shared(sharesSources(p)) {}

    long long bufferSize() const {
        const long long phase = phaseEntries(blockOutputs);
        return (p.step == 2 ? 4 * phase : 0) + blockOutputs;
    }

    void run(long long first, long long end, double* buffer) const {
        for (long long b = first; b < end; b += blockOutputs)
            runBlock(b, std::min(b + blockOutputs, end), buffer);
    }

private:
    long long phaseEntries(long long outputs) const { return outputs + (e.high - e.low) / 2 + 1; }

    // Where term offset `low` of output b of each input lies: x~[step b + base + low] on.
    void sourcesOf(long long b, long long end, double* buffer, const double* (&at)[2][2]) const {
        if (p.step == 2) {
            const long long entries = phaseEntries(end - b);
            const long long start = 2 * b + p.base + e.low;
            for (int in = 0; in < 2; ++in)
                if (e.reads[in])
                    for (int r = 0; r < 2; ++r) {
                        double* phase = buffer + (2 * in + r) * phaseEntries(blockOutputs);
                        gather(p, p.inputs[in], start + r, 2, entries, phase);
                        at[in][r] = phase;
                    }
            return;
        }
        for (int in = 0; in < 2; ++in) {
            if (!e.reads[in])
                continue;
            at[in][0] = p.inputs[in] + b + p.base + e.low;
            for (const Region& region : regions)
                if (b >= region.first && b < region.end)
                    at[in][0] = region.gathered[in] + (b - region.first);
        }
    }

    // Two channels apart whose terms read the same entries (as a forward step's low and high
    // pass do): the kernel then loads each entry once for both.
    static bool sharesSources(const FilterStep& p) {
        if (p.paired || p.channels.size() != 2)
            return false;
        const FilterStep::Channel &a = p.channels[0], &b = p.channels[1];
        if (a.stride != 1 || b.stride != 1 || a.count != b.count ||
            a.terms.size() != b.terms.size())
            return false;
        for (std::size_t t = 0; t < a.terms.size(); ++t)
            if (a.terms[t].input != b.terms[t].input || a.terms[t].offset != b.terms[t].offset)
                return false;
        return true;
    }

    // Term t's entries for output b on.
    void termSources(const FilterStep::Channel& c, const double* (&at)[2][2],
                     const double** src) const {
        for (std::size_t t = 0; t < c.terms.size(); ++t) {
            const long long rel = c.terms[t].offset - e.low;
            const int input = c.terms[t].input;
            src[t] = p.step == 2 ? at[input][rel % 2] + rel / 2 : at[input][0] + rel;
        }
    }

    void runBlock(long long b, long long end, double* buffer) const {
        const double* at[2][2] = {};
        sourcesOf(b, end, buffer, at);
        if (shared) {
            const FilterStep::Channel &low = p.channels[0], &high = p.channels[1];
            const int terms = static_cast<int>(low.terms.size());
            const double* src[mostTerms];
            termSources(low, at, src);
            InstructionSet::active().sumTwoChannels(low.out + b, high.out + b,
                                                    std::min(end, low.count) - b, coefficients,
                                                    coefficients + terms * copies, src, terms);
            return;
        }
        double* staged = p.step == 2 ? buffer + 4 * phaseEntries(blockOutputs) : buffer;
        const double* coef = coefficients;
        for (const FilterStep::Channel& c : p.channels) {
            const int terms = static_cast<int>(c.terms.size());
            const long long count = std::min(end, c.count) - b;
            if (count > 0) {
                const double* src[mostTerms];
                termSources(c, at, src);
                double* out = c.stride == 1 ? c.out + b : staged;
                InstructionSet::active().sumTerms(out, count, coef, src, terms, p.paired);
                if (c.stride != 1)
                    for (long long u = 0; u < count; ++u)
                        c.out[(b + u) * c.stride] = staged[u];
            }
            coef += terms * copies;
        }
    }

    const FilterStep& p;
    const Extent& e;
    const double* coefficients;
    const Region (&regions)[2];
    bool shared;
};

} // namespace

std::vector<FilterStep::Term> FilterStep::filterTerms(const std::vector<double>& taps, int input,
                                                      long long first, long long spacing) {
    std::vector<Term> terms;
    for (std::size_t k = 0; k < taps.size(); ++k)
        terms.push_back({taps[k], input, first + spacing * static_cast<long long>(k)});
    return terms;
}

void FilterStep::run(Workspace& workspace, WorkerPool* pool) const {
    const Extent e = extentOf(*this);
    if (e.outputs <= 0)
        return;
    std::vector<double>& coefficients = workspace.coefficients;
    coefficients.clear();
    for (const Channel& c : channels)
        for (const Term& t : c.terms)
            coefficients.insert(coefficients.end(), copies, t.coefficient);

    // At step 1 the blocks at the ends whose windows leave the input read a gathered copy.
    Region regions[2];
    if (step == 1) {
        const long long blocks = (e.outputs + blockOutputs - 1) / blockOutputs;
        const auto inside = [&](long long k) {
            const long long b = k * blockOutputs, end = std::min(b + blockOutputs, e.outputs);
            return b + base + e.low >= 0 && end - 1 + base + e.high < length;
        };
        long long head = 0, tail = blocks;
        while (head < blocks && !inside(head))
            ++head;
        while (tail > head && !inside(tail - 1))
            --tail;
        regions[0] = {0, std::min(head * blockOutputs, e.outputs), {}};
        regions[1] = {std::min(tail * blockOutputs, e.outputs), e.outputs, {}};
        if (head == blocks)
            regions[1] = {};
        long long size = 0;
        for (const Region& r : regions)
            if (r.end > r.first)
                size += 2 * (r.end - r.first + e.high - e.low + 1);
        workspace.regions.resize(static_cast<std::size_t>(size));
        double* room = workspace.regions.data();
        for (Region& r : regions) {
            if (r.end <= r.first)
                continue;
            const long long entries = r.end - r.first + e.high - e.low + 1;
            for (int in = 0; in < 2; ++in)
                if (e.reads[in]) {
                    gather(*this, inputs[in], r.first + base + e.low, 1, entries, room);
                    r.gathered[in] = room;
                    room += entries;
                }
        }
    }

    const BlockRunner runner(*this, e, coefficients.data(), regions);
    const long long blocks = (e.outputs + blockOutputs - 1) / blockOutputs;
    const int threads = pool ? pool->threads() : 1;
    const int parts = static_cast<int>(std::clamp<long long>(blocks / 2, 1, threads));
    if (workspace.blocks.size() < static_cast<std::size_t>(parts))
        workspace.blocks.resize(static_cast<std::size_t>(parts));
    for (int k = 0; k < parts; ++k)
        workspace.blocks[k].resize(static_cast<std::size_t>(runner.bufferSize()));
    const auto part = [&](int k) {
        const long long first = blocks * k / parts * blockOutputs;
        const long long end = std::min(blocks * (k + 1) / parts * blockOutputs, e.outputs);
        runner.run(first, end, workspace.blocks[k].data());
    };
    if (parts == 1)
        part(0);
    else
        pool->run(parts, part);
}

} // namespace wshrink
