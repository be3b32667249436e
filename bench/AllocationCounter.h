#pragma once

#include <cstddef>

// Counts the bytes that the process holds from malloc and its relatives (C++'s operator new goes
// through malloc), by replacing them for the whole program it is linked into.
class AllocationCounter {
public:
    static std::size_t current();
    // The most held at once since the last resetPeak().
    static std::size_t peak();
    static void resetPeak();
};
