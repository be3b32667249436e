/*
 * Stands in for the C allocation functions and forwards each call to glibc, keeping two atomic
 * totals on the way. New blocks add to the bytes held and may raise the peak; blocks given up are
 * subtracted before glibc gets them back.
 */
#include "bench/AllocationCounter.h"

#include <atomic>
#include <malloc.h>

// glibc's own allocator, which the replacements below forward to.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> most{0};

void* counted(void* p) {
    if (p) {
        const std::size_t now = held += malloc_usable_size(p);
        std::size_t seen = most.load();
        // A failed exchange reloads seen, so the loop ends once this total is stored or another
        // thread has stored one at least as high.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
    }
    return p;
}

void released(void* p) {
    if (p)
        held -= malloc_usable_size(p);
}

} // namespace

extern "C" {

void* malloc(std::size_t size) {
    return counted(__libc_malloc(size));
}

void* calloc(std::size_t count, std::size_t size) {
    return counted(__libc_calloc(count, size));
}

void* realloc(void* p, std::size_t size) {
    // Must come first: glibc may free p while resizing, and its size could then no longer be read.
    released(p);
    return counted(__libc_realloc(p, size));
}

void free(void* p) {
    released(p);
    __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t size) {
    return counted(__libc_memalign(alignment, size));
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return counted(__libc_memalign(alignment, size));
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    void* p = counted(__libc_memalign(alignment, size));
    if (!p)
        return 12; // ENOMEM
    *out = p;
    return 0;
}
}

std::size_t AllocationCounter::current() {
    return held.load();
}

std::size_t AllocationCounter::peak() {
    return most.load();
}

void AllocationCounter::resetPeak() {
    // Starting from the bytes held, not zero, keeps the peak from reading below them before the
    // next allocation.
    most = held.load();
}
