#include "platform/DiagnosticStream.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(DiagnosticStream, WritesEachLineEndAsCrLf) {
    CapturedDiagnostics out;
    DiagnosticStream::write("a\nb\n\n");
    EXPECT_EQ(out.text(), "a\r\nb\r\n\r\n");
}

TEST(DiagnosticStream, RepeatsTextExactlyCountTimes) {
    for (long long count : {0LL, 1LL, 3LL, 200000LL}) {
        CapturedDiagnostics out;
        DiagnosticStream::writeRepeated("warn.\n", count);
        const std::string text = out.text();
        EXPECT_EQ(text.size(), 7u * static_cast<std::size_t>(count)) << count;
        EXPECT_EQ(text.find("warn.\r\n\r"), std::string::npos);
        if (count > 0) {
            EXPECT_EQ(text.substr(text.size() - 7), "warn.\r\n");
        }
    }
}
