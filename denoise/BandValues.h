#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace wshrink {

// Storage whose first value starts a 64-byte cache line. The stationary transform's steps read
// their sources at whole-vector offsets from a band's start, so with aligned bands no vector load
// of theirs splits a cache line (AVX-512 loads from the default allocator's 16-byte alignment
// split every one). Throws std::bad_alloc as operator new does.
template <typename T> struct CacheLineAllocator {
    using value_type = T;
    static constexpr std::align_val_t alignment{64};

    CacheLineAllocator() = default;
    template <typename U> explicit CacheLineAllocator(const CacheLineAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), alignment)); }
    void deallocate(T* p, std::size_t n) noexcept {
        ::operator delete(p, n * sizeof(T), alignment);
    }

    friend bool operator==(const CacheLineAllocator&, const CacheLineAllocator&) { return true; }
};

using BandValues = std::vector<double, CacheLineAllocator<double>>;

} // namespace wshrink
