#pragma once

#include "cli/options/CliOptions.h"
#include "cli/run/ChannelOperation.h"
#include "io/FileHead.h"
#include "io/Precision.h"
#include "series/WSeries.h"

#include <optional>
#include <string>
#include <vector>

// One input file through its reader, the channel operation and its writer.
class FileRun {
public:
    struct Outcome {
        long long samples = 0;
        std::vector<std::string> warnings; // for standard error, without the program's name
    };

    // The format an input is read in: the one asked for; else a sample file with -n, a table
    // with a table option, a .csv or .tsv name or first lines that form a table, audio with an
    // audio name or header, and a sample file otherwise. head holds the input's first bytes, or
    // is null when they cannot be looked at (a pipe, which would lose them).
    static CliOptions::Format formatOf(const std::string& name, const FileHead* head,
                                       const CliOptions& options);
    // The same for the file at path, looked at when it is a regular file.
    static CliOptions::Format formatOf(const std::string& path, const CliOptions& options);

    // Reads the file at path (name is how messages give it) in its format, applies operation to
    // every channel and saves the result to target (none: standard output). Throws CliError
    // (status 1) for a file that cannot be read or written, with nothing written.
    static Outcome run(const std::string& path, const std::string& name,
                       const std::optional<std::string>& target, const CliOptions& options,
                       const ChannelOperation& operation);

    // Saves one number per line in the given precision, or in the saved-file form without one.
    static void saveSamples(const WSeries& series, const std::optional<std::string>& target,
                            const std::optional<Precision>& precision);

    // What the sample-file rules pass over in silence in the file at path (SampleFileCheck):
    // lines ended by CR alone and, where its format was guessed, text that stopped the reading.
    // Nothing for standard input ("-").
    static std::vector<std::string> sampleFileWarnings(const std::string& path,
                                                       const std::string& name, bool guessed);

    // What a run of a sample file holds per sample: the numbers as read and the peak of the
    // channel's run (peakBytesPerSample).
    static double bytesPerSample(const CliOptions& options);
};
