#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

// A file in memory with the bytes given, and a name that opens it; aborts when it cannot be made.
class MemoryFile {
public:
    explicit MemoryFile(const std::uint8_t* data = nullptr, std::size_t size = 0)
        : fd(memfd_create("fuzz input", MFD_CLOEXEC)) {
        if (fd < 0 || (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)))
            std::abort();
    }
    ~MemoryFile() { close(fd); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    int descriptor() const { return fd; }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd); }

private:
    int fd;
};
