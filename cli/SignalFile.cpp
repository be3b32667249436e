#include "cli/SignalFile.h"

#include "cli/CliError.h"
#include "cli/TemporaryFile.h"
#include "platform/TextModeReader.h"
#include "series/NumberScanner.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The text-mode reader takes an unreadable file for an empty one, so the reason is found here.
// Non-blocking, so that a named pipe is not waited for twice.
void checkReadable(const char* path, const std::string& name) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK);
    int error = fd < 0 ? errno : 0;
    struct stat status;
    if (fd >= 0 && fstat(fd, &status) == 0 && S_ISDIR(status.st_mode))
        error = EISDIR;
    if (fd >= 0)
        close(fd);
    if (error != 0)
        throw CliError(CliError::inputOutput,
                       "cannot read " + SignalFile::describe(name) + ": " + std::strerror(error));
}

std::vector<double> readNumbers(const char* path, std::size_t limit) {
    TextModeReader file(path);
    NumberScanner scanner(file);
    std::vector<double> numbers;
    double value = 0.0;
    while (numbers.size() < limit && scanner.extract(value))
        numbers.push_back(value);
    return numbers;
}

std::unique_ptr<WSeries> readFile(const char* path, const std::string& name,
                                  std::optional<int> samples) {
    checkReadable(path, name);
    // A series counts its samples in an int, and one of fewer than 1 samples gets 1.
    const int limit = samples ? std::max(*samples, 1) : INT_MAX;
    const std::vector<double> numbers = readNumbers(path, static_cast<std::size_t>(limit));
    if (numbers.empty())
        throw CliError(CliError::inputOutput, SignalFile::describe(name) + " holds no number");
    auto series = std::make_unique<WSeries>(samples ? *samples : static_cast<int>(numbers.size()));
    std::copy(numbers.begin(), numbers.end(), series->data);
    return series;
}

} // namespace

std::string SignalFile::describe(const std::string& name) {
    return name == "-" ? "standard input" : "'" + name + "'";
}

std::unique_ptr<WSeries> SignalFile::read(const std::string& name, std::optional<int> samples) {
    if (name != "-")
        return readFile(name.c_str(), name, samples);
    // Standard input is read through a copy (see TemporaryFile for why).
    const TemporaryFile copy;
    if (!copy.fillFrom(stdin))
        throw CliError(CliError::inputOutput, "cannot read standard input");
    return readFile(copy.path(), name, samples);
}
