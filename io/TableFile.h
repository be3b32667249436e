#pragma once

#include "io/BufferedOutput.h"
#include "io/CliError.h"
#include "io/MemoryBudget.h"
#include "io/Precision.h"
#include "io/TableLayout.h"
#include "series/WSeries.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A table file read column by column and written again in its own shape. Reading keeps only the
// samples of the columns to process; writing reads the file a second time for everything else
// (header, kept columns, blank lines, delimiters), which it copies unchanged.
class TableFile {
public:
    struct Choice {
        std::vector<std::string> columns; // names or numbers from 1; empty: every numeric column
        bool interpolate = false;         // fill missing values instead of refusing them
    };

    // Reads the table at path (name is how messages give it). Processed are the chosen columns, or
    // every numeric column but a time or index column 0 (named so, or strictly increasing).
    // Throws CliError (status 1), naming line and column, for a cell that is no number, a missing
    // value (unless interpolated), a row of another width, an unknown column, or too little memory.
    TableFile(const std::string& path, std::string name, TableLayout layout, const Choice& choice);

    // The samples of the processed columns, in column order; callable once.
    std::vector<std::unique_ptr<WSeries>> takeChannels();

    // Writes the table again with results (one per processed column) in place of the samples.
    // Throws CliError (status 1) when the file changed since it was read.
    void write(const std::vector<std::unique_ptr<WSeries>>& results, const Precision& precision,
               BufferedOutput& out) const;

private:
    long long countRows() const;
    void read(const Choice& choice);
    // Reads the processed columns; with timeFirst, false as soon as column 0 stops growing.
    bool readRows(long long rows, bool interpolating, bool timeFirst);
    CliError changed() const;
    void chooseColumns(const Choice& choice);
    std::string where(long long line, std::size_t column) const;

    std::string path;
    std::string name;
    TableLayout layout;
    std::vector<std::size_t> processed; // column numbers, ascending
    std::vector<std::unique_ptr<WSeries>> channels;
    std::optional<MemoryBudget::Claim> claim; // for the channels and their results
};
