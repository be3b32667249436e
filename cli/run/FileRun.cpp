#include "cli/run/FileRun.h"

#include "cli/input/InputCopy.h"
#include "cli/input/StandardInputReplay.h"
#include "cli/output/CondensedDiagnostics.h"
#include "cli/output/SignalMetrics.h"
#include "cli/output/StageLine.h"
#include "cli/output/StandardOutput.h"
#include "cli/plot/PlotFile.h"
#include "io/AudioFile.h"
#include "io/BufferedOutput.h"
#include "io/CellText.h"
#include "io/CliError.h"
#include "io/FileHead.h"
#include "io/FileName.h"
#include "io/InputFile.h"
#include "io/OutputFile.h"
#include "io/SignalFile.h"
#include "io/TableFile.h"
#include "io/TableLayout.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace wshrink;

namespace {

using Kind = FileFormat::Kind;
using Series = std::vector<std::unique_ptr<WSeries>>;

// Enough lines to see a table's shape, few enough to cost nothing.
constexpr std::size_t sampleLines = 100;
// The reference of -c as read and kept, per sample.
constexpr double bytesPerReferenceSample = 2 * sizeof(double);

bool hasTableOption(const CliOptions& options) {
    return options.delimiter || options.header || !options.columns.empty() || options.interpolate ||
           options.decimalComma;
}

TableLayout::Request requestOf(const CliOptions& options) {
    return {options.delimiter, options.header, options.decimalComma};
}

// Whether options leave open that the input is a table or sound file.
bool mayBeData(const CliOptions& options) {
    return options.format ? *options.format != Kind::samples : !options.samples;
}

// The format an input is read in: the one asked for; else a sample file with -n, a table with a
// table option, a .csv or .tsv name or first lines that form a table, audio with an audio name
// or header, and a sample file otherwise. head holds the input's first bytes, or is null when
// they cannot be looked at (a pipe, which would lose them).
Kind formatOf(const std::string& name, const FileHead* head, const CliOptions& options) {
    if (options.format)
        return *options.format;
    if (options.samples)
        return Kind::samples;
    const auto named = FileFormat::namedBy(name);
    if (hasTableOption(options) || named == FileFormat::Named::table)
        return Kind::table;
    if (named == FileFormat::Named::audio || (head && AudioFile::looksLikeAudio(head->bytes())))
        return Kind::audio;
    if (head && TableLayout::detect(head->lines(sampleLines), requestOf(options)))
        return Kind::table;
    return Kind::samples;
}

// An input opened once, its format decided, and its first bytes when they were looked at.
struct Opened {
    std::unique_ptr<InputFile> file; // where the readers that keep it find it
    Kind format;
    std::optional<FileHead> head;
};

// Standard input is looked at by its first bytes, then given back whole: as a stream to the
// sample reader, or as a copy to the table and sound readers, which read it more than once.
Opened openStandardInput(const std::string& name, const CliOptions& options) {
    auto standardInput = [&] { return std::make_unique<InputFile>(STDIN_FILENO, name, false); };
    if (!mayBeData(options))
        return {standardInput(), Kind::samples, std::nullopt};
    FileHead head = FileHead::ofStream(STDIN_FILENO, name);
    const Kind format = formatOf("-", &head, options);
    if (format != Kind::samples)
        return {std::make_unique<InputFile>(InputCopy::of(head.bytes(), STDIN_FILENO, name)),
                format, std::move(head)};
    StandardInputReplay::start(head.bytes());
    return {standardInput(), format, std::nullopt};
}

// A table is read more than once, so one that arrives through a pipe is read from a copy; and so
// is one written onto itself (or onto another name of it), which its writer reads as it writes: a
// target written in place is emptied first.
Opened open(const std::string& input, const std::optional<std::string>& target,
            const CliOptions& options) {
    const std::string name = SignalFile::describe(input);
    if (input == "-")
        return openStandardInput(name, options);
    auto file = std::make_unique<InputFile>(input, name);
    if (!mayBeData(options))
        return {std::move(file), Kind::samples, std::nullopt};
    // A pipe would lose to a look what its reader needs.
    std::optional<FileHead> head;
    if (file->seekable())
        head = FileHead::ofFile(*file);
    const Kind format = formatOf(input, head ? &*head : nullptr, options);
    if (format != Kind::table || (file->seekable() && !(target && FileName::same(input, *target))))
        return {std::move(file), format, std::move(head)};
    auto copy = std::make_unique<InputFile>(InputCopy::of("", file->descriptor(), name));
    head = FileHead::ofFile(*copy);
    return {std::move(copy), format, std::move(head)};
}

// What a reader gave: the channels, their names for messages, and the reader itself where the
// result is written again in the input's shape.
struct Decoded {
    std::unique_ptr<InputFile> file; // kept for the table's writer
    Kind format;
    Series channels;
    std::vector<std::string> names; // one per channel; empty for a sample file
    std::vector<bool> chosen;       // per channel: the operation applies to it
    std::unique_ptr<TableFile> table;
    std::unique_ptr<AudioFile> audio;
    bool stoppedAtText = false;      // of a sample file, see SignalFile::Reading
    bool loneCarriageReturn = false; // of a sample file, see SignalFile
};

Decoded decodeSamples(const Opened& opened, const CliOptions& options) {
    const double bytesPerSample =
        FileRun::bytesPerSample(options) + (options.compare ? bytesPerReferenceSample : 0.0);
    SignalFile::Reading reading = SignalFile::read(*opened.file, options.samples, bytesPerSample);
    // Looked for in the first bytes, which old Mac files end every line in with a CR.
    const std::optional<FileHead> head =
        opened.head || !opened.file->seekable() ? opened.head : FileHead::ofFile(*opened.file);
    Decoded decoded{nullptr,
                    Kind::samples,
                    {},
                    {},
                    {true},
                    nullptr,
                    nullptr,
                    reading.stoppedAtText,
                    head && SignalFile::holdsLoneCarriageReturn(head->bytes())};
    decoded.channels.push_back(std::move(reading.series));
    return decoded;
}

Decoded decodeTable(const Opened& opened, const CliOptions& options, const std::string& input) {
    const TableLayout layout = TableLayout::assume(
        opened.head ? opened.head->lines(sampleLines) : std::vector<std::string>{},
        requestOf(options), FileFormat::delimiterNamedBy(input));
    auto table = std::make_unique<TableFile>(
        *opened.file, layout, TableFile::Choice{options.columns, options.interpolate});
    Decoded decoded{nullptr, Kind::table, table->takeChannels(), table->channelNames(), {},
                    nullptr, nullptr};
    decoded.chosen.assign(decoded.channels.size(), true);
    decoded.table = std::move(table);
    return decoded;
}

Decoded decodeAudio(const Opened& opened, const CliOptions& options) {
    auto audio = std::make_unique<AudioFile>(*opened.file);
    Decoded decoded{nullptr, Kind::audio, audio->takeChannels(), {}, {}, nullptr, nullptr};
    const int channels = static_cast<int>(decoded.channels.size());
    if (options.channel && *options.channel > channels)
        throw CliError(CliError::usage, "--channel: " + std::to_string(*options.channel) + " but " +
                                            opened.file->name() + " has " +
                                            std::to_string(channels) + " channels");
    for (int c = 0; c < channels; ++c) {
        decoded.names.push_back("channel " + std::to_string(c + 1));
        decoded.chosen.push_back(!options.channel || *options.channel == c + 1);
    }
    decoded.audio = std::move(audio);
    return decoded;
}

Decoded decode(const Opened& opened, const CliOptions& options, const std::string& input) {
    if (options.channel && opened.format != Kind::audio)
        throw CliError(
            CliError::usage,
            "--channel chooses a channel of a sound file, and " + opened.file->name() + " is none" +
                (opened.format == Kind::table ? " (--column chooses a table's columns)" : ""));
    switch (opened.format) {
    case Kind::table:
        return decodeTable(opened, options, input);
    case Kind::audio:
        return decodeAudio(opened, options);
    default:
        return decodeSamples(opened, options);
    }
}

Decoded read(const std::string& input, const std::optional<std::string>& target,
             const CliOptions& options) {
    Opened opened = open(input, target, options);
    Decoded decoded = decode(opened, options, input);
    decoded.file = std::move(opened.file);
    return decoded;
}

// The format the result is written in, refused with the reason where it cannot hold it.
Kind outputFormatOf(const Decoded& decoded, const std::optional<std::string>& target,
                    const CliOptions& options, const std::string& name) {
    // A batch's targets are named after their inputs, which says nothing new.
    if (decoded.format == Kind::audio && !target)
        throw CliError(CliError::usage, name + " is a sound file: its result needs -o FILE");
    const auto named =
        target && !options.intoDirectory ? FileFormat::namedBy(*target) : std::nullopt;
    if (!named)
        return decoded.format;
    if (*named == FileFormat::Named::audio && decoded.format != Kind::audio)
        throw CliError(CliError::usage,
                       FileName::quoted(*target) + " names a sound file, and " + name + " is a " +
                           (decoded.format == Kind::table ? "table" : "sample file") +
                           ", which has no sample rate: name a .txt or .csv output");
    if (*named == FileFormat::Named::table)
        return Kind::table;
    if (*named == FileFormat::Named::audio)
        return Kind::audio;
    // A table written as text keeps its shape; a sound file becomes a sample file.
    return decoded.format == Kind::table ? Kind::table : Kind::samples;
}

// The channels that the operation applies to, in order.
std::vector<std::size_t> chosenOf(const Decoded& decoded) {
    std::vector<std::size_t> chosen;
    for (std::size_t k = 0; k < decoded.chosen.size(); ++k)
        if (decoded.chosen[k])
            chosen.push_back(k);
    return chosen;
}

// The one channel that a sample file or a plot takes.
std::size_t onlyChosen(const Decoded& decoded, const std::string& name, const char* what) {
    const std::vector<std::size_t> chosen = chosenOf(decoded);
    if (chosen.size() == 1)
        return chosen.front();
    const bool sound = decoded.format == Kind::audio;
    throw CliError(CliError::usage,
                   std::string(what) + " takes one channel, and " + name + " has " +
                       std::to_string(chosen.size()) + (sound ? " channels" : " denoised columns") +
                       ": choose one with " + (sound ? "--channel N" : "--column C"));
}

std::unique_ptr<WSeries> copyOf(const WSeries& series) {
    auto copy = std::make_unique<WSeries>(series.length);
    std::copy(series.data, series.data + series.length, copy->data);
    return copy;
}

// The results, one per channel: the operation's for a chosen channel, the samples as they are
// for the others. Each source is released as soon as its result is there, unless kept.
Series apply(Decoded& decoded, const ChannelOperation& operation, const CliOptions& options,
             bool keepSources, StageLine& stage) {
    Series results;
    // The diagnostic stream has one receiver, which a batch's threads would share.
    std::optional<CondensedDiagnostics> diagnostics;
    // --quiet: the whole process's (the threads of --threads too) into nothing.
    static std::FILE* const nowhere = std::fopen("/dev/null", "w");
    if (!options.intoDirectory && options.quiet && nowhere)
        diagnostics.emplace(nowhere);
    else if (!options.intoDirectory && options.quiet)
        diagnostics.emplace([](std::string_view) {});
    else if (!options.intoDirectory)
        diagnostics.emplace(stderr);
    const bool named = decoded.channels.size() > 1 && options.verbose;
    for (std::size_t k = 0; k < decoded.channels.size(); ++k) {
        std::unique_ptr<WSeries>& source = decoded.channels[k];
        if (!decoded.chosen[k]) {
            results.push_back(keepSources ? copyOf(*source) : std::move(source));
            continue;
        }
        if (named)
            std::fprintf(stderr, "%s:\n", decoded.names[k].c_str());
        stage.set(decoded.channels.size() > 1 ? "denoising " + decoded.names[k] : "denoising");
        auto result = std::make_unique<WSeries>(source->length);
        operation(*source, *result);
        if (!keepSources)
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

Series readReference(const CliOptions& options, const Decoded& decoded, const std::string& name) {
    Decoded reference = read(*options.compare, std::nullopt, options);
    const std::string referenceName = SignalFile::describe(*options.compare);
    if (reference.channels.size() != decoded.channels.size())
        throw CliError(CliError::inputOutput,
                       referenceName + " holds " + std::to_string(reference.channels.size()) +
                           " channels and " + name + " " + std::to_string(decoded.channels.size()));
    for (std::size_t k = 0; k < decoded.channels.size(); ++k) {
        const int want = decoded.channels[k]->length, have = reference.channels[k]->length;
        if (have == want)
            continue;
        if (decoded.format == Kind::samples)
            throw CliError(CliError::inputOutput, referenceName + " holds " + std::to_string(have) +
                                                      " numbers and " + name + " " +
                                                      std::to_string(want) +
                                                      "; give -n to compare N samples");
        throw CliError(CliError::inputOutput, referenceName + " holds " + std::to_string(have) +
                                                  " samples per channel and " + name + " " +
                                                  std::to_string(want));
    }
    return std::move(reference.channels);
}

// Two lines per chosen channel, named where there are several.
void report(const Decoded& decoded, const Series& sources, const Series& results,
            const Series& reference, std::FILE* out) {
    for (const std::size_t k : chosenOf(decoded)) {
        const std::string label = decoded.names.size() > 1 ? " " + decoded.names[k] : "";
        std::fprintf(out, "source%s: %s\nresult%s: %s\n", label.c_str(),
                     SignalMetrics(*sources[k], *reference[k]).text().c_str(), label.c_str(),
                     SignalMetrics(*results[k], *reference[k]).text().c_str());
    }
}

// Writes the result in its format; returns the number of samples clipped to full scale.
long long writeResult(OutputFile& output, Kind format, const Decoded& decoded,
                      const Series& results, const CliOptions& options, const std::string& input,
                      const std::optional<std::string>& target) {
    const std::string name = SignalFile::describe(input);
    // A batch's targets are named after their inputs, which says nothing new.
    const std::string named = target && !options.intoDirectory ? *target : "";
    if (format == Kind::samples) {
        const WSeries& result = *results[onlyChosen(decoded, name, "a sample file")];
        output.write([&](int fd) { return SignalFile::write(result, options.precision, fd); });
        return 0;
    }
    if (format == Kind::table) {
        const Precision precision = options.precision.value_or(Precision::shortest());
        // A table keeps its own delimiter unless the target's name asks for another kind.
        const char asked = FileFormat::delimiterNamedBy(named);
        const char delimiter = asked == FileFormat::delimiterNamedBy(input) ? 0 : asked;
        output.write([&](int fd) {
            BufferedOutput out(fd);
            if (decoded.table)
                decoded.table->write(results, precision, delimiter, out);
            else
                TableFile::writeColumns(decoded.names, results, precision, delimiter, out);
            return out.finish();
        });
        return 0;
    }
    long long clipped = 0;
    output.write([&](int fd) {
        clipped = decoded.audio->write(results, fd, named);
        return clipped >= 0;
    });
    return clipped;
}

std::vector<std::string> warningsOf(const Decoded& decoded, const Series& results,
                                    long long clipped, const CliOptions& options,
                                    const std::string& name) {
    std::vector<std::string> warnings;
    if (clipped > 0)
        warnings.push_back(name + ": " + std::to_string(clipped) +
                           " samples clipped to full scale");
    if (decoded.loneCarriageReturn)
        warnings.push_back("warning: " + name +
                           " ends lines with a carriage return alone, which sample files drop: "
                           "the numbers on both sides of one were read as one (--format table "
                           "reads it as a line end)");
    const bool guessed = !options.format && !options.samples;
    if (decoded.stoppedAtText && guessed)
        warnings.push_back("warning: " + name + " holds text that is no number after its first " +
                           std::to_string(results.front()->length) +
                           " numbers, which alone were read (--format table reads every line "
                           "and names what is wrong)");
    return warnings;
}

} // namespace

FileRun::Outcome FileRun::run(const std::string& input, const std::optional<std::string>& target,
                              const CliOptions& options, const ChannelOperation& operation,
                              FlushGroup* group) {
    const std::string name = SignalFile::describe(input);
    // A batch draws its own line; --verbose writes to where the line would be.
    StageLine stage(stderr, !options.intoDirectory && !options.quiet && !options.verbose, name);
    Decoded decoded = read(input, target, options);
    const Kind format = outputFormatOf(decoded, target, options, name);
    if (format == Kind::samples)
        onlyChosen(decoded, name, "a sample file");
    if (options.plot)
        onlyChosen(decoded, name, "--plot");
    const Series reference = options.compare ? readReference(options, decoded, name) : Series{};
    const bool keepSources = options.compare || options.plot;
    const Series results = apply(decoded, operation, options, keepSources, stage);
    stage.set("writing");
    const Series& sources = decoded.channels;
    std::unique_ptr<PlotFile> plot;
    if (options.plot) {
        const std::size_t k = onlyChosen(decoded, name, "--plot");
        plot = std::make_unique<PlotFile>(options, *sources[k], *results[k],
                                          reference.empty() ? nullptr : reference[k].get());
    }
    OutputFile output(target, group);
    const long long clipped = writeResult(output, format, decoded, results, options, input, target);
    output.commit();
    if (plot)
        plot->commit();
    if (!reference.empty()) {
        report(decoded, sources, results, reference, target ? stdout : stderr);
        StandardOutput::check();
    }
    return {sampleCount(results), warningsOf(decoded, results, clipped, options, name)};
}

double FileRun::bytesPerSample(const CliOptions& options) {
    return sizeof(double) + peakBytesPerSample(options);
}
