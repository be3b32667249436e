#pragma once

#include "io/BufferedOutput.h"
#include "io/CellText.h"
#include "io/CliError.h"
#include "io/InputFile.h"
#include "io/MemoryBudget.h"
#include "io/Precision.h"
#include "io/TableLayout.h"
#include "series/WSeries.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A table file read column by column and written again in its own shape. Reading keeps only the
// samples of the columns to process; writing reads the file again for everything else (header,
// kept columns, blank lines, delimiters), which it copies unchanged.
class TableFile {
public:
    struct Choice {
        std::vector<std::string> columns; // names or numbers from 1; empty: every numeric column
        bool interpolate = false;         // fill missing values instead of refusing them
    };

    // Reads the table of file, which must be seekable and outlive the object. Processed are the
    // chosen columns, or every numeric column but a time or index column 0 (named so, or strictly
    // increasing). Throws CliError (status 1), naming line and column, for a cell that is no
    // number, a missing value (unless interpolated), a row of another width, an unknown column, or
    // too little memory.
    TableFile(const InputFile& file, TableLayout layout, const Choice& choice);

    // The samples of the processed columns, in column order; callable once.
    std::vector<std::unique_ptr<wshrink::WSeries>> takeChannels();
    // How messages name the processed columns, in the same order: "column 'NAME'" after the
    // header, else "column N".
    std::vector<std::string> channelNames() const;

    // Writes the table again with results (one per processed column) in place of the samples.
    // With a delimiter (',', ';' or '\t') other than the table's own, every line's cells are
    // joined with it instead, a cell that holds it put in double quotes. Throws CliError (status
    // 1) when the file changed since it was read.
    void write(const std::vector<std::unique_ptr<wshrink::WSeries>>& results,
               const Precision& precision, char delimiter, BufferedOutput& out) const;
    // Writes columns of equal length as a table: a header of names (none when names is empty),
    // then a row per sample, its cells split by delimiter (',' for 0).
    static void writeColumns(const std::vector<std::string>& names,
                             const std::vector<std::unique_ptr<wshrink::WSeries>>& columns,
                             const Precision& precision, char delimiter, BufferedOutput& out);

private:
    long long countRows() const;
    void read(const Choice& choice);
    // Reads the processed columns; with timeFirst, false as soon as column 0 stops growing.
    bool readRows(long long rows, bool interpolating, bool timeFirst);
    CliError changed() const;
    // Why a cell's text is no number, as the message ends.
    std::string numberRule(std::string_view text) const;
    void chooseColumns(const Choice& choice);
    std::string where(long long line, std::size_t column) const;
    // One line with its cells joined by delimiter, the processed ones replaced by row's results.
    void rejoin(std::string_view line, const std::vector<CellText::Span>& cells,
                const std::vector<std::unique_ptr<wshrink::WSeries>>* results, long long row,
                const Precision& precision, char delimiter, BufferedOutput& out) const;

    const InputFile& file;
    const std::string& name;
    TableLayout layout;
    std::vector<std::size_t> processed; // column numbers, ascending
    std::vector<std::unique_ptr<wshrink::WSeries>> channels;
    std::optional<MemoryBudget::Claim> claim; // for the channels and their results
};
