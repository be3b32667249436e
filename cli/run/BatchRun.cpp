#include "cli/run/BatchRun.h"

#include "cli/output/CondensedDiagnostics.h"
#include "cli/output/ProgressBar.h"
#include "cli/run/ChannelOperation.h"
#include "cli/run/FileRun.h"
#include "io/CliError.h"
#include "io/FileName.h"
#include "io/FlushGroup.h"
#include "io/SignalFile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <malloc.h>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

using namespace wshrink;

namespace {

struct Task {
    std::string input;
    std::string target;
    std::string refusal; // why the file is not run, as far as the list tells; empty when it is
};

std::vector<Task> tasksOf(const CliOptions& options, const std::string& directory) {
    std::vector<Task> tasks;
    std::map<std::string, std::string> firstFor; // target -> the input that writes it
    for (const std::string& input : options.inputs) {
        Task& task =
            tasks.emplace_back(Task{input, directory + "/" + FileName::withoutFolders(input), ""});
        const auto [taken, fresh] = firstFor.emplace(task.target, input);
        if (!fresh)
            task.refusal = FileName::quoted(input) + " would be written to " +
                           FileName::quoted(task.target) + " as " +
                           FileName::quoted(taken->second) + " is";
    }
    return tasks;
}

// The inputs by the file each is (device and inode), for a target that may be one of them under
// another name. Built on first use: only a target with other hard links or reached through a link
// can be, and statting every input would hold up the start of a large batch.
class InputsByFile {
public:
    explicit InputsByFile(const std::vector<Task>& tasks) : tasks(tasks) {}

    // The input that the file `target` describes is, or null.
    const std::string* inputAt(const struct stat& target) {
        std::call_once(built, [&] {
            for (const Task& task : tasks)
                if (struct stat status; stat(task.input.c_str(), &status) == 0)
                    inputs.emplace(std::pair(status.st_dev, status.st_ino), task.input);
        });
        const auto found = inputs.find(std::pair(target.st_dev, target.st_ino));
        return found == inputs.end() ? nullptr : &found->second;
    }

private:
    const std::vector<Task>& tasks;
    std::once_flag built;
    std::map<std::pair<dev_t, ino_t>, std::string> inputs;
};

// Asked on the worker's thread: telling whether two names lead to one file takes a walk through
// both paths, which would hold up the start of every file if done for all of them beforehand.
// A target that is no regular file (a named pipe would hold the batch up until some reader came)
// or that is another input under another name (written in place, that input would be lost) is
// refused.
std::string refusalOf(const Task& task, InputsByFile& inputs) {
    if (!task.refusal.empty())
        return task.refusal;
    const std::string input = FileName::quoted(task.input), target = FileName::quoted(task.target);
    if (FileName::same(task.input, task.target))
        return input + " would replace itself; choose another -o DIR";
    struct stat status, link;
    if (stat(task.target.c_str(), &status) != 0)
        return {};
    if (!S_ISREG(status.st_mode))
        return input + " would be written to " + target +
               ", which is no regular file (a batch writes only regular files)";
    const bool linked = lstat(task.target.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    if (status.st_nlink > 1 || linked)
        if (const std::string* other = inputs.inputAt(status))
            return input + " would be written to " + target + ", which is the input " +
                   FileName::quoted(*other) + " under another name; choose another -o DIR";
    return {};
}

// What the workers share with the thread that draws the progress.
class Progress {
public:
    Progress(long long total, bool quiet) : total(total), quiet(quiet), bar(stderr, !quiet) {}

    // A warning, left out under --quiet.
    void warn(const std::string& message) {
        if (!quiet)
            report(message);
    }
    void report(const std::string& message) {
        const std::lock_guard lock(printing);
        bar.clear();
        std::fprintf(stderr, "wshrink-cli: %s\n", FileName::printable(message).c_str());
        std::fflush(stderr);
    }
    // A file that failed after it was counted as done: its result could not take its place.
    void failedLater(const std::string& message) {
        report(message);
        ++failed;
    }
    void finished(long long fileSamples, bool ok) {
        samples += fileSamples;
        failed += ok ? 0 : 1;
        if (++done == total) {
            // Under the lock, so that follow() cannot miss it between its check and its wait.
            const std::lock_guard lock(printing);
            wake.notify_all();
        }
    }
    // Draws the line at least once and then every 200 ms until every file is done.
    void follow() {
        const auto start = std::chrono::steady_clock::now();
        std::unique_lock lock(printing);
        do {
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            bar.draw(done, total, samples, seconds);
        } while (
            !wake.wait_for(lock, std::chrono::milliseconds(200), [&] { return done == total; }));
        bar.clear();
    }
    bool anyFailed() const { return failed > 0; }

private:
    const long long total;
    const bool quiet;
    ProgressBar bar;
    std::mutex printing;
    std::condition_variable wake;
    std::atomic<long long> done = 0, samples = 0, failed = 0;
};

// Each file has options of its own, so that the messages of the channel operation name it.
void runTask(const Task& task, const CliOptions& options, InputsByFile& inputs, Progress& progress,
             FlushGroup& group) {
    const std::string name = SignalFile::describe(task.input);
    try {
        if (const std::string refusal = refusalOf(task, inputs); !refusal.empty())
            throw CliError(CliError::inputOutput, refusal);
        CliOptions own = options;
        own.input = task.input;
        FileRun::Outcome outcome;
        {
            // The engine's warnings, which say nothing of the file they are about, name it.
            const CondensedDiagnostics diagnostics([&](std::string_view text) {
                for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
                    end = std::min(text.find('\n', start), text.size());
                    progress.warn(name + ": " + std::string(text.substr(start, end - start)));
                }
            });
            outcome = FileRun::run(task.input, task.target, own, channelOperationFor(own), &group);
        }
        for (const std::string& warning : outcome.warnings)
            progress.warn(warning);
        progress.finished(outcome.samples, true);
    } catch (const CliError& error) {
        progress.report(error.what());
        progress.finished(0, false);
    } catch (const std::bad_alloc&) {
        progress.report(name + ": not enough memory");
        progress.finished(0, false);
    } catch (const std::exception& error) {
        progress.report(name + ": " + error.what());
        progress.finished(0, false);
    }
}

// Each file takes and gives back buffers of the same few sizes on every thread. Left to its
// defaults, the allocator maps the larger ones afresh and hands freed memory back to the system,
// so that every file faults its pages in again and every return stops all the threads' processors
// to flush their address translations; kept, the memory is reused from file to file. Each
// thread's own heap then grows in steps of 16 MiB, not of what one request lacks: every growth
// holds up the page faults of all the threads, which the first file on each thread takes most of.
void keepFreedMemory() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_TOP_PAD, 16 << 20);
}

} // namespace

int BatchRun::run(const CliOptions& options) {
    keepFreedMemory();
    const std::vector<Task> tasks = tasksOf(options, *options.output);
    // What each file's run copies: without the list of every input, a thousand strings a file.
    CliOptions perFile = options;
    perFile.inputs.clear();
    // The files share the cores: -j of them at once, one thread each.
    perFile.threads = 1;
    Progress progress(static_cast<long long>(tasks.size()), options.quiet);
    InputsByFile inputs(tasks);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t workers = std::min<std::size_t>(
        options.jobs > 0 ? static_cast<unsigned>(options.jobs) : cores, tasks.size());
    std::atomic<std::size_t> next = 0;
    FlushGroup group([&](const std::string& message) { progress.failedLater(message); });
    {
        std::vector<std::jthread> pool;
        for (std::size_t w = 0; w < workers; ++w)
            pool.emplace_back([&] {
                for (std::size_t i; (i = next++) < tasks.size();)
                    runTask(tasks[i], perFile, inputs, progress, group);
            });
        progress.follow();
    }
    group.finish();
    return progress.anyFailed() ? CliError::inputOutput : 0;
}
