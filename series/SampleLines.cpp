/*
 * Turns samples into text lines, formatting each one directly in space reserved from the writer
 * and then committing only the bytes used.
 */
#include "series/SampleLines.h"

#include "platform/CrLf.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace wshrink {

std::size_t SampleLines::format(double x, char* out) {
    char* end;
    if (std::isinf(x) || std::isnan(x)) {
        const char* word = std::isinf(x) ? "INF" : "NAN";
        out[0] = std::signbit(x) ? '-' : '+';
        end = out + 1;
        for (const char* w = word; *w; ++w)
            *end++ = *w;
    } else {
        // Three bytes are held back for the space and CR LF; -1.5e-300 takes 14 characters, so its
        // line is 17 bytes.
        end = std::to_chars(out, out + longest - 3, x, std::chars_format::scientific, 6).ptr;
    }
    *end++ = ' ';
    end = std::copy(crLf.begin(), crLf.end(), end);
    return static_cast<std::size_t>(end - out);
}

void SampleLines::write(const double* samples, int count, TextModeWriter& file) {
    for (int i = 0; i < count; ++i)
        file.commit(format(samples[i], file.room(longest)));
}

} // namespace wshrink
