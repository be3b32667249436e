#pragma once

#include "platform/TextModeReader.h"

#include <string>

namespace wshrink {

// Extracts decimal numbers, one per call, from text-mode data.
//
// Grammar: blanks (space, HT, LF, VT, FF), an optional sign followed by further blanks, digits with
// at most one full stop and at least one digit, and an optional exponent (e or E, an optional sign,
// at least one digit). A number ends at the first byte that cannot continue it; that byte begins
// the next extraction. Anything else, or the end of the data before a number, fails the extraction
// and every later one. The digits are converted to the nearest double, exactly as strtod would;
// a number beyond the range of a double gives an infinity, one below it zero or a subnormal.
//
// Memory stays bounded whatever the length of a number: of a number too long for the reader's
// chunk only the first significantDigits significant digits are kept, with one more nonzero digit
// standing for any nonzero digit dropped (a sticky digit), and its exponent saturates. A binary
// double lies halfway between two neighbours at no more than 767 significant digits, so that the
// kept digits round exactly as all of them would.
class NumberScanner {
public:
    static constexpr std::size_t significantDigits = 800;

    explicit NumberScanner(TextModeReader& source) : source(source) {}

    // Stores the next number in value and returns true; on failure leaves value alone.
    bool extract(double& value);

private:
    enum class Fast { Taken, Failed, Undecided };
    // Takes a number that lies wholly inside the reader's chunk straight from it.
    Fast extractInChunk(double& value);
    bool extractByteByByte(double& value);
    int skipBlanks();
    // Takes a run of mantissa digits; fraction tells whether they follow the point.
    int takeMantissaDigits(int c, bool fraction);
    int takeExponentDigits(int c, long long& exponent, bool& any);
    bool fail();

    TextModeReader& source;
    // The mantissa of the number being scanned: its significant digits (leading zeros dropped) up
    // to significantDigits, whether a nonzero digit was dropped after them, how many were dropped,
    // how many digits it has in all and how many of them follow the point.
    std::string kept;
    bool sticky = false;
    long long dropped = 0;
    long long mantissaDigits = 0;
    long long fractionDigits = 0;
    std::string token;
    bool failed = false;
};

} // namespace wshrink
