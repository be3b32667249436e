#pragma once

#include "platform/TextModeWriter.h"

#include <cstddef>

namespace wshrink {

// The lines of the saved-file format: each sample as printf("%e \n") writes it in text mode
// (CR LF), with the system's forms of the non-finite values (+INF, -INF, +NAN, -NAN).
class SampleLines {
public:
    // The longest line, in bytes.
    static constexpr std::size_t longest = 32;

    // Formats x into out (room for `longest` bytes) and returns the bytes used.
    static std::size_t format(double x, char* out);
    // Writes count samples, a line each, straight into the writer's buffer.
    static void write(const double* samples, int count, TextModeWriter& file);
};

} // namespace wshrink
