#include "platform/TextModeWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace wshrink;

// Text formatted in place through room() and commit() reaches the file whole and in order, also
// across many buffers' worth.
TEST(TextModeWriter, WritesWhatIsCommittedAcrossBuffers) {
    TempDir dir;
    const std::string name = dir.file("out.txt");
    TextModeWriter file(name.c_str(), TextModeWriter::Mode::Replace);
    ASSERT_TRUE(file.isOpen());
    std::string expected;
    for (int i = 0; i < 300000; ++i) {
        const std::string line = std::to_string(i) + "\r\n";
        char* out = file.room(line.size());
        line.copy(out, line.size());
        file.commit(line.size());
        expected += line;
    }
    ASSERT_TRUE(file.finish());
    EXPECT_EQ(TempDir::read(name), expected);
}
