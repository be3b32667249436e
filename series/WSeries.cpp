#include "series/WSeries.h"

#include "platform/DiagnosticStream.h"
#include "platform/TextModeReader.h"
#include "platform/TextModeWriter.h"
#include "series/NumberScanner.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// calloc hands out zeroed pages lazily, so a large series costs nothing until it is written.
double* allocateZeroed(int n) {
    void* p = std::calloc(n > 0 ? static_cast<std::size_t>(n) : 1, sizeof(double));
    if (!p)
        throw std::bad_alloc();
    return static_cast<double*>(p);
}

// The bytes of printf("%e \n", x) in text mode (CR LF), with the system's forms of the non-finite
// values; at most 32.
constexpr std::size_t longestLine = 32;
std::size_t formatSample(double x, char* out) {
    char* end;
    if (std::isinf(x) || std::isnan(x)) {
        const char* word = std::isinf(x) ? "INF" : "NAN";
        out[0] = std::signbit(x) ? '-' : '+';
        end = out + 1;
        for (const char* w = word; *w; ++w)
            *end++ = *w;
    } else {
        end = std::to_chars(out, out + longestLine - 3, x, std::chars_format::scientific, 6).ptr;
    }
    *end++ = ' ';
    *end++ = '\r';
    *end++ = '\n';
    return static_cast<std::size_t>(end - out);
}

void reportFile(const char* what, const char* fileName) {
    DiagnosticStream::write(std::string("DumpASCII(...) error: cannot ") + what + " file " +
                            fileName + ". \n");
}

} // namespace

WSeries::WSeries() : length(0), data(nullptr) {}

WSeries::WSeries(int n) : length(n > 0 ? n : 1), data(allocateZeroed(length)) {}

WSeries::~WSeries() {
    std::free(data);
}

int WSeries::resize(int n) {
    const int newLength = n > 0 ? n : 0;
    double* fresh = allocateZeroed(newLength);
    std::free(data);
    data = fresh;
    length = newLength;
    return n;
}

void WSeries::ReadASCII(const char* fileName) {
    TextModeReader file(fileName);
    NumberScanner scanner(file);
    for (int i = 0; i < length && scanner.extract(data[i]); ++i) {
    }
}

void WSeries::DumpASCII(const char* fileName, int mode) {
    const int count = length;
    TextModeWriter file(fileName,
                        mode == 1 ? TextModeWriter::Mode::Append : TextModeWriter::Mode::Replace);
    if (!file.isOpen()) {
        reportFile("open", fileName);
        return;
    }
    // Formatted straight into the writer's buffer.
    for (int i = 0; i < count; ++i)
        file.commit(formatSample(data[i], file.room(longestLine)));
    if (!file.finish())
        reportFile("write", fileName);
}
