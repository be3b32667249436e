#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace wshrink {

// A fixed set of threads that run the parts of one piece of work at a time: run(count, task)
// calls task(0) .. task(count - 1), each once, on the pool's helpers and the calling thread, and
// returns when every call has returned. Which thread runs which part is not fixed, so a task's
// result must not depend on it (the transforms give each part its own outputs and buffers).
//
// A pool of one thread starts no helper and runs the parts in order on the caller. Where the
// system refuses a thread, the pool keeps the helpers it has (at least the caller). The first
// exception a part throws is rethrown by run() once every part has finished; the other parts
// still run. run() may not be called from within a task, nor from two threads at once.
class WorkerPool {
public:
    // threads >= 1; values below are taken as 1.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The threads that run parts: the helpers and the caller.
    int threads() const { return static_cast<int>(helpers.size()) + 1; }
    void run(int count, const std::function<void(int)>& task);

    // The processor's hardware threads, at least 1: the default thread count.
    static int hardwareThreads();

private:
    void serve();
    // Takes parts until none is left; returns when this thread took none more.
    void takeParts(std::unique_lock<std::mutex>& lock);

    std::vector<std::thread> helpers;
    std::mutex mutex;
    std::condition_variable workArrived;
    std::condition_variable workDone;
    const std::function<void(int)>* current = nullptr;
    int partCount = 0;
    int nextPart = 0;
    int running = 0; // parts taken and not yet returned
    long long generation = 0;
    bool stopping = false;
    std::exception_ptr failure;
};

} // namespace wshrink
