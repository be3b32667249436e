#pragma once

#include "platform/TextModeReader.h"

#include <string>

// Extracts decimal numbers, one per call, from text-mode data.
//
// Grammar: blanks (space, HT, LF, VT, FF), an optional sign followed by further blanks, digits with
// at most one full stop and at least one digit, and an optional exponent (e or E, an optional sign,
// at least one digit). A number ends at the first byte that cannot continue it; that byte begins
// the next extraction. Anything else, or the end of the data before a number, fails the extraction
// and every later one. The digits are converted to the nearest double, exactly as strtod would.
class NumberScanner {
public:
    explicit NumberScanner(TextModeReader& source) : source(source) {}

    // Stores the next number in value and returns true; on failure leaves value alone.
    bool extract(double& value);

private:
    enum class Fast { Taken, Failed, Undecided };
    // Takes a number that lies wholly inside the reader's chunk straight from it.
    Fast extractInChunk(double& value);
    bool extractByteByByte(double& value);
    int skipBlanks();
    int takeDigits(int c, std::size_t& count);
    bool fail();

    TextModeReader& source;
    std::string token;
    bool failed = false;
};
