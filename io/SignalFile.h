#pragma once

#include "io/InputFile.h"
#include "io/Precision.h"
#include "series/WSeries.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Reads a sample file into a new series, refusing files that cannot serve as a signal, and writes
// one.
class SignalFile {
public:
    struct Reading {
        std::unique_ptr<wshrink::WSeries> series;
        // Without samples: the reading stopped at text that is no number (NaN, a word, a decimal
        // comma) before the end of the data, and everything from there on was dropped.
        bool stoppedAtText = false;
    };

    // With samples, the series has that many samples as the window's open makes it (one for a
    // count of 0 or less), the first numbers of the file in index order and 0.0 where the file
    // ran out; reading stops after them. Without, it holds every number up to the first text that
    // is no number. file is read from where it stands (a stream) or its start (a regular file).
    // bytesPerSample is what the whole run needs per sample, checked against the memory available
    // before the series grows. Throws CliError (status 1) for a file that cannot be read, holds no
    // number or a number beyond the range of a double, or does not fit into memory.
    static Reading read(const InputFile& file, std::optional<int> samples, double bytesPerSample);
    // Whether bytes (a file's first ones) hold a CR alone, before neither LF nor CR, in the data
    // before a Ctrl-Z: the reader drops every CR, so that the numbers on both sides of one run
    // together (1.5 CR 2.5 reads as 1.52), which the window's reading does and a user rarely means.
    static bool holdsLoneCarriageReturn(std::string_view bytes);
    // Writes one number per line to fd: in the saved-file form (the window's Save), or in the
    // given precision with LF line ends. False when a write failed, errno telling why.
    static bool write(const wshrink::WSeries& series, const std::optional<Precision>& precision,
                      int fd);
    // The name as messages give it: quoted and escaped, or "standard input" for "-".
    static std::string describe(const std::string& name);
};
