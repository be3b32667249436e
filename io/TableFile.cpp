/*
 * Turns the chosen columns of a delimited text table into series and later writes the table again
 * with new numbers in their cells. Construction settles the column numbers, counts the rows,
 * claims memory and parses the samples. Writing goes through the same file once more and swaps
 * cells as it copies, so little text is held in between. Both directions share the ascending list
 * of processed columns, whose position k also indexes the channels and the results. As the file is
 * read several times, each later pass compares its rows and widths with what was found before.
 */
#include "io/TableFile.h"

#include "io/CellText.h"
#include "io/CliError.h"
#include "io/LineReader.h"
#include "io/MemoryBudget.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace wshrink;

namespace {

// Lines that hold cells: the header when there is one, then the rows. A quoted cell that holds a
// line break is refused by name: the cells are split line by line.
class TableLines {
public:
    TableLines(const InputFile& file, char delimiter) : reader(file), delimiter(delimiter) {}
    // Both the row count and the parsing go through here, so they agree on which lines count as
    // rows, and an unclosed quote is already refused while counting.
    bool next(std::string_view& line) {
        while (reader.next(line)) {
            if (CellText::isBlank(line))
                continue;
            if (CellText::opensUnclosedQuote(line, delimiter))
                throw CliError(CliError::inputOutput,
                               reader.name() + " line " + std::to_string(number()) +
                                   ": a quoted cell runs on past the line's end; line breaks in "
                                   "quoted cells are not read");
            return true;
        }
        return false;
    }
    long long number() const { return reader.lineNumber(); }

private:
    LineReader reader;
    char delimiter;
};

// A number as a processed cell holds it: with the table's decimal comma where it has one.
void writeNumber(double x, const Precision& precision, bool decimalComma, BufferedOutput& out) {
    // The number is formatted straight into the output's buffer, and the point is exchanged before
    // commit hands over the size characters in use.
    char* text = out.room(Precision::longest);
    const std::size_t size = precision.format(x, text);
    if (decimalComma)
        std::replace(text, text + size, '.', ',');
    out.commit(size);
}

// Missing samples (NaN) on a straight line between their neighbours, the first and last held.
bool interpolate(WSeries& series) {
    double* x = series.data;
    const int n = series.length;
    // Index of the last number seen, -1 until there is one. Filled samples lie behind i and are
    // not visited again.
    int known = -1;
    for (int i = 0; i < n; ++i) {
        if (std::isnan(x[i]))
            continue;
        // A gap at the start has no left neighbour, so it takes the first number found.
        if (known < 0)
            std::fill(x, x + i, x[i]);
        // Does nothing before the first number or between adjacent ones. With x[2] = 1 and x[5] =
        // 4, x[3] becomes 1 + 3 * 1 / 3 = 2 and x[4] becomes 3.
        for (int j = known + 1; known >= 0 && j < i; ++j)
            x[j] = x[known] + (x[i] - x[known]) * (j - known) / (i - known);
        known = i;
    }
    // With no number at all there is nothing to fill from; the caller reports the column.
    if (known < 0)
        return false;
    std::fill(x + known + 1, x + n, x[known]);
    return true;
}

} // namespace

TableFile::TableFile(const InputFile& file, TableLayout layout, const Choice& choice)
    : file(file), name(file.name()), layout(std::move(layout)) {
    chooseColumns(choice);
    read(choice);
}

std::string TableFile::where(long long line, std::size_t column) const {
    std::string text =
        name + " line " + std::to_string(line) + ", column " + std::to_string(column + 1);
    // Without a header names is empty, and the number alone has to do.
    if (column < layout.names.size())
        text += " ('" + layout.names[column] + "')";
    return text;
}

void TableFile::chooseColumns(const Choice& choice) {
    for (const std::string& wanted : choice.columns) {
        const std::optional<std::size_t> column = layout.find(wanted);
        if (!column)
            throw CliError(CliError::inputOutput,
                           "--column: '" + wanted + "' names no column of " + name);
        processed.push_back(*column);
    }
    if (choice.columns.empty()) {
        // A named time column is left out only of this default choice; a user who lists it in
        // --column gets it processed.
        const std::size_t first = layout.namesTimeColumn() ? 1 : 0;
        for (std::size_t c = first; c < layout.columns(); ++c)
            if (layout.numeric[c])
                processed.push_back(c);
    }
    // Ascending order without duplicates is what write() and rejoin() rely on, as they go through
    // a line once from left to right. Choosing columns 3, 1 and 3 gives the indices 0 and 2.
    std::sort(processed.begin(), processed.end());
    processed.erase(std::unique(processed.begin(), processed.end()), processed.end());
    if (processed.empty())
        throw CliError(CliError::inputOutput, name + " holds no column of numbers");
}

// The rows are counted first, so that each series is made once at its length and the samples
// are parsed straight into it: no copy, and a file too large fails before anything is held.
long long TableFile::countRows() const {
    TableLines lines(file, layout.delimiter);
    std::string_view line;
    long long rows = 0;
    while (lines.next(line))
        ++rows;
    // The header passed through next() like a row, so 101 lines with a header are 100 rows. A file
    // without lines stays at 0 instead of giving -1.
    return layout.header && rows > 0 ? rows - 1 : rows;
}

void TableFile::read(const Choice& choice) {
    const long long rows = countRows();
    if (rows == 0)
        throw CliError(CliError::inputOutput, name + " holds no row of numbers");
    // Checked before readRows() narrows the count to the int that a series takes.
    if (rows > INT_MAX)
        throw CliError(CliError::inputOutput, name + " holds more rows than a series can count (" +
                                                  std::to_string(INT_MAX) + ")");
    // A first column that only grows is the time or index of the others and stays as it is. That
    // is known only at the last row, so it is assumed, which spares holding its samples, and the
    // file is read again with it as soon as a row shows otherwise.
    const bool mayBeTime =
        choice.columns.empty() && processed.size() > 1 && processed[0] == 0 && rows > 1;
    // Needs a second processed column, so that one remains when column 0 is taken out, and a
    // second row, since a single value cannot show growth.
    if (mayBeTime) {
        processed.erase(processed.begin());
        if (readRows(rows, choice.interpolate, true))
            return;
        // Column 0 goes back to the front, which keeps the list ascending. The second pass then
        // treats it like the others, so a missing value or text in it is reported or interpolated
        // there.
        processed.insert(processed.begin(), 0);
    }
    readRows(rows, choice.interpolate, false);
}

bool TableFile::readRows(long long rows, bool interpolating, bool timeFirst) {
    // A second attempt gives back the series and the claim of the first before it asks for memory;
    // otherwise the same samples would be counted twice.
    channels.clear();
    claim.reset();
    claim.emplace(MemoryBudget::require(rows, static_cast<long long>(processed.size()), name));
    for (std::size_t k = 0; k < processed.size(); ++k)
        channels.push_back(std::make_unique<WSeries>(static_cast<int>(rows)));

    TableLines lines(file, layout.delimiter);
    std::string_view line;
    // Skipped through TableLines, so blank lines above the header are passed over just as in
    // countRows().
    if (layout.header)
        lines.next(line);
    std::vector<CellText::Span> cells;
    bool missing = false;
    double time = 0.0, lastTime = 0.0;
    long long row = 0;
    for (; lines.next(line); ++row) {
        CellText::split(line, layout.delimiter, cells);
        // Must come before any cell is indexed: the processed column numbers are known to be below
        // layout.columns(), not below the width of this line.
        if (cells.size() != layout.columns())
            throw CliError(CliError::inputOutput, name + " line " + std::to_string(lines.number()) +
                                                      " has " + std::to_string(cells.size()) +
                                                      " cells where the table has " +
                                                      std::to_string(layout.columns()));
        // More rows than were counted would be stored past the end of the series.
        if (row == rows)
            throw changed();
        // Equal values end the growth too: 0, 0.5, 0.5 returns false at the third row. The first
        // row is not compared, as lastTime holds no sample yet and a time may start below zero.
        if (timeFirst) {
            const std::string_view text = line.substr(cells[0].begin, cells[0].size);
            if (CellText::read(text, time, layout.decimalComma) != CellText::Kind::number ||
                (row > 0 && !(time > lastTime)))
                return false;
            lastTime = time;
        }
        for (std::size_t k = 0; k < processed.size(); ++k) {
            const CellText::Span cell = cells[processed[k]];
            const std::string_view text = line.substr(cell.begin, cell.size);
            double& sample = channels[k]->data[row];
            const CellText::Kind kind = CellText::read(text, sample, layout.decimalComma);
            if (kind == CellText::Kind::text)
                throw CliError(CliError::inputOutput, where(lines.number(), processed[k]) + ": '" +
                                                          std::string(text) + "' is not a finite " +
                                                          numberRule(text));
            if (kind == CellText::Kind::missing && !interpolating)
                throw CliError(CliError::inputOutput,
                               where(lines.number(), processed[k]) +
                                   ": a missing value (give --missing interpolate to fill it)");
            // NaN marks the gap for interpolate(), which can run only after the last row because a
            // gap needs the next number below it.
            if (kind == CellText::Kind::missing) {
                missing = true;
                sample = std::nan("");
            }
        }
    }
    if (row != rows)
        throw changed();
    // One gap anywhere sends every channel through interpolate(), which leaves a channel without
    // NaN as it is.
    for (std::size_t k = 0; k < processed.size(); ++k)
        if (missing && !interpolate(*channels[k]))
            throw CliError(CliError::inputOutput, name + " column " +
                                                      std::to_string(processed[k] + 1) +
                                                      " holds no number");
    return true;
}

std::string TableFile::numberRule(std::string_view text) const {
    double value;
    if (layout.decimalComma)
        return "number (the decimal point is a comma in this table)";
    // The text is tried again with a decimal comma, so that a cell such as 1,5 gets the hint about
    // the option instead of the plain rule.
    if (CellText::read(text, value, true) == CellText::Kind::number)
        return "number: the decimal point is a full stop (--decimal-comma reads a decimal comma)";
    return "number (the decimal point is a full stop)";
}

CliError TableFile::changed() const {
    return CliError(CliError::inputOutput, name + " changed while it was read");
}

// Moves the samples out but keeps the column list and the memory claim, so write() and
// channelNames() still work afterwards.
std::vector<std::unique_ptr<WSeries>> TableFile::takeChannels() {
    return std::move(channels);
}

std::vector<std::string> TableFile::channelNames() const {
    std::vector<std::string> names;
    for (const std::size_t column : processed)
        names.push_back(column < layout.names.size() ? "column '" + layout.names[column] + "'"
                                                     : "column " + std::to_string(column + 1));
    return names;
}

void TableFile::write(const std::vector<std::unique_ptr<WSeries>>& results,
                      const Precision& precision, char delimiter, BufferedOutput& out) const {
    // A delimiter of 0 keeps the table's own, and a table whose lines are one whole cell has
    // nothing to join.
    const bool rejoined =
        delimiter && delimiter != layout.delimiter && layout.delimiter != CellText::whole;
    // Reads plain lines rather than TableLines, because blank lines have to reach the output as
    // well.
    LineReader reader(file);
    std::string_view line;
    std::vector<CellText::Span> cells;
    bool headerDue = layout.header;
    long long row = 0;
    const long long rows = results.front()->length;
    while (reader.next(line)) {
        if (reader.lineNumber() == 1 && reader.hadByteOrderMark())
            out.write(LineReader::byteOrderMarkBytes);
        if (CellText::isBlank(line) || headerDue) {
            const bool header = headerDue && !CellText::isBlank(line);
            // Blank lines above the header leave it due; the first line with text settles it. The
            // header flag is taken before this update, which would otherwise hide it.
            headerDue = headerDue && CellText::isBlank(line);
            if (header && rejoined) {
                CellText::split(line, layout.delimiter, cells);
                rejoin(line, cells, nullptr, 0, precision, delimiter, out);
                continue;
            }
            out.write(line);
            out.write("\n");
            continue;
        }
        CellText::split(line, layout.delimiter, cells);
        // Guards both the cell lookups and the index into the results.
        if (cells.size() != layout.columns() || row == rows)
            throw changed();
        if (rejoined) {
            rejoin(line, cells, &results, row++, precision, delimiter, out);
            continue;
        }
        // Offset up to which the line has been written. In a;1.5;b with column 1 processed, "a;"
        // is copied, the result replaces the three characters at offset 2, and ";b" follows from
        // offset 5.
        std::size_t copied = 0;
        for (std::size_t k = 0; k < processed.size(); ++k) {
            const CellText::Span cell = cells[processed[k]];
            out.write(line.substr(copied, cell.begin - copied));
            writeNumber(results[k]->data[row], precision, layout.decimalComma, out);
            copied = cell.begin + cell.size;
        }
        out.write(line.substr(copied));
        out.write("\n");
        ++row;
    }
    // Fewer rows show up only here, after the earlier lines went to out, so the output is complete
    // only once this function returns.
    if (row != rows)
        throw changed();
}

namespace {

// A cell as it goes into a line split by delimiter: in double quotes (its own doubled) where it
// holds the delimiter or a quote and has none around it.
void writeCell(std::string_view text, char delimiter, BufferedOutput& out) {
    // The length check keeps a single quote character from passing as a quoted cell. With ';' as
    // delimiter, a;b becomes "a;b" and 5"x becomes "5""x".
    const bool quoted = text.size() >= 2 && text.front() == '"' && text.back() == '"';
    if (quoted || text.find_first_of(std::string{delimiter, '"'}) == std::string_view::npos) {
        out.write(text);
        return;
    }
    out.write("\"");
    for (const char c : text)
        out.write(c == '"' ? std::string_view("\"\"") : std::string_view(&c, 1));
    out.write("\"");
}

} // namespace

// Null results mean the header: each cell is then copied as text and row is not used.
void TableFile::rejoin(std::string_view line, const std::vector<CellText::Span>& cells,
                       const std::vector<std::unique_ptr<WSeries>>* results, long long row,
                       const Precision& precision, char delimiter, BufferedOutput& out) const {
    std::size_t k = 0;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c > 0)
            out.write(std::string_view(&delimiter, 1));
        // k moves on only at a match, which finds every processed column because their numbers
        // ascend as c does.
        if (results && k < processed.size() && processed[k] == c) {
            // Joined at commas, a decimal comma would split 1,5 into two cells, so the results
            // then keep the full stop.
            writeNumber((*results)[k++]->data[row], precision,
                        layout.decimalComma && delimiter != ',', out);
            continue;
        }
        writeCell(line.substr(cells[c].begin, cells[c].size), delimiter, out);
    }
    out.write("\n");
}

void TableFile::writeColumns(const std::vector<std::string>& names,
                             const std::vector<std::unique_ptr<WSeries>>& columns,
                             const Precision& precision, char delimiter, BufferedOutput& out) {
    // Views the by-value parameter, which lives as long as the function, or the literal when no
    // delimiter is given.
    const std::string_view split(delimiter ? &delimiter : ",", 1);
    for (std::size_t c = 0; c < names.size(); ++c) {
        if (c > 0)
            out.write(split);
        writeCell(names[c], split[0], out);
    }
    if (!names.empty())
        out.write("\n");
    // The first column sets the row count, so there must be at least one column and none may be
    // shorter.
    for (int row = 0; row < columns.front()->length; ++row) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c > 0)
                out.write(split);
            out.commit(precision.format(columns[c]->data[row], out.room(Precision::longest)));
        }
        out.write("\n");
    }
}
