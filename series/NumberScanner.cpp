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
    switch (extractInChunk(value)) {
    case Fast::Taken:
        return true;
    case Fast::Failed:
        return fail();
    case Fast::Undecided:
        break;
    }
    return extractByteByByte(value);
}

// The common case: blanks, an optional sign right before the digits, and a number that from_chars
// reads in full and that ends on a byte that cannot continue it, all inside the chunk. Anything
// else (a chunk's end, a CR next to the number, blanks after the sign, an e that from_chars left,
// text that is no number) is left to the byte-by-byte scan, which decides it.
NumberScanner::Fast NumberScanner::extractInChunk(double& value) {
    const std::string_view chunk = source.chunk();
    if (chunk.empty())
        return Fast::Failed;
    const char* p = chunk.data();
    const char* const end = p + chunk.size();
    while (p != end && (isBlank(*p) || *p == TextModeReader::carriageReturn))
        ++p;
    source.skip(static_cast<std::size_t>(p - chunk.data()));
    const char* const start = p;
    const char* first = p;
    if (p != end && (*p == '+' || *p == '-'))
        ++p;
    if (p == end || !(isDigit(*p) || *p == '.'))
        return Fast::Undecided;
    if (*first == '+')
        first = p; // from_chars takes a minus sign only
    double number;
    const auto [last, ec] = std::from_chars(first, end, number);
    if (ec == std::errc::invalid_argument || last == end || *last == 'e' || *last == 'E' ||
        *last == TextModeReader::carriageReturn)
        return Fast::Undecided;
    value =
        ec == std::errc::result_out_of_range ? convertOutOfRange(std::string(first, last)) : number;
    source.skip(static_cast<std::size_t>(last - start));
    return Fast::Taken;
}

bool NumberScanner::extractByteByByte(double& value) {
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
