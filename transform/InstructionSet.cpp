/*
 * Compiles the same generic kernels once per instruction set and hands callers the function
 * pointers of one instance. A table ties a name, a set of kernels and an availability check
 * together, and the lookups below walk that table. The first call of active() goes through
 * current() to startup(), which reads the environment, lets choose() settle on a row and stores a
 * pointer to its kernels. Later calls just return that pointer until select() replaces it. The
 * wider instances may run only after their availability check has passed, since their code uses
 * instructions that other processors lack.
 */
#include "transform/InstructionSet.h"

#include "denoise/SureLetKernel.h"
#include "platform/DiagnosticStream.h"
#include "transform/LaneChain.h"
#include "transform/StepBlocks.h"

#include <cstdlib>
#include <string_view>

namespace wshrink {

namespace {

using Isa = InstructionSet::Isa;

// Each instance is the same generic code, flattened into one function compiled for its
// instruction set, so that no part of it runs with the wrong one. It works on a copy of the
// plan, which the compiler can keep in registers: stores into the buffers might alias the
// caller's.
[[gnu::flatten]] void runBaseline(const StepBlocks& blocks) {
    StepBlocks(blocks).run<2>();
}

[[gnu::flatten]] void chainBaseline(const LaneChain& chain) {
    LaneChain(chain).run<2>();
}

// Turns the run-time flag into a template argument, so that the choice is made once per call and
// not inside the summing loops. It has to be inlined: its body then takes on the instruction set
// of the instance that calls it.
template <int Lanes>
[[gnu::always_inline]] inline void sumTermsOf(double* out, long long count, const double* coef,
                                              const double* const* src, int terms, bool paired) {
    if (paired)
        FilterKernels::sumTerms<Lanes, true>(out, count, coef, src, terms);
    else
        FilterKernels::sumTerms<Lanes, false>(out, count, coef, src, terms);
}

[[gnu::flatten]] void twoBaseline(double* out0, double* out1, long long count, const double* coef0,
                                  const double* coef1, const double* const* src, int terms) {
    FilterKernels::sumTwoChannels<2>(out0, out1, count, coef0, coef1, src, terms);
}

[[gnu::flatten]] void sumBaseline(double* out, long long count, const double* coef,
                                  const double* const* src, int terms, bool paired) {
    sumTermsOf<2>(out, count, coef, src, terms, paired);
}

[[gnu::flatten]] void sureLetBaseline(double* x, long long count, double unit, double b1,
                                      double b2) {
    SureLetKernel::shrink<2>(x, count, unit, b1, b2);
}

#if defined(__x86_64__)
// The target attribute applies to this one function, so the rest of the file still runs on a
// processor without AVX2. The template argument is the number of doubles in a vector: 4 * 64 bits
// = 256 bits.
[[gnu::target("avx2"), gnu::flatten]] void sureLetAvx2(double* x, long long count, double unit,
                                                       double b1, double b2) {
    SureLetKernel::shrink<4>(x, count, unit, b1, b2);
}

// The three features named here are the ones hasAvx512() tests. A feature added to the attribute
// needs a test there too, or the function could be picked on a processor that cannot run it.
[[gnu::target("avx512f,avx512dq,avx512vl"), gnu::flatten]] void
sureLetAvx512(double* x, long long count, double unit, double b1, double b2) {
    SureLetKernel::shrink<8>(x, count, unit, b1, b2);
}

[[gnu::target("avx2"), gnu::flatten]] void sumAvx2(double* out, long long count, const double* coef,
                                                   const double* const* src, int terms,
                                                   bool paired) {
    sumTermsOf<4>(out, count, coef, src, terms, paired);
}

[[gnu::target("avx2"), gnu::flatten]] void twoAvx2(double* out0, double* out1, long long count,
                                                   const double* coef0, const double* coef1,
                                                   const double* const* src, int terms) {
    FilterKernels::sumTwoChannels<4>(out0, out1, count, coef0, coef1, src, terms);
}

[[gnu::target("avx512f,avx512dq,avx512vl"), gnu::flatten]] void
twoAvx512(double* out0, double* out1, long long count, const double* coef0, const double* coef1,
          const double* const* src, int terms) {
    FilterKernels::sumTwoChannels<8>(out0, out1, count, coef0, coef1, src, terms);
}

[[gnu::target("avx512f,avx512dq,avx512vl"), gnu::flatten]] void
sumAvx512(double* out, long long count, const double* coef, const double* const* src, int terms,
          bool paired) {
    sumTermsOf<8>(out, count, coef, src, terms, paired);
}

[[gnu::target("avx2"), gnu::flatten]] void runAvx2(const StepBlocks& blocks) {
    StepBlocks(blocks).run<4>();
}

[[gnu::target("avx2"), gnu::flatten]] void chainAvx2(const LaneChain& chain) {
    LaneChain(chain).run<4>();
}

[[gnu::target("avx512f,avx512dq,avx512vl"), gnu::flatten]] void
runAvx512(const StepBlocks& blocks) {
    StepBlocks(blocks).run<8>();
}

[[gnu::target("avx512f,avx512dq,avx512vl"), gnu::flatten]] void
chainAvx512(const LaneChain& chain) {
    LaneChain(chain).run<8>();
}
#endif

// A row of the table. Its lane count has to agree with the template argument its functions were
// built with, and its alignment is that many doubles in bytes: 2 * 8 = 16, 4 * 8 = 32, 8 * 8 = 64.
struct Instance {
    const char* name;
    InstructionSet::Kernels kernels;
    bool (*available)();
};

bool always() {
    return true;
}

#if defined(__x86_64__)
// libgcc's checks include the system's support for the wider registers.
bool hasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

bool hasAvx512() {
    __builtin_cpu_init();
    // All three must be present: a processor with only the F part is refused.
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
           __builtin_cpu_supports("avx512vl");
}
#else
// Keeps the rows with null kernels from being chosen, while their names stay known: asking for one
// is reported as unsupported, not as unknown.
bool never() {
    return false;
}
#endif

// One row per instruction set of Isa, baseline first.
const Instance instances[] = {
    {"baseline",
     {Isa::Baseline, 2, 16, runBaseline, chainBaseline, true, sumBaseline, twoBaseline,
      sureLetBaseline},
     always},
#if defined(__x86_64__)
    {"avx2", {Isa::Avx2, 4, 32, runAvx2, chainAvx2, true, sumAvx2, twoAvx2, sureLetAvx2}, hasAvx2},
    {"avx512",
     {Isa::Avx512, 8, 64, runAvx512, chainAvx512, false, sumAvx512, twoAvx512, sureLetAvx512},
     hasAvx512},
#else
    {"avx2", {Isa::Avx2, 4, 32, nullptr, nullptr, false, nullptr, nullptr, nullptr}, never},
    {"avx512", {Isa::Avx512, 8, 64, nullptr, nullptr, false, nullptr, nullptr, nullptr}, never},
#endif
};

const Instance& instanceOf(Isa isa) {
    for (const Instance& instance : instances)
        if (instance.kernels.isa == isa)
            return instance;
    return instances[0];
}

// Returns a reference so that select() can assign through it. The first call is initialised once
// even with several threads, but a later assignment to the plain pointer is not synchronised with
// readers. startup() must not call active(), which would re-enter this initialisation.
const InstructionSet::Kernels*& current() {
    static const InstructionSet::Kernels* kernels =
        &instanceOf(InstructionSet::startup().isa).kernels;
    return kernels;
}

} // namespace

const InstructionSet::Kernels& InstructionSet::active() {
    return *current();
}

InstructionSet::Isa InstructionSet::best() {
    // The last available row wins, so the table has to run from the narrowest instance to the
    // widest. With AVX2 but no AVX-512, found goes from Baseline to Avx2 and stays there.
    Isa found = Isa::Baseline;
    for (const Instance& instance : instances)
        if (instance.available())
            found = instance.kernels.isa;
    return found;
}

bool InstructionSet::supported(Isa isa) {
    return instanceOf(isa).available();
}

std::vector<InstructionSet::Isa> InstructionSet::supportedIsas() {
    std::vector<Isa> isas;
    for (const Instance& instance : instances)
        if (instance.available())
            isas.push_back(instance.kernels.isa);
    return isas;
}

InstructionSet::Isa InstructionSet::select(Isa isa) {
    // An unsupported request leaves the current kernels in place, so a caller learns of the
    // refusal by comparing the returned value with isa.
    if (supported(isa))
        current() = &instanceOf(isa).kernels;
    return active().isa;
}

const char* InstructionSet::name(Isa isa) {
    return instanceOf(isa).name;
}

// Only works out an answer and leaves the active kernels alone. The name must match a row exactly,
// so "AVX2" in capitals counts as unknown.
InstructionSet::Choice InstructionSet::choose(const char* requested) {
    const Isa fallback = best();
    if (!requested || !*requested)
        return {fallback, {}};
    const std::string prefix = std::string("WSHRINK_ISA=") + requested + ": ";
    const std::string suffix = std::string("; using ") + name(fallback) + ".\n";
    std::string names;
    for (const Instance& instance : instances) {
        if (std::string_view(requested) == instance.name)
            return instance.available()
                       ? Choice{instance.kernels.isa, {}}
                       : Choice{fallback, prefix + "not supported by this processor" + suffix};
        // Reached only for rows that did not match, so the list is complete by the time the loop
        // ends and the unknown-name warning uses it.
        names += std::string(names.empty() ? "" : ", ") + instance.name;
    }
    return {fallback, prefix + "unknown instruction set (" + names + ")" + suffix};
}

const InstructionSet::Choice& InstructionSet::startup() {
    // The static runs this once per process: the warning appears at most once, and later changes
    // to the variable have no effect.
    static const Choice choice = [] {
        Choice made = choose(std::getenv("WSHRINK_ISA"));
        if (!made.warning.empty())
            DiagnosticStream::write(made.warning);
        return made;
    }();
    return choice;
}

} // namespace wshrink
