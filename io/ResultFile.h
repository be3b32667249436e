#pragma once

#include "platform/TextModeWriter.h"
#include "series/WSeries.h"

#include <optional>
#include <string>

// The result in the saved-file format, the bytes the window's Save writes, to a named file or to
// standard output. Saving is two steps, so that the result and the plot take their places both or
// neither: write() writes everything and flushes it to the disk, commit() puts a named file in
// place. A named file is replaced as TextModeWriter replaces one: the old file or the new one,
// never a half. Every failure throws CliError (status 1) naming the reason; a result not committed
// leaves no file behind.
class ResultFile {
public:
    // No name: standard output.
    explicit ResultFile(const std::optional<std::string>& name);

    void write(const WSeries& series);
    void commit();

private:
    [[noreturn]] void fail() const;

    std::optional<std::string> name;
    TextModeWriter file;
};
