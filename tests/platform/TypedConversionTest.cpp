/*
 * Checks by table which texts TypedConversion turns into an int or a double and which it refuses.
 * The accepted tables pair a text with its exact value, while for a refused text the call has to
 * throw std::invalid_argument with a message that quotes the whole text. The float tables also
 * carry the decimal separator, so the same text can be valid in one row and refused in another.
 */
#include "platform/TypedConversion.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace wshrink;

namespace {

struct IntegerCase {
    std::string text;
    int value;
};

// Leading blanks, one sign and leading zeros are allowed, and $, x or 0x in either case starts a
// hexadecimal number. Hex digits fill the 32 bits of the int, so $FFFFFFFF is -1 and $80000000 the
// smallest int. That value is written as -2147483647 - 1 because the literal 2147483648 does not
// fit an int.
const std::vector<IntegerCase> acceptedIntegers = {
    {"512", 512},
    {"0", 0},
    {"-0", 0},
    {"+17", 17},
    {"-17", -17},
    {"   512", 512},
    {"000123", 123},
    {"2147483647", 2147483647},
    {"-2147483648", -2147483647 - 1},
    {"$10", 16},
    {"x1f", 31},
    {"X1F", 31},
    {"0x7fffffff", 2147483647},
    {"0XaBcD", 0xabcd},
    {"  $FF", 255},
    {"$FFFFFFFF", -1},
    {"$80000000", -2147483647 - 1},
    {"$000000001", 1},
};

// Trailing blanks, a leading tab and a sign on either side of a hex prefix are refused, as are
// decimals one past either end of int. $100000000 needs 33 bits, while $000000001 above passes
// because only its leading zeros make it long.
const std::vector<std::string> rejectedIntegers = {
    "",    " ",    "12a", "512 ",       "5 12",        "+",
    "-",   "+-5",  "--5", "2147483648", "-2147483649", "99999999999999999999",
    "$",   "0x",   "x",   "$100000000", "-$10",        "+$10",
    "$-1", "0x+1", "$1G", "00x10",      "1.0",         "1e3",
    "\t5", "٥",
};

TEST(TypedConversionTest, AcceptsIntegerTexts) {
    for (const IntegerCase& c : acceptedIntegers)
        EXPECT_EQ(TypedConversion::toInteger(c.text), c.value) << "'" << c.text << "'";
}

TEST(TypedConversionTest, RejectsOtherIntegerTextsNamingTheWholeText) {
    for (const std::string& text : rejectedIntegers) {
        try {
            TypedConversion::toInteger(text);
            // Reached only when nothing was thrown. ADD_FAILURE records the failure without
            // leaving the loop, so the remaining texts are still tried.
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
        }
    }
}

struct FloatCase {
    std::string text;
    std::string separator;
    double value;
};

// Blanks may stand on both sides here, unlike with integers, and digits may be missing on one side
// of the separator. The separator is a string because it can take more than one byte, as in the
// last row.
const std::vector<FloatCase> acceptedFloats = {
    {"4,0", ",", 4.0},
    {"4.0", ".", 4.0},
    {"4", ",", 4.0},
    {"  4,5  ", ",", 4.5},
    {"+2,25", ",", 2.25},
    {"-2,25", ",", -2.25},
    {",5", ",", 0.5},
    {"5,", ",", 5.0},
    {"1e3", ",", 1000.0},
    {"1,5E-2", ",", 0.015},
    {"1,5e+2", ",", 150.0},
    {"0,1", ",", 0.1},
    {"1.7976931348623157e308", ".", 1.7976931348623157e308},
    {"4.9e-324", ".", 4.9e-324},
    {"3٫5", "٫", 3.5},
};

// The value column is never read for these rows; the zeros only fill it. Results out of range are
// refused as well: 1e400 does not become infinity, nor 1e-400 zero.
const std::vector<FloatCase> rejectedFloats = {
    {"4,0", ".", 0},     {"4.0", ",", 0},    {"", ",", 0},     {"   ", ",", 0},
    {",", ",", 0},       {"-", ",", 0},      {"+,", ",", 0},   {"1,2,3", ",", 0},
    {"1.000,5", ",", 0}, {"1 000", ",", 0},  {"1e", ",", 0},   {"1e+", ",", 0},
    {"e5", ",", 0},      {"1e5,5", ",", 0},  {"4,0x", ",", 0}, {"--4", ",", 0},
    {"inf", ",", 0},     {"nan", ",", 0},    {"0x10", ",", 0}, {"1e400", ",", 0},
    {"-1e400", ",", 0},  {"1e-400", ",", 0}, {"\t4", ",", 0},
};

TEST(TypedConversionTest, AcceptsFloatTextsWithTheGivenSeparator) {
    for (const FloatCase& c : acceptedFloats)
        EXPECT_EQ(TypedConversion::toFloat(c.text, c.separator), c.value)
            << "'" << c.text << "' with '" << c.separator << "'";
}

TEST(TypedConversionTest, RejectsOtherFloatTextsNamingTheWholeText) {
    for (const FloatCase& c : rejectedFloats) {
        try {
            TypedConversion::toFloat(c.text, c.separator);
            ADD_FAILURE() << "accepted '" << c.text << "' with '" << c.separator << "'";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()),
                      "'" + c.text + "' is not a valid floating point value");
        }
    }
}

} // namespace
