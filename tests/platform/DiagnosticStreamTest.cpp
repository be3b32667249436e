/*
 * Checks the two ways a diagnostic leaves the program: as text on the stream, with line ends
 * turned into CR LF, or through a callback that gets the text unchanged with a repeat count. A
 * thread's own callback goes before the process-wide one, and the stream is used when neither is
 * set.
 */
#include "platform/DiagnosticStream.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace wshrink;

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
        // The 6 characters of the text become 7 with the added CR.
        EXPECT_EQ(text.size(), 7u * static_cast<std::size_t>(count)) << count;
        EXPECT_EQ(text.find("warn.\r\n\r"), std::string::npos);
        // With no text, size() - 7 would wrap around and substr would throw.
        if (count > 0) {
            EXPECT_EQ(text.substr(text.size() - 7), "warn.\r\n");
        }
    }
}

TEST(DiagnosticStream, CallbacksTakeTheLinesAsWrittenThreadFirst) {
    CapturedDiagnostics stream;
    std::string process;
    std::string thread;
    DiagnosticStream::setCallback([&](std::string_view text, long long count) {
        process += std::string(text) + "x" + std::to_string(count) + ";";
    });
    DiagnosticStream::write("a\n");
    DiagnosticStream::setThreadCallback([&](std::string_view text, long long count) {
        thread += std::string(text) + "x" + std::to_string(count) + ";";
    });
    // The count arrives as a number in a single call, so a huge repeat costs no output.
    DiagnosticStream::writeRepeated("b\n", 1000000000000LL);
    std::thread([&] {
        // Another thread sees the process callback, not this thread's.
        DiagnosticStream::write("c\n");
    }).join();
    // Both callbacks hold references to local strings, so they must be removed before the test
    // ends.
    DiagnosticStream::setThreadCallback(nullptr);
    DiagnosticStream::setCallback(nullptr);
    DiagnosticStream::write("d\n");
    EXPECT_EQ(process, "a\nx1;c\nx1;");
    EXPECT_EQ(thread, "b\nx1000000000000;");
    EXPECT_EQ(stream.text(), "d\r\n");
}
