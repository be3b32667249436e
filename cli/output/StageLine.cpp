/*
 * A thread of its own redraws the line while the caller changes the stage or prints. They share
 * stage, drawn and done, and take turns at the stream, under one lock. The destructor ends the
 * thread before it erases the line.
 */
#include "cli/output/StageLine.h"

#include "cli/output/ProgressBar.h"

#include <chrono>

StageLine::StageLine(std::FILE* out, bool shown, std::string name)
    : out(out), name(std::move(name)) {
    if (shown && ProgressBar::drawsOn(out))
        drawer = std::thread([this] { follow(); });
}

StageLine::~StageLine() {
    if (!drawer.joinable())
        return;
    {
        // Under the lock, so that follow() cannot miss the wake-up between checking done and
        // waiting.
        const std::lock_guard guard(lock);
        done = true;
    }
    wake.notify_all();
    drawer.join();
    erase();
}

void StageLine::set(std::string now) {
    const std::lock_guard guard(lock);
    stage = std::move(now);
}

void StageLine::print(const std::string& text) {
    const std::lock_guard guard(lock);
    erase();
    std::fputs(text.c_str(), out);
    std::fflush(out);
}

// Under the lock.
void StageLine::erase() {
    if (!drawn)
        return;
    std::fputs("\r\x1b[K", out);
    std::fflush(out);
    drawn = false;
}

void StageLine::follow() {
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock guard(lock);
    // Waiting releases the lock, which lets set() and print() in; a run that ends within the
    // second draws nothing.
    if (wake.wait_for(guard, std::chrono::seconds(1), [&] { return done; }))
        return;
    do {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count();
        std::fprintf(out, "\r%s: %s, %lld s\x1b[K", name.c_str(), stage.c_str(),
                     static_cast<long long>(seconds));
        std::fflush(out);
        drawn = true;
    } while (!wake.wait_for(guard, std::chrono::milliseconds(200), [&] { return done; }));
}
