/*
 * Shares the rows out in chunks between helper threads and the calling thread. Diagnostics and
 * exceptions go into one slot per chunk, so no lock is needed, and both are read only after every
 * helper has been joined.
 */
#include "python/RowWorkers.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

EngineDiagnostics runRows(long long rows, int threads,
                          const std::function<void(long long, long long)>& task) {
    // Zero rows still make one chunk, which keeps the divisor below above zero.
    const long long chunks = std::clamp<long long>(threads, 1, std::max(rows, 1LL));
    std::vector<EngineDiagnostics> diagnostics(static_cast<std::size_t>(chunks));
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(chunks));
    const auto runChunk = [&](long long c) {
        try {
            const EngineDiagnostics::Capture capture(diagnostics[static_cast<std::size_t>(c)]);
            // Neighbouring chunks compute their common bound alike, so no row is lost or doubled:
            // 10 rows in 3 chunks give 0..3, 3..6 and 6..10.
            task(rows * c / chunks, rows * (c + 1) / chunks);
        } catch (...) {
            failures[static_cast<std::size_t>(c)] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    for (long long c = 1; c < chunks; ++c) {
        // Where the system has no thread to spare, the chunk runs here.
        try {
            helpers.emplace_back(runChunk, c);
        } catch (const std::system_error&) {
            runChunk(c);
        }
    }
    runChunk(0);
    for (std::thread& helper : helpers)
        helper.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    EngineDiagnostics merged;
    for (const EngineDiagnostics& d : diagnostics)
        merged.merge(d);
    return merged;
}
