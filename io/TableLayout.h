#pragma once

#include <optional>
#include <string>
#include <vector>

// The shape of a table file as its first lines show it: delimiter, header row, column names and
// which columns hold numbers.
class TableLayout {
public:
    // What the command line fixes; the rest is found in the lines.
    struct Request {
        std::optional<char> delimiter; // ',', ';', '\t' or CellText::blanks
        std::optional<bool> header;
        bool decimalComma = false; // the numbers have a decimal comma, whatever the lines show
    };

    char delimiter = ','; // as CellText::split takes it
    bool header = false;
    bool decimalComma = false;      // the numbers' decimal point is a comma (CellText::read)
    std::vector<std::string> names; // the header's cells without quotes; empty without a header
    std::vector<bool> numeric;      // per column: its cells below the header are numbers or missing

    std::size_t columns() const { return numeric.size(); }
    // Whether column 0 is named as a time or index column (t, time, date, index, sample, ...).
    bool namesTimeColumn() const;
    // The column that text (a name of the header, else a number counting from 1) chooses.
    std::optional<std::size_t> find(const std::string& text) const;

    // The layout of the first non-blank lines of a file when they form a table: at least two lines
    // of the same number (2 or more) of cells, with a column of numbers and every column numbers
    // or text throughout (for the first delimiter that gives this; split at a semicolon, tab or
    // blanks, with a decimal comma where only that makes its cells numbers, as a spreadsheet in
    // such a locale writes them), else one with some numbers split at a comma, semicolon or tab;
    // or one column of numbers under a header or with NaN among them. Nothing when they do not.
    static std::optional<TableLayout> detect(const std::vector<std::string>& lines,
                                             const Request& request);
    // The layout of a file that is a table whatever its lines show: detect()'s when it finds
    // one, with the delimiter that the name suggests (`suggested`, 0 for none) or else a clean
    // split at semicolons for a name that suggests commas; else one from the first line and the
    // suggested delimiter. Bad cells are left for the reader to report.
    static TableLayout assume(const std::vector<std::string>& lines, const Request& request,
                              char suggested);
};
