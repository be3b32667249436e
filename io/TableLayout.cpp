#include "io/TableLayout.h"

#include "io/CellText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string_view>

namespace {

constexpr std::array<char, 4> candidates{',', ';', '\t', CellText::blanks};

struct Grid {
    std::vector<std::vector<CellText::Kind>> kinds; // per line, per cell
    std::vector<std::string> firstCells;            // the first line's cells as text
};

Grid gridOf(const std::vector<std::string>& lines, char delimiter, bool decimalComma) {
    Grid grid;
    std::vector<CellText::Span> cells;
    for (const std::string& line : lines) {
        CellText::split(line, delimiter, cells);
        std::vector<CellText::Kind>& kinds = grid.kinds.emplace_back();
        for (const CellText::Span& cell : cells) {
            double value;
            const std::string_view text = std::string_view(line).substr(cell.begin, cell.size);
            kinds.push_back(CellText::read(text, value, decimalComma));
            if (grid.kinds.size() == 1)
                grid.firstCells.emplace_back(CellText::unquoted(text));
        }
    }
    return grid;
}

bool hasText(const std::vector<CellText::Kind>& kinds) {
    return std::count(kinds.begin(), kinds.end(), CellText::Kind::text) > 0;
}

// How well a grid fits a table: clean when every column is all text or all numbers below the
// header, with one column of numbers; with numbers when some column holds one.
struct Fit {
    bool clean = false;
    bool numbers = false;
};

// The layout of a grid with the given header choice; numeric marks the columns that are not all
// text below the header.
TableLayout layoutOf(const Grid& grid, char delimiter, bool decimalComma, bool header, Fit& fit) {
    TableLayout layout;
    layout.delimiter = delimiter;
    layout.decimalComma = decimalComma;
    layout.header = header;
    const std::size_t columns = grid.kinds.front().size();
    if (header)
        layout.names = grid.firstCells;
    layout.numeric.assign(columns, true);
    std::vector<bool> allText(columns, true);
    for (std::size_t row = header ? 1 : 0; row < grid.kinds.size(); ++row)
        for (std::size_t c = 0; c < columns && c < grid.kinds[row].size(); ++c) {
            const bool text = grid.kinds[row][c] == CellText::Kind::text;
            layout.numeric[c] = layout.numeric[c] && !text;
            allText[c] = allText[c] && text;
        }
    bool allNumbers = false;
    fit.clean = grid.kinds.size() > (header ? 1u : 0u);
    for (std::size_t c = 0; c < columns; ++c) {
        allNumbers = allNumbers || layout.numeric[c];
        fit.clean = fit.clean && (layout.numeric[c] || allText[c]);
        // A column that text and numbers share is read as numbers, so that the text is reported.
        layout.numeric[c] = !allText[c];
        fit.numbers = fit.numbers || layout.numeric[c];
    }
    fit.clean = fit.clean && allNumbers;
    return layout;
}

bool sameWidth(const Grid& grid) {
    return std::all_of(grid.kinds.begin(), grid.kinds.end(),
                       [&](const auto& kinds) { return kinds.size() == grid.kinds[0].size(); });
}

bool headerFor(const Grid& grid, const TableLayout::Request& request) {
    return request.header.value_or(hasText(grid.kinds.front()) && grid.kinds.size() > 1);
}

// The layout of lines that all have the same width (at least 2 when wide), and how well they fit.
std::optional<TableLayout> layoutIfEven(const std::vector<std::string>& lines, char delimiter,
                                        bool decimalComma, const TableLayout::Request& request,
                                        bool wide, Fit& fit) {
    const Grid grid = gridOf(lines, delimiter, decimalComma);
    if (!sameWidth(grid) || (wide && grid.kinds[0].size() < 2))
        return std::nullopt;
    return layoutOf(grid, delimiter, decimalComma, headerFor(grid, request), fit);
}

long numericColumns(const TableLayout& layout) {
    return std::count(layout.numeric.begin(), layout.numeric.end(), true);
}

// The even layout of lines at delimiter: with the decimal point that the request fixes, else with
// a full stop, or (not at commas) with a decimal comma where that makes it clean with more
// columns of numbers.
std::optional<TableLayout> evenLayout(const std::vector<std::string>& lines, char delimiter,
                                      const TableLayout::Request& request, bool wide, Fit& fit) {
    auto layout = layoutIfEven(lines, delimiter, request.decimalComma, request, wide, fit);
    if (request.decimalComma || delimiter == ',')
        return layout;
    Fit commaFit;
    auto comma = layoutIfEven(lines, delimiter, true, request, wide, commaFit);
    const bool better = comma && commaFit.clean &&
                        (!layout || !fit.clean || numericColumns(*comma) > numericColumns(*layout));
    if (!better)
        return layout;
    fit = commaFit;
    return comma;
}

bool holdsNaN(const std::vector<std::string>& lines) {
    double value;
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return CellText::read(line, value) == CellText::Kind::missing;
    });
}

// The first delimiter that the line holds.
char delimiterIn(const std::string& line) {
    for (char c : {',', ';', '\t'})
        if (line.find(c) != std::string::npos)
            return c;
    return line.find(' ') != std::string::npos ? CellText::blanks : CellText::whole;
}

} // namespace

bool TableLayout::namesTimeColumn() const {
    if (names.empty())
        return false;
    std::string word;
    for (char c : names[0]) {
        if (!std::isalpha(static_cast<unsigned char>(c)))
            break;
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const char* time : {"t", "time", "timestamp", "date", "datetime", "index", "idx", "sample",
                             "n", "sec", "seconds"})
        if (word == time)
            return true;
    return false;
}

std::optional<std::size_t> TableLayout::find(const std::string& text) const {
    const auto named = std::find(names.begin(), names.end(), text);
    if (named != names.end())
        return static_cast<std::size_t>(named - names.begin());
    std::size_t index = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, index);
    if (text.empty() || error != std::errc() || stop != end || index < 1 || index > columns())
        return std::nullopt;
    return index - 1;
}

std::optional<TableLayout> TableLayout::detect(const std::vector<std::string>& lines,
                                               const Request& request) {
    if (lines.size() < 2)
        return std::nullopt;
    // An even split with bad cells in it is still a table, for the reader to report them; not one
    // at blanks, as a line of words splits evenly there too.
    std::optional<TableLayout> flawed;
    for (char delimiter : candidates) {
        if (request.delimiter && *request.delimiter != delimiter)
            continue;
        if (request.decimalComma && delimiter == ',')
            continue;
        Fit fit;
        auto layout = evenLayout(lines, delimiter, request, true, fit);
        if (layout && fit.clean)
            return layout;
        if (layout && fit.numbers && delimiter != CellText::blanks && !flawed)
            flawed = layout;
    }
    if (flawed)
        return flawed;
    // One column of numbers under a header, or with NaN in it, which a sample file cannot hold.
    Fit fit;
    if (!request.delimiter)
        if (auto layout = evenLayout(lines, CellText::whole, request, false, fit))
            if (fit.clean && (layout->header || holdsNaN(lines)))
                return layout;
    return std::nullopt;
}

TableLayout TableLayout::assume(const std::vector<std::string>& lines, const Request& request,
                                char suggested) {
    Request fixed = request;
    if (!fixed.delimiter && suggested)
        fixed.delimiter = suggested;
    if (auto layout = detect(lines, fixed))
        return *layout;
    // A spreadsheet in a locale with a decimal comma writes its "CSV" split at semicolons.
    if (!request.delimiter && suggested == ',') {
        Request semicolons = request;
        semicolons.delimiter = ';';
        Fit fit;
        if (auto layout = evenLayout(lines, ';', semicolons, true, fit); layout && fit.clean)
            return *layout;
    }
    if (lines.empty())
        return TableLayout{};
    const char delimiter = fixed.delimiter.value_or(delimiterIn(lines[0]));
    const Grid grid = gridOf(lines, delimiter, request.decimalComma);
    Fit fit;
    return layoutOf(grid, delimiter, request.decimalComma, headerFor(grid, request), fit);
}
