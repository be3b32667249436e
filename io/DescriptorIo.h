#pragma once

#include <limits>
#include <string_view>

// Whole transfers on file descriptors, retried after interruptions.
class DescriptorIo {
public:
    // Writes all of bytes; false (errno telling why, EIO for a write of nothing) when that fails.
    static bool writeAll(int fd, std::string_view bytes);
    // Copies everything from `from`, from where it stands, to `to`; false (errno telling why)
    // when a read or a write fails, or with EFBIG once more than `limit` bytes have come.
    static bool copyAll(int from, int to, long long limit = std::numeric_limits<long long>::max());
};
