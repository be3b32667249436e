#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Writes bytes to a descriptor in large chunks and remembers every failed write, so that the
// caller learns once, at the end, whether everything arrived.
class BufferedOutput {
public:
    explicit BufferedOutput(int fd);
    BufferedOutput(const BufferedOutput&) = delete;
    BufferedOutput& operator=(const BufferedOutput&) = delete;

    void write(std::string_view text);
    // Room for up to n bytes (n at most 32 KiB) that the caller fills, then hands over by commit().
    char* room(std::size_t n);
    void commit(std::size_t used) { filled += used; }
    // Writes what is pending; false if any write failed.
    bool finish();

private:
    void flush();

    int fd;
    std::vector<char> buffer;
    std::size_t filled = 0;
    bool failed = false;
};
