/*
 * Redraws one terminal line in place; visible, settled once in the constructor, gates both draw()
 * and clear().
 */
#include "cli/output/ProgressBar.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

ProgressBar::ProgressBar(std::FILE* out, bool shown) : out(out), visible(shown && drawsOn(out)) {}

bool ProgressBar::drawsOn(std::FILE* out) {
    const char* term = std::getenv("TERM");
    return isatty(fileno(out)) == 1 && !(term && std::string_view(term) == "dumb");
}

void ProgressBar::draw(long long done, long long total, long long samples, double seconds) {
    if (!visible || total <= 0)
        return;
    constexpr int width = 30;
    // Rounds down: 7 of 20 files give 210 / 20 = 10 marks. done must not exceed total, or the
    // count of dots turns negative.
    const int filled = static_cast<int>(width * done / total);
    const std::string bar = std::string(filled, '#') + std::string(width - filled, '.');
    const double rate = seconds > 0 ? samples / seconds : 0.0;
    // Takes the average time per file so far: 4 of 10 done in 8 s leave 12 s.
    const double left = done > 0 ? seconds * (total - done) / done : 0.0;
    std::fprintf(out, "\r[%s] %lld/%lld files, %.3g samples/s, %.0f s left\x1b[K", bar.c_str(),
                 done, total, rate, left);
    std::fflush(out);
}

void ProgressBar::clear() {
    if (visible) {
        std::fputs("\r\x1b[K", out);
        std::fflush(out);
    }
}
