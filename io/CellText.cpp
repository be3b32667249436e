#include "io/CellText.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

bool isBlank(char c, char delimiter) {
    return c == ' ' || (c == '\t' && delimiter != '\t');
}

CellText::Span trimmed(std::string_view line, std::size_t begin, std::size_t end, char delimiter) {
    while (begin < end && isBlank(line[begin], delimiter))
        ++begin;
    while (end > begin && isBlank(line[end - 1], delimiter))
        --end;
    return {begin, end - begin};
}

// Where the delimiter of a cell starting at begin may be searched from: past the closing quote of
// a cell in double quotes (which may hold the delimiter, and "" for a quote), else begin.
std::size_t quotedEnd(std::string_view line, std::size_t begin, char delimiter) {
    while (begin < line.size() && isBlank(line[begin], delimiter))
        ++begin;
    if (begin == line.size() || line[begin] != '"')
        return begin;
    for (std::size_t i = begin + 1; i < line.size(); ++i) {
        if (line[i] != '"')
            continue;
        if (i + 1 < line.size() && line[i + 1] == '"')
            ++i;
        else
            return i + 1;
    }
    return begin; // no closing quote: the quote is an ordinary byte
}

void splitAtBlanks(std::string_view line, std::vector<CellText::Span>& cells) {
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && isBlank(line[i], CellText::blanks))
            ++i;
        if (i == line.size())
            return;
        const std::size_t begin = i;
        while (i < line.size() && !isBlank(line[i], CellText::blanks))
            ++i;
        cells.push_back({begin, i - begin});
    }
}

} // namespace

void CellText::split(std::string_view line, char delimiter, std::vector<Span>& cells) {
    cells.clear();
    if (delimiter == blanks)
        return splitAtBlanks(line, cells);
    std::size_t begin = 0;
    while (delimiter != whole) {
        const std::size_t end = line.find(delimiter, quotedEnd(line, begin, delimiter));
        if (end == std::string_view::npos)
            break;
        cells.push_back(trimmed(line, begin, end, delimiter));
        begin = end + 1;
    }
    cells.push_back(trimmed(line, begin, line.size(), delimiter));
}

std::string_view CellText::unquoted(std::string_view cell) {
    if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"')
        return cell.substr(1, cell.size() - 2);
    return cell;
}

namespace {

// A number beyond the range of a double, which from_chars leaves unconverted: one below the
// smallest reads as (signed) 0, as the sample reader reads it; one above the largest is no number.
CellText::Kind readOutOfRange(std::string_view digits, double& value) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const double nearest = strtod_l(std::string(digits).c_str(), nullptr, cLocale);
    if (std::isinf(nearest))
        return CellText::Kind::text;
    value = nearest;
    return CellText::Kind::number;
}

} // namespace

bool CellText::opensUnclosedQuote(std::string_view line, char delimiter) {
    if (delimiter == blanks || delimiter == whole)
        return false;
    for (std::size_t begin = 0;;) {
        const std::size_t from = quotedEnd(line, begin, delimiter);
        std::size_t start = begin;
        while (start < line.size() && ::isBlank(line[start], delimiter))
            ++start;
        if (from == start && start < line.size() && line[start] == '"')
            return true;
        const std::size_t end = line.find(delimiter, from);
        if (end == std::string_view::npos)
            return false;
        begin = end + 1;
    }
}

CellText::Kind CellText::read(std::string_view cell, double& value, bool decimalComma) {
    std::string_view digits = unquoted(cell);
    if (digits.empty())
        return Kind::missing;
    // A decimal comma becomes a full stop for the parser; a full stop beside it is a group
    // separator, which is no number here.
    char text[64];
    if (decimalComma && digits.find(',') != std::string_view::npos) {
        if (digits.size() > sizeof text || digits.find('.') != std::string_view::npos)
            return Kind::text;
        for (std::size_t i = 0; i < digits.size(); ++i)
            text[i] = digits[i] == ',' ? '.' : digits[i];
        digits = std::string_view(text, digits.size());
    }
    // from_chars takes no plus sign.
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-')
        digits.remove_prefix(1);
    const char* end = digits.data() + digits.size();
    double parsed = 0.0;
    const auto [stop, error] =
        std::from_chars(digits.data(), end, parsed, std::chars_format::general);
    if (error == std::errc::result_out_of_range && stop == end)
        return readOutOfRange(digits, value);
    if (error != std::errc() || stop != end || std::isinf(parsed))
        return Kind::text;
    if (std::isnan(parsed))
        return Kind::missing;
    value = parsed;
    return Kind::number;
}
