#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// The cells of one line of a table and what each holds.
class CellText {
public:
    // Where a cell lies in its line, without the blanks around it.
    struct Span {
        std::size_t begin;
        std::size_t size;
    };
    enum class Kind { number, missing, text };

    // Delimiters: ',', ';' or '\t', not inside a cell in double quotes; runs of blanks and tabs
    // for `blanks`; none for `whole`, which makes the line one cell. Blanks around a cell are not
    // part of it.
    static constexpr char blanks = ' ';
    static constexpr char whole = 0;

    // A line of blanks, tabs and carriage returns alone holds no cells. (A carriage return too: a
    // CR CR LF line end, which text written twice in a text mode leaves, keeps one after the
    // line's own CR is taken off.)
    static bool isBlank(std::string_view line) {
        return line.find_first_not_of(" \t\r") == std::string_view::npos;
    }
    // Replaces cells with the cells of line.
    static void split(std::string_view line, char delimiter, std::vector<Span>& cells);
    // A finite decimal number (with optional sign and exponent, the full stop as decimal point,
    // or the comma with decimalComma, optionally in double quotes) is a number, stored in value
    // (one below the smallest double as 0, with its sign); an empty cell and NaN are missing;
    // everything else, infinities and numbers beyond the largest double included, is text.
    static Kind read(std::string_view cell, double& value, bool decimalComma = false);
    // Whether a cell of line (split by delimiter) opens a double quote that the line does not
    // close: a quoted cell that holds a line break.
    static bool opensUnclosedQuote(std::string_view line, char delimiter);
    // The cell without one pair of double quotes around it.
    static std::string_view unquoted(std::string_view cell);
};
