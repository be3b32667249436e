/*
 * Points the base's data and length straight at the caller's array, so the engine works on that
 * memory itself, and detaches both before the base is destroyed.
 */
#include "python/BorrowedSeries.h"

#include <stdexcept>
#include <string>

using namespace wshrink;

BorrowedSeries::BorrowedSeries(double* samples, int count) {
    data = samples;
    length = count;
}

BorrowedSeries::~BorrowedSeries() {
    // The base destructor frees data: it is not ours.
    data = nullptr;
    length = 0;
}

int BorrowedSeries::resize(int n) {
    throw std::logic_error("a borrowed series of " + std::to_string(length) +
                           " samples cannot be resized to " + std::to_string(n));
}
