#include "transform/InstructionSet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace wshrink;

namespace {

using Isa = InstructionSet::Isa;

// "" when the choice is silent, else the warning expected for a fallback to the best.
std::string fallbackWarning(const std::string& value, const std::string& why) {
    return "WSHRINK_ISA=" + value + ": " + why + "; using " +
           InstructionSet::name(InstructionSet::best()) + ".\n";
}

} // namespace

TEST(InstructionSet, BaselineIsAlwaysThere) {
    EXPECT_TRUE(InstructionSet::supported(Isa::Baseline));
    ASSERT_FALSE(InstructionSet::supportedIsas().empty());
    EXPECT_EQ(InstructionSet::supportedIsas().front(), Isa::Baseline);
    EXPECT_EQ(InstructionSet::supportedIsas().back(), InstructionSet::best());
}

// Every value of WSHRINK_ISA: a supported name is taken silently; a lacking or unknown one keeps
// the best with one warning line; unset or empty is the best without a word.
TEST(InstructionSet, ChoosesFromTheEnvironmentsValue) {
    const std::string unknown = "unknown instruction set (baseline, avx2, avx512)";
    const std::string lacking = "not supported by this processor";
    EXPECT_EQ(InstructionSet::choose(nullptr).isa, InstructionSet::best());
    EXPECT_EQ(InstructionSet::choose(nullptr).warning, "");
    EXPECT_EQ(InstructionSet::choose("").isa, InstructionSet::best());
    EXPECT_EQ(InstructionSet::choose("").warning, "");
    for (Isa isa : {Isa::Baseline, Isa::Avx2, Isa::Avx512}) {
        const InstructionSet::Choice c = InstructionSet::choose(InstructionSet::name(isa));
        if (InstructionSet::supported(isa)) {
            EXPECT_EQ(c.isa, isa);
            EXPECT_EQ(c.warning, "");
        } else {
            EXPECT_EQ(c.isa, InstructionSet::best());
            EXPECT_EQ(c.warning, fallbackWarning(InstructionSet::name(isa), lacking));
        }
    }
    for (const char* value : {"AVX2", "sse9", "avx2 ", "avx", "native"}) {
        const InstructionSet::Choice c = InstructionSet::choose(value);
        EXPECT_EQ(c.isa, InstructionSet::best()) << value;
        EXPECT_EQ(c.warning, fallbackWarning(value, unknown)) << value;
    }
}

// CTest runs this once more with WSHRINK_ISA=baseline and once with an unknown name.
TEST(InstructionSet, StartsWithTheEnvironmentsChoice) {
    const InstructionSet::Choice expected = InstructionSet::choose(std::getenv("WSHRINK_ISA"));
    EXPECT_EQ(InstructionSet::startup().isa, expected.isa);
    EXPECT_EQ(InstructionSet::startup().warning, expected.warning);
}

TEST(InstructionSet, SelectKeepsTheChoiceWhereTheProcessorLacksOne) {
    const Isa before = InstructionSet::active().isa;
    for (Isa isa : {Isa::Baseline, Isa::Avx2, Isa::Avx512}) {
        const Isa now = InstructionSet::select(isa);
        EXPECT_EQ(now, InstructionSet::supported(isa) ? isa : before);
        EXPECT_EQ(InstructionSet::active().isa, now);
        InstructionSet::select(before);
    }
    for (Isa isa : InstructionSet::supportedIsas()) {
        InstructionSet::select(isa);
        const InstructionSet::Kernels& k = InstructionSet::active();
        EXPECT_LE(k.lanes, InstructionSet::coefficientCopies);
        EXPECT_EQ(k.vectorBytes, k.lanes * sizeof(double));
    }
    InstructionSet::select(before);
}
