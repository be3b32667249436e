/*
 * Hands out the part numbers of one job under a single mutex, to helpers and caller alike, and
 * releases that mutex only around the task itself. A job is announced by raising generation, which
 * a helper compares with the last value it saw. The caller takes parts too, then waits for those
 * still running.
 */
#include "parallel/WorkerPool.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace wshrink {

WorkerPool::WorkerPool(int threads) {
    for (int k = 1; k < threads; ++k) {
        try {
            helpers.emplace_back([this] { serve(); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    workArrived.notify_all();
    for (std::thread& helper : helpers)
        helper.join();
}

int WorkerPool::hardwareThreads() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void WorkerPool::run(int count, const std::function<void(int)>& task) {
    if (count <= 0)
        return;
    std::unique_lock<std::mutex> lock(mutex);
    current = &task;
    partCount = count;
    nextPart = 0;
    failure = nullptr;
    // Raised under the lock, so a helper that was not waiting when the notification went out still
    // finds the job.
    ++generation;
    if (count > 1)
        workArrived.notify_all();
    takeParts(lock);
    // Helpers may still be calling through current, which points at the caller's task, so run()
    // must not return before they finish.
    workDone.wait(lock, [this] { return nextPart == partCount && running == 0; });
    current = nullptr;
    if (failure)
        std::rethrow_exception(std::exchange(failure, nullptr));
}

void WorkerPool::takeParts(std::unique_lock<std::mutex>& lock) {
    // A helper that wakes after the job has ended finds no part left and never touches current, by
    // then null.
    while (nextPart < partCount) {
        const int part = nextPart++;
        ++running;
        lock.unlock();
        std::exception_ptr thrown;
        try {
            (*current)(part);
        } catch (...) {
            thrown = std::current_exception();
        }
        lock.lock();
        --running;
        if (thrown && !failure)
            failure = thrown;
    }
    if (running == 0)
        workDone.notify_all();
}

void WorkerPool::serve() {
    std::unique_lock<std::mutex> lock(mutex);
    long long seen = 0;
    for (;;) {
        workArrived.wait(lock, [&] { return stopping || generation != seen; });
        if (stopping)
            return;
        seen = generation;
        takeParts(lock);
    }
}

} // namespace wshrink
