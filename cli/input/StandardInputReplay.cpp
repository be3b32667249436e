#include "cli/input/StandardInputReplay.h"

#include "io/CliError.h"
#include "io/DescriptorIo.h"

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// A reader that stops early closes its end: the write then fails (EPIPE) instead of raising
// SIGPIPE, which this thread blocks, and the thread ends.
void replay(const std::string& head, int original, int pipeEnd) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    if (DescriptorIo::writeAll(pipeEnd, head))
        DescriptorIo::copyAll(original, pipeEnd);
    close(pipeEnd);
    close(original);
}

} // namespace

void StandardInputReplay::start(std::string head) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw CliError(CliError::inputOutput, "cannot read standard input: no pipe");
    const int original = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (original < 0 || dup2(ends[0], STDIN_FILENO) < 0)
        throw CliError(CliError::inputOutput, "cannot read standard input");
    close(ends[0]);
    try {
        // Detached: a reader that stopped early must not wait for the rest of a slow input.
        std::thread(replay, std::move(head), original, ends[1]).detach();
    } catch (const std::system_error&) {
        throw CliError(CliError::inputOutput, "cannot read standard input: no thread");
    }
}
