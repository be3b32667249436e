#pragma once

#include <vector>

namespace wshrink {

class WorkerPool;

// One filter step over one or two input series of `length` samples each, the engine's core of
// every transform that keeps its bands apart (the denoiser's decimated and stationary
// transforms). Channel c's output i is
//   y_c[i] = sum_t coef_t x~_(input_t)[step i + base + offset_t]      t = 0 .. T-1 in order
// and with paired terms
//   y_c[i] = sum_q (coef_2q x~[.. offset_2q] + coef_(2q+1) x~[.. offset_(2q+1)])   q in order
// where x~ extends an input past its ends:
//   periodic   x~[t] = x[t mod length]
//   symmetric  half-sample symmetric, x~[-1-t] = x[t], x~[length+t] = x[length-1-t], again and
//              again where the windows reach further
//   zero       x~[t] = 0 outside 0 .. length-1
// Every sum starts at 0.0 and adds its terms (or pairs) one by one in that order, every product
// and sum rounded on its own, so the results are the same to the bit on every instruction set and
// for every thread count. A filter with taps h and spacing s gives the terms
// filterTerms(h, input, first, s): coefficient h[k] at offset first + s k, k rising. Step 2 with
// spacing 1 is the decimated analysis, step 1 with spacing 2^(j-1) the stationary one.
//
// Outputs go apart (stride 1) or interleaved with another channel (stride 2, out pointing at
// the channel's first position); count may differ between the channels. No output may overlap an
// input. The channels' outputs are computed in blocks; InstructionSet picks the instance of the
// kernel (FilterKernels::sumTerms). run() allocates only the workspace's buffers (std::bad_alloc
// passes through); a pool splits the blocks across its threads.
struct FilterStep {
    enum class Boundary { periodic, symmetric, zero };

    struct Term {
        double coefficient;
        int input; // 0 or 1
        long long offset;
    };

    struct Channel {
        std::vector<Term> terms;
        double* out = nullptr;
        long long count = 0;
        long long stride = 1; // 1 or 2
    };

    // Its buffers, reused from run to run; no meaning between them.
    struct Workspace {
        std::vector<double> coefficients;
        std::vector<double> regions;
        std::vector<std::vector<double>> blocks; // one per part run at the same time
    };

    const double* inputs[2] = {nullptr, nullptr};
    long long length = 0; // at least 1
    Boundary boundary = Boundary::periodic;
    int step = 1; // 1 or 2
    long long base = 0;
    bool paired = false; // then every channel has an even number of terms
    std::vector<Channel> channels;

    static std::vector<Term> filterTerms(const std::vector<double>& taps, int input,
                                         long long first, long long spacing);

    void run(Workspace& workspace, WorkerPool* pool = nullptr) const;
};

} // namespace wshrink
