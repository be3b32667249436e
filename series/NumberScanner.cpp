#include "series/NumberScanner.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace {

bool isBlank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f';
}
bool isDigit(int c) {
    return c >= '0' && c <= '9';
}

// from_chars reports overflow and underflow instead of storing a value; strtod in the C locale
// gives the value a text-mode reader is expected to produce (infinity, zero or a subnormal).
double convertOutOfRange(const std::string& text) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(text.c_str(), nullptr, cLocale);
}

} // namespace

int NumberScanner::skipBlanks() {
    int c = source.peek();
    while (isBlank(c)) {
        source.advance();
        c = source.peek();
    }
    return c;
}

int NumberScanner::takeDigits(int c, std::size_t& count) {
    while (isDigit(c)) {
        token.push_back(static_cast<char>(c));
        ++count;
        source.advance();
        c = source.peek();
    }
    return c;
}

bool NumberScanner::fail() {
    failed = true;
    return false;
}

bool NumberScanner::extract(double& value) {
    if (failed)
        return false;
    token.clear();
    int c = skipBlanks();
    if (c == '+' || c == '-') {
        if (c == '-')
            token.push_back('-');
        source.advance();
        c = skipBlanks();
    }
    std::size_t mantissaDigits = 0;
    c = takeDigits(c, mantissaDigits);
    if (c == '.') {
        token.push_back('.');
        source.advance();
        c = takeDigits(source.peek(), mantissaDigits);
    }
    if (mantissaDigits == 0)
        return fail();
    if (c == 'e' || c == 'E') {
        token.push_back('e');
        source.advance();
        c = source.peek();
        if (c == '+' || c == '-') {
            token.push_back(static_cast<char>(c));
            source.advance();
            c = source.peek();
        }
        std::size_t exponentDigits = 0;
        takeDigits(c, exponentDigits);
        if (exponentDigits == 0)
            return fail();
    }
    const char* first = token.data();
    const auto [ptr, ec] = std::from_chars(first, first + token.size(), value);
    if (ec == std::errc::result_out_of_range)
        value = convertOutOfRange(token);
    return true;
}
