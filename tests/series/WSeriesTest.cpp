/*
 * Checks the length and contents of a WSeries after construction and after resize, including what
 * is left when memory runs out. The out-of-memory case runs in a child process that reports
 * through its exit code.
 */
#include "series/WSeries.h"

#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <sys/resource.h>

using namespace wshrink;

TEST(WSeries, DefaultIsEmpty) {
    WSeries s;
    EXPECT_EQ(s.length, 0);
    EXPECT_EQ(s.data, nullptr);
}

// The constructor raises such counts to one sample, whereas resize(0) further down really gives an
// empty series.
TEST(WSeries, CountOfZeroOrLessGivesOneSample) {
    for (int n : {0, -5, INT_MIN}) {
        WSeries s(n);
        ASSERT_EQ(s.length, 1) << n;
        EXPECT_EQ(s.data[0], 0.0);
    }
}

TEST(WSeries, NewArraysAreZeroed) {
    WSeries s(1000);
    for (int i = 0; i < s.length; ++i)
        ASSERT_EQ(s.data[i], 0.0);
    s.data[3] = 7.0;
    EXPECT_EQ(s.resize(1000), 1000);
    EXPECT_EQ(s.data[3], 0.0) << "resize to the same length still replaces the array";
}

TEST(WSeries, ResizeToZeroGivesNoSamples) {
    WSeries s(4);
    EXPECT_EQ(s.resize(0), 0);
    EXPECT_EQ(s.length, 0);
}

#if defined(__SANITIZE_ADDRESS__)
#define WSHRINK_UNDER_ASAN 1
#endif

// Runs in a child process whose address space is limited, so that the rest of the suite keeps its
// memory: a failed allocation throws and leaves the series whole.
[[noreturn]] void allocateBeyondTheLimit() {
    WSeries s(8);
    s.data[0] = 42.0;
    // The limit is 1 GiB, while INT_MAX doubles need about 16 GiB, so both allocations below have
    // to fail.
    const rlimit limit{1u << 30, 1u << 30};
    setrlimit(RLIMIT_AS, &limit);
    bool resizeThrew = false, constructorThrew = false;
    try {
        s.resize(INT_MAX);
    } catch (const std::bad_alloc&) {
        resizeThrew = true;
    }
    try {
        WSeries big(INT_MAX);
    } catch (const std::bad_alloc&) {
        constructorThrew = true;
    }
    // Exit code 0 requires both exceptions and the old length and first sample, which shows that
    // resize gave up nothing before its new array existed.
    std::exit(resizeThrew && constructorThrew && s.length == 8 && s.data[0] == 42.0 ? 0 : 1);
}

TEST(WSeriesDeathTest, FailedAllocationKeepsTheSeries) {
#ifdef WSHRINK_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#else
    // The threadsafe style starts the test program afresh for the child, so the child does not
    // inherit the state of running threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(allocateBeyondTheLimit(), testing::ExitedWithCode(0), "");
#endif
}
