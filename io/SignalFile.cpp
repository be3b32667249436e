#include "io/SignalFile.h"

#include "io/CliError.h"
#include "io/FileName.h"
#include "platform/AvailableMemory.h"
#include "platform/TextModeReader.h"
#include "series/NumberScanner.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

CliError unreadable(const std::string& name, int error) {
    return CliError(CliError::inputOutput,
                    "cannot read " + SignalFile::describe(name) + ": " + std::strerror(error));
}

void checkMemory(long long samples, double bytesPerSample) {
    if (const auto message = AvailableMemory::shortfall(samples, bytesPerSample))
        throw CliError(CliError::inputOutput, *message);
}

// Doubles the room for numbers. Only a growth past smallRoom asks how much memory is left:
// reading that figure costs more than a small file's numbers, and the check is there for counts
// that the machine cannot hold.
void grow(std::vector<double>& numbers, double bytesPerSample) {
    constexpr double smallRoom = 64.0 * 1024 * 1024;
    const std::size_t room = std::max<std::size_t>(2 * numbers.capacity(), 4096);
    if (static_cast<double>(room) * bytesPerSample > smallRoom)
        checkMemory(static_cast<long long>(room), bytesPerSample);
    numbers.reserve(room);
}

// A stream that the reader leaves open: standard input as it is, a named file opened once here,
// so that what is checked is what is read.
class InputStream {
public:
    explicit InputStream(const std::string& name) : name(name) {
        if (name == "-") {
            stream = stdin;
        } else {
            const int fd = open(name.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
            if (fd < 0 || !(stream = fdopen(fd, "rb"))) {
                const int error = errno;
                if (fd >= 0)
                    close(fd);
                throw unreadable(name, error);
            }
        }
        struct stat status;
        if (fstat(fileno(stream), &status) != 0)
            throw unreadable(name, errno);
        if (S_ISDIR(status.st_mode))
            throw unreadable(name, EISDIR);
    }
    ~InputStream() {
        if (stream != stdin)
            std::fclose(stream);
    }
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;

    std::FILE* get() const { return stream; }

private:
    std::string name;
    std::FILE* stream = nullptr;
};

std::vector<double> readNumbers(const std::string& name, std::size_t limit, double bytesPerSample) {
    const InputStream input(name);
    TextModeReader file(input.get());
    NumberScanner scanner(file);
    std::vector<double> numbers;
    double value = 0.0;
    while (numbers.size() < limit && scanner.extract(value)) {
        if (!std::isfinite(value))
            throw CliError(CliError::inputOutput, SignalFile::describe(name) + ": number " +
                                                      std::to_string(numbers.size() + 1) +
                                                      " lies beyond the range of a double");
        if (numbers.size() == numbers.capacity())
            grow(numbers, bytesPerSample);
        numbers.push_back(value);
    }
    if (file.error() != 0)
        throw unreadable(name, file.error());
    return numbers;
}

} // namespace

std::string SignalFile::describe(const std::string& name) {
    return name == "-" ? "standard input" : FileName::quoted(name);
}

std::unique_ptr<WSeries> SignalFile::read(const std::string& name, std::optional<int> samples,
                                          double bytesPerSample) {
    // A series counts its samples in an int, and one of fewer than 1 samples gets 1.
    const int limit = samples ? std::max(*samples, 1) : INT_MAX;
    if (samples)
        checkMemory(limit, bytesPerSample);
    const std::vector<double> numbers =
        readNumbers(name, static_cast<std::size_t>(limit), bytesPerSample);
    if (numbers.empty())
        throw CliError(CliError::inputOutput, describe(name) + " holds no number");
    auto series = std::make_unique<WSeries>(samples ? *samples : static_cast<int>(numbers.size()));
    std::copy(numbers.begin(), numbers.end(), series->data);
    return series;
}
