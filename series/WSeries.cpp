/*
 * Keeps a zero-filled array of doubles and its count in step, and moves the samples to and from
 * text files. Loading fills the existing array without resizing it. Saving passes the array
 * through a line formatter into a writer.
 */
#include "series/WSeries.h"

#include "platform/DiagnosticStream.h"
#include "platform/TextModeReader.h"
#include "platform/TextModeWriter.h"
#include "series/NumberScanner.h"
#include "series/SampleLines.h"

#include <cstdlib>
#include <new>
#include <string>

namespace wshrink {

namespace {

// calloc hands out zeroed pages lazily, so a large series costs nothing until it is written.
double* allocateZeroed(int n) {
    // At least one element is requested, since calloc may return null for zero bytes, which would
    // look like exhaustion.
    void* p = std::calloc(n > 0 ? static_cast<std::size_t>(n) : 1, sizeof(double));
    if (!p)
        throw std::bad_alloc();
    return static_cast<double*>(p);
}

void reportFile(const char* what, const char* fileName) {
    DiagnosticStream::write(std::string("DumpASCII(...) error: cannot ") + what + " file " +
                            fileName + ". \n");
}

} // namespace

WSeries::WSeries() : length(0), data(nullptr) {}

// length is declared before data, so it is already set when it sizes the array.
WSeries::WSeries(int n) : length(n > 0 ? n : 1), data(allocateZeroed(length)) {}

WSeries::~WSeries() {
    std::free(data);
}

int WSeries::resize(int n) {
    const int newLength = n > 0 ? n : 0;
    // Allocating before freeing keeps the old array and length intact if this throws.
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
    SampleLines::write(data, count, file);
    if (!file.finish())
        reportFile("write", fileName);
}

} // namespace wshrink
