#include "series/NumberScanner.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace wshrink {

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

int NumberScanner::takeMantissaDigits(int c, bool fraction) {
    while (isDigit(c)) {
        ++mantissaDigits;
        fractionDigits += fraction ? 1 : 0;
        if (kept.size() < significantDigits) {
            if (c != '0' || !kept.empty())
                kept.push_back(static_cast<char>(c));
        } else {
            ++dropped;
            sticky = sticky || c != '0';
        }
        source.advance();
        c = source.peek();
    }
    return c;
}

// Beyond this an exponent changes nothing: every value is an infinity or zero long before.
constexpr long long exponentCeiling = 1000000000000LL;

int NumberScanner::takeExponentDigits(int c, long long& exponent, bool& any) {
    while (isDigit(c)) {
        any = true;
        exponent = std::min(exponent * 10 + (c - '0'), exponentCeiling);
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
    kept.clear();
    sticky = false;
    dropped = mantissaDigits = fractionDigits = 0;
    bool negative = false;
    int c = skipBlanks();
    if (c == '+' || c == '-') {
        negative = c == '-';
        source.advance();
        c = skipBlanks();
    }
    c = takeMantissaDigits(c, false);
    if (c == '.') {
        source.advance();
        c = takeMantissaDigits(source.peek(), true);
    }
    if (mantissaDigits == 0)
        return fail();
    long long exponent = 0;
    if (c == 'e' || c == 'E') {
        source.advance();
        c = source.peek();
        const bool negativeExponent = c == '-';
        if (c == '+' || c == '-') {
            source.advance();
            c = source.peek();
        }
        bool any = false;
        takeExponentDigits(c, exponent, any);
        if (!any)
            return fail();
        exponent = negativeExponent ? -exponent : exponent;
    }
    // The value is kept * 10^scale, a sticky digit standing one place below the kept ones.
    long long scale = exponent - fractionDigits + dropped;
    if (sticky) {
        kept.push_back('1');
        --scale;
    }
    char exponentText[24] = {'e'};
    const char* exponentEnd = std::to_chars(exponentText + 1, exponentText + sizeof exponentText,
                                            std::clamp(scale, -1000000LL, 1000000LL))
                                  .ptr;
    token.clear();
    if (negative)
        token.push_back('-');
    if (kept.empty())
        token.push_back('0');
    token.append(kept);
    token.append(exponentText, static_cast<std::size_t>(exponentEnd - exponentText));
    const char* first = token.data();
    const auto [ptr, ec] = std::from_chars(first, first + token.size(), value);
    if (ec == std::errc::result_out_of_range)
        value = convertOutOfRange(token);
    return true;
}

} // namespace wshrink
