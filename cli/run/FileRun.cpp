#include "cli/run/FileRun.h"

#include "cli/input/InputCopy.h"
#include "io/AudioFile.h"
#include "io/BufferedOutput.h"
#include "io/CellText.h"
#include "io/CliError.h"
#include "io/FileHead.h"
#include "io/FileName.h"
#include "io/OutputFile.h"
#include "io/SampleFileCheck.h"
#include "io/SignalFile.h"
#include "io/TableFile.h"
#include "io/TableLayout.h"
#include "series/SampleLines.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Series = std::vector<std::unique_ptr<WSeries>>;

// Enough lines to see a table's shape, few enough to cost nothing.
constexpr std::size_t sampleLines = 100;

bool endsWith(const std::string& path, const char* suffix) {
    const std::string_view end(suffix);
    if (path.size() < end.size())
        return false;
    return std::equal(
        end.begin(), end.end(), path.end() - static_cast<long>(end.size()),
        [](char wanted, char c) { return wanted == std::tolower(static_cast<unsigned char>(c)); });
}

char suggestedDelimiter(const std::string& path) {
    return endsWith(path, ".csv") ? ',' : endsWith(path, ".tsv") ? '\t' : CellText::whole;
}

bool hasAudioName(const std::string& path) {
    return endsWith(path, ".wav") || endsWith(path, ".flac") || endsWith(path, ".ogg") ||
           endsWith(path, ".oga");
}

bool hasTableOption(const CliOptions& options) {
    return options.delimiter || options.header || !options.columns.empty() || options.interpolate;
}

TableLayout::Request requestOf(const CliOptions& options) {
    return {options.delimiter, options.header};
}

// Each source is released as soon as its result is there.
Series applyToEach(Series sources, const ChannelOperation& operation) {
    Series results;
    for (std::unique_ptr<WSeries>& source : sources) {
        auto result = std::make_unique<WSeries>(source->length);
        operation(*source, *result);
        source.reset();
        results.push_back(std::move(result));
    }
    return results;
}

long long sampleCount(const Series& series) {
    long long count = 0;
    for (const auto& s : series)
        count += s->length;
    return count;
}

bool isRegularFile(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// A table is read more than once, so one that arrives through a pipe is read from a copy; and so
// is one written onto itself (or onto another name of it), which its writer reads as it writes:
// a target written in place is emptied first.
FileRun::Outcome runTable(const std::string& given, const std::string& name,
                          const std::optional<std::string>& target, const CliOptions& options,
                          const ChannelOperation& operation) {
    std::optional<InputCopy> copy;
    if (!isRegularFile(given) || (target && FileName::same(given, *target))) {
        const int fd = open(given.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            throw CliError(CliError::inputOutput,
                           "cannot read " + name + ": " + std::strerror(errno));
        try {
            copy.emplace("", fd, name);
        } catch (...) {
            close(fd);
            throw;
        }
        close(fd);
    }
    const std::string path = copy ? copy->path() : given;
    const TableLayout layout = TableLayout::assume(FileHead::ofFile(path).lines(sampleLines),
                                                   requestOf(options), suggestedDelimiter(given));
    TableFile table(path, name, layout, {options.columns, options.interpolate});
    const Series results = applyToEach(table.takeChannels(), operation);
    const Precision precision = options.precision.value_or(Precision::shortest());
    OutputFile::save(target, [&](int fd) {
        BufferedOutput out(fd);
        table.write(results, precision, out);
        return out.finish();
    });
    return {sampleCount(results), {}};
}

FileRun::Outcome runAudio(const std::string& path, const std::string& name,
                          const std::optional<std::string>& target,
                          const ChannelOperation& operation) {
    if (!target)
        throw CliError(CliError::usage, name + " is a sound file: its result needs -o FILE");
    AudioFile audio(path, name);
    const Series results = applyToEach(audio.takeChannels(), operation);
    long long clipped = 0;
    OutputFile::save(target, [&](int fd) {
        clipped = audio.write(results, fd);
        return clipped >= 0;
    });
    if (clipped == 0)
        return {sampleCount(results), {}};
    return {sampleCount(results),
            {name + ": " + std::to_string(clipped) + " samples clipped to full scale"}};
}

// A file of no settled format is read as a sample file only when it is no table; text that stops
// the reading early is then worth a warning.
FileRun::Outcome runSamples(const std::string& path, const std::string& name,
                            const std::optional<std::string>& target, const CliOptions& options,
                            const ChannelOperation& operation) {
    const std::unique_ptr<WSeries> source =
        SignalFile::read(path, options.samples, FileRun::bytesPerSample(options));
    WSeries result(source->length);
    operation(*source, result);
    FileRun::saveSamples(result, target, options.precision);
    const bool guessed = options.format == CliOptions::Format::automatic && !options.samples;
    return {result.length, FileRun::sampleFileWarnings(path, name, guessed)};
}

} // namespace

CliOptions::Format FileRun::formatOf(const std::string& name, const FileHead* head,
                                     const CliOptions& options) {
    using Format = CliOptions::Format;
    if (options.format != Format::automatic)
        return options.format;
    if (options.samples)
        return Format::samples;
    if (hasTableOption(options) || suggestedDelimiter(name))
        return Format::table;
    if (hasAudioName(name) || (head && AudioFile::looksLikeAudio(head->bytes())))
        return Format::audio;
    if (head && TableLayout::detect(head->lines(sampleLines), requestOf(options)))
        return Format::table;
    return Format::samples;
}

CliOptions::Format FileRun::formatOf(const std::string& path, const CliOptions& options) {
    // A pipe would lose to a look what its reader needs.
    if (!isRegularFile(path))
        return formatOf(path, nullptr, options);
    const FileHead head = FileHead::ofFile(path);
    return formatOf(path, &head, options);
}

FileRun::Outcome FileRun::run(const std::string& path, const std::string& name,
                              const std::optional<std::string>& target, const CliOptions& options,
                              const ChannelOperation& operation) {
    switch (formatOf(path, options)) {
    case CliOptions::Format::table:
        return runTable(path, name, target, options, operation);
    case CliOptions::Format::audio:
        return runAudio(path, name, target, operation);
    default:
        return runSamples(path, name, target, options, operation);
    }
}

void FileRun::saveSamples(const WSeries& series, const std::optional<std::string>& target,
                          const std::optional<Precision>& precision) {
    OutputFile::save(target, [&](int fd) {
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
    });
}

double FileRun::bytesPerSample(const CliOptions& options) {
    return sizeof(double) + peakBytesPerSample(options);
}

std::vector<std::string> FileRun::sampleFileWarnings(const std::string& path,
                                                     const std::string& name, bool guessed) {
    std::vector<std::string> warnings;
    if (path == "-")
        return warnings;
    for (auto warning : {SampleFileCheck::lineEndWarningFor(path, name),
                         guessed ? SampleFileCheck::warningFor(path, name) : std::nullopt})
        if (warning)
            warnings.push_back(std::move(*warning));
    return warnings;
}
