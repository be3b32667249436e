#include "platform/TextModeWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

// write() turns each '\n' into CR LF, also in text longer than one piece or one buffer, and
// mixes with text formatted in place through room() and commit().
TEST(TextModeWriter, WritesLineEndsAsCrLf) {
    TempDir dir;
    const std::string name = dir.file("out.txt");
    const std::string longLine(200000, 'x');
    TextModeWriter file(name.c_str(), TextModeWriter::Mode::Replace);
    ASSERT_TRUE(file.isOpen());
    file.write("a\nb\n\n");
    file.write(longLine + "\n" + longLine);
    char* out = file.room(4);
    out[0] = 'z';
    out[1] = '\r';
    out[2] = '\n';
    file.commit(3);
    file.write("end");
    ASSERT_TRUE(file.finish());
    EXPECT_EQ(TempDir::read(name), "a\r\nb\r\n\r\n" + longLine + "\r\n" + longLine + "z\r\nend");
}
