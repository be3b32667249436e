#include "platform/DiagnosticStream.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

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

namespace {

struct Received {
    std::string text;
    long long count;
};

void receive(void* context, std::string_view text, long long count) {
    static_cast<std::vector<Received>*>(context)->push_back({std::string(text), count});
}

} // namespace

// A thread's sink takes its lines as written, counts included; other threads still write to the
// stream.
TEST(DiagnosticStream, ThreadSinkTakesTheLinesOfItsThreadOnly) {
    CapturedDiagnostics out;
    std::vector<Received> received;
    DiagnosticStream::setThreadSink(receive, &received);
    DiagnosticStream::write("a\n");
    DiagnosticStream::writeRepeated("b\nc\n", 1000000000000LL);
    DiagnosticStream::writeRepeated("never\n", 0);
    std::thread([] { DiagnosticStream::write("other\n"); }).join();
    DiagnosticStream::setThreadSink(nullptr, nullptr);
    DiagnosticStream::write("after\n");

    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].text, "a\n");
    EXPECT_EQ(received[0].count, 1);
    EXPECT_EQ(received[1].text, "b\nc\n");
    EXPECT_EQ(received[1].count, 1000000000000LL);
    EXPECT_EQ(out.text(), "other\r\nafter\r\n");
}
