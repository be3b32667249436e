#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wshrink {

struct LaneChain;
struct StepBlocks;

// The one gate for every choice that depends on the processor's instruction set: which compiled
// instance of the filter steps runs (the kernels and the gather and scatter around them), its
// lanes and the alignment its buffers need. Adding an instruction set means one more Isa value
// here and one more instance in InstructionSet.cpp (and a larger coefficientCopies if its vectors
// are wider), nothing else. Every instance gives the same results to the bit.
//
// Instances: baseline (two lanes of the portable vector code: SSE2 on x86-64, NEON on aarch64,
// present everywhere), avx2 (four lanes) and avx512 (eight lanes, AVX-512 F, DQ and VL), the
// last two on x86-64 only and where the processor and the system support them.
//
// The instruction set is chosen at first use: the best one the processor supports, unless the
// environment variable WSHRINK_ISA names another. A name that the processor supports is taken.
// An unknown name, or one the processor lacks, keeps the best choice and writes one warning line
// on the diagnostic stream, such as
//   "WSHRINK_ISA=avx512: not supported by this processor; using avx2."
//   "WSHRINK_ISA=sse9: unknown instruction set (baseline, avx2, avx512); using avx2."
// An unset or empty variable chooses the best without a word.
class InstructionSet {
public:
    enum class Isa { Baseline, Avx2, Avx512 };

    // Each term's coefficient is stored this many times in a row, enough for a whole vector of
    // the widest instance in one load.
    static constexpr int coefficientCopies = 8;

    // What a filter step needs from the chosen instance.
    struct Kernels {
        Isa isa;
        int lanes;                  // doubles per vector
        std::uintptr_t vectorBytes; // every buffer that the step's kernel reads or writes
                                    // starts at a multiple of this
        void (*runBlocks)(const StepBlocks&);
        void (*runLaneChain)(const LaneChain&);
        // Whether a rebuild's lowest levels run as a LaneChain: with eight lanes the chain gained
        // nothing at 2^14 and lost 7 to 13 % at 2^10 against the steps; with four, 4 to 11 %.
        bool chainsInverse;
        // FilterKernels::sumTerms<lanes, paired> over count outputs (FilterStep's blocks).
        void (*sumTerms)(double* out, long long count, const double* coef, const double* const* src,
                         int terms, bool paired);
        // FilterKernels::sumTwoChannels<lanes>: two channels of the same sources.
        void (*sumTwoChannels)(double* out0, double* out1, long long count, const double* coef0,
                               const double* coef1, const double* const* src, int terms);
        // SureLetKernel::shrink<lanes> (denoise/SureLetKernel.h): SURE-LET's shrinkage in place.
        void (*sureLetShrink)(double* x, long long count, double unit, double b1, double b2);
    };

    struct Choice {
        Isa isa;
        std::string warning; // empty, or one line ending in '\n'
    };

    static const Kernels& active();
    static Isa best();
    static bool supported(Isa isa);
    // Every instruction set the processor supports, baseline first.
    static std::vector<Isa> supportedIsas();
    // Switches to isa if the processor supports it; returns the instruction set now in use. For
    // tests and benchmarks: not to be called while a transform runs on another thread.
    static Isa select(Isa isa);

    // "baseline", "avx2", "avx512": the names WSHRINK_ISA takes.
    static const char* name(Isa isa);
    // What a WSHRINK_ISA value (nullptr when unset) chooses on this processor.
    static Choice choose(const char* requested);
    // The choice made at first use, from the environment.
    static const Choice& startup();
};

} // namespace wshrink
