#include "io/SignalFile.h"

#include "io/BufferedOutput.h"
#include "io/CliError.h"
#include "io/FileName.h"
#include "platform/AvailableMemory.h"
#include "platform/TextModeReader.h"
#include "series/NumberScanner.h"
#include "series/SampleLines.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace wshrink;

namespace {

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

// The input as a C stream of its own, which leaves the input's descriptor open.
class InputStream {
public:
    explicit InputStream(const InputFile& file) {
        file.rewind();
        const int fd = fcntl(file.descriptor(), F_DUPFD_CLOEXEC, 0);
        if (fd < 0 || !(stream = fdopen(fd, "rb"))) {
            const int error = errno;
            if (fd >= 0)
                close(fd);
            throw CliError::cannotRead(file.name(), error);
        }
    }
    ~InputStream() { std::fclose(stream); }
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;

    std::FILE* get() const { return stream; }

private:
    std::FILE* stream = nullptr;
};

struct Numbers {
    std::vector<double> values;
    bool stoppedAtText = false;
};

Numbers readNumbers(const InputFile& input, std::size_t limit, double bytesPerSample) {
    const InputStream stream(input);
    TextModeReader file(stream.get());
    NumberScanner scanner(file);
    Numbers numbers;
    std::vector<double>& values = numbers.values;
    double value = 0.0;
    while (values.size() < limit && scanner.extract(value)) {
        if (!std::isfinite(value))
            throw CliError(CliError::inputOutput, input.name() + ": number " +
                                                      std::to_string(values.size() + 1) +
                                                      " lies beyond the range of a double");
        if (values.size() == values.capacity())
            grow(values, bytesPerSample);
        values.push_back(value);
    }
    if (file.error() != 0)
        throw CliError::cannotRead(input.name(), file.error());
    // The scanner stops on the byte it cannot take, or at the end of the data.
    numbers.stoppedAtText = values.size() < limit && file.peek() >= 0;
    return numbers;
}

} // namespace

bool SignalFile::write(const WSeries& series, const std::optional<Precision>& precision, int fd) {
    BufferedOutput out(fd);
    for (int i = 0; i < series.length; ++i) {
        const double x = series.data[i];
        if (!precision) {
            out.commit(SampleLines::format(x, out.room(SampleLines::longest)));
            continue;
        }
        out.commit(precision->format(x, out.room(Precision::longest)));
        out.write("\n");
    }
    return out.finish();
}

std::string SignalFile::describe(const std::string& name) {
    return name == "-" ? "standard input" : FileName::quoted(name);
}

SignalFile::Reading SignalFile::read(const InputFile& file, std::optional<int> samples,
                                     double bytesPerSample) {
    // A series counts its samples in an int, and one of fewer than 1 samples gets 1.
    const int limit = samples ? std::max(*samples, 1) : INT_MAX;
    if (samples)
        checkMemory(limit, bytesPerSample);
    const Numbers numbers = readNumbers(file, static_cast<std::size_t>(limit), bytesPerSample);
    if (numbers.values.empty())
        throw CliError(CliError::inputOutput, file.name() + " holds no number");
    auto series =
        std::make_unique<WSeries>(samples ? *samples : static_cast<int>(numbers.values.size()));
    std::copy(numbers.values.begin(), numbers.values.end(), series->data);
    return {std::move(series), numbers.stoppedAtText};
}

bool SignalFile::holdsLoneCarriageReturn(std::string_view bytes) {
    const std::string_view data = bytes.substr(0, bytes.find('\x1a')); // Ctrl-Z ends the data
    for (std::size_t at = data.find('\r'); at != std::string_view::npos && at + 1 < data.size();
         at = data.find('\r', at + 1))
        if (data[at + 1] != '\n' && data[at + 1] != '\r')
            return true;
    return false;
}
