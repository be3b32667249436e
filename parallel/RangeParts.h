#pragma once

#include "parallel/WorkerPool.h"

#include <algorithm>
#include <cstddef>

namespace wshrink {

// Splitting [0, size) into contiguous parts of at least leastPart items, one per thread of the
// pool at most: part k is [size k / parts, size (k + 1) / parts). Without a pool, or with too few
// items, there is one part. The split depends only on the sizes and the pool's thread count, so
// a task that writes only its own part's outputs gives the same bits on any number of threads.
namespace RangeParts {

inline std::size_t count(const WorkerPool* pool, std::size_t size, std::size_t leastPart) {
    if (!pool)
        return 1;
    return std::clamp<std::size_t>(size / leastPart, 1, static_cast<std::size_t>(pool->threads()));
}

// Calls task(k, first, end) for each of the parts parts (count(...)), on the pool's threads.
template <typename Task>
void run(WorkerPool* pool, std::size_t size, std::size_t parts, const Task& task) {
    const auto part = [&](std::size_t k) { task(k, size * k / parts, size * (k + 1) / parts); };
    if (parts <= 1 || !pool) {
        for (std::size_t k = 0; k < parts; ++k)
            part(k);
        return;
    }
    pool->run(static_cast<int>(parts), [&](int k) { part(static_cast<std::size_t>(k)); });
}

} // namespace RangeParts

} // namespace wshrink
