#pragma once

#include "cli/options/CliOptions.h"
#include "cli/run/ChannelOperation.h"

#include <optional>

class FlushGroup;
#include <string>
#include <vector>

// One input through its reader, the channel operation and its writer: the single INPUT of a run
// and every file of a batch take this path. The input is opened once and its format decided once;
// its samples are copied once, from the reader's numbers into the series.
class FileRun {
public:
    struct Outcome {
        long long samples = 0;
        std::vector<std::string> warnings; // for standard error, without the program's name
    };

    // Reads input ("-" for standard input) in its format (see formatOf in FileRun.cpp), applies
    // operation to every chosen channel and writes the result to target (none: standard output)
    // in the format that target's name asks for (see FileFormat; a batch keeps the input's),
    // with the scores of options.compare and the picture of options.plot. Everything is read,
    // computed and written out in full before the result and the plot take their places, both or
    // neither. Throws CliError: status 2 for a result that the target's format cannot hold (a
    // sound file from a sample file or table, several channels into a sample file); status 1 for
    // an input that cannot be read or an output that cannot be written, with nothing written.
    // With a group (a batch), the result takes its place later, its flush grouped with the
    // others' (see FlushGroup).
    static Outcome run(const std::string& input, const std::optional<std::string>& target,
                       const CliOptions& options, const ChannelOperation& operation,
                       FlushGroup* group = nullptr);

    // What a run of a sample file holds per sample: the numbers as read and the peak of the
    // channel's run (peakBytesPerSample).
    static double bytesPerSample(const CliOptions& options);
};
