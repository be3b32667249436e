/*
 * Checks the wavelet filters that can be looked up by name. One test walks the full list from
 * names() and derives the expected length from the digits in each name, then tests the low-pass
 * and high-pass taps as an orthonormal pair. The others compare db2 with its closed form and pin
 * the error for names that must be refused.
 */
#include "filters/WaveletFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace wshrink;

namespace {

// The generated rows are the doubles nearest the exact taps; the Symlet rows are rounded to 14
// decimals, and the long-standing printed rows of orders 2, 3, 4 and 8 a little less precisely.
double toleranceFor(const std::string& name) {
    return name.starts_with("sym") ? 1e-11 : 1e-15;
}

TEST(WaveletFilterTest, EveryFilterIsAnOrthonormalBankWithTheTapsItsNameSays) {
    const std::vector<std::string> names = WaveletFilter::names();
    // One haar, db1 to db30, sym2 to sym30 and coif1 to coif5: 65 names.
    EXPECT_EQ(names.size(), 1u + 30 + 29 + 5);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const WaveletFilter f = WaveletFilter::named(name);
        const double tolerance = toleranceFor(name);
        // The name haar has no digits, so substr would throw on it; it counts as order 1 with 2
        // taps. For coif3 the digits give 3 and the length must be 18, for db4 it must be 8.
        const int order =
            name == "haar" ? 1 : std::stoi(name.substr(name.find_first_of("0123456789")));
        EXPECT_EQ(f.length(), name.starts_with("coif") ? 6 * order : 2 * order);
        double sum = 0.0;
        for (const double h : f.lowPass)
            sum += h;
        EXPECT_NEAR(sum, std::sqrt(2.0), tolerance);
        for (int shift = 0; shift < f.length(); shift += 2) {
            double low = 0.0, high = 0.0, cross = 0.0;
            for (int k = 0; k + shift < f.length(); ++k) {
                low += f.lowPass[k] * f.lowPass[k + shift];
                high += f.highPass[k] * f.highPass[k + shift];
                // At shift 0 both products are the same, so the sum is twice the inner product of
                // the two filters.
                cross +=
                    f.lowPass[k] * f.highPass[k + shift] + f.highPass[k] * f.lowPass[k + shift];
            }
            EXPECT_NEAR(low, shift == 0 ? 1.0 : 0.0, tolerance) << "shift " << shift;
            EXPECT_NEAR(high, shift == 0 ? 1.0 : 0.0, tolerance) << "shift " << shift;
            EXPECT_NEAR(cross, 0.0, tolerance) << "shift " << shift;
        }
    }
}

TEST(WaveletFilterTest, HaarIsDb1AndDb2TheClassicFilter) {
    EXPECT_EQ(WaveletFilter::named("haar").lowPass, WaveletFilter::named("db1").lowPass);
    const std::vector<double> db2 = WaveletFilter::named("db2").lowPass;
    const double s3 = std::sqrt(3.0), d = 4.0 * std::sqrt(2.0);
    // Gives about 0.4830, 0.8365, 0.2241 and -0.1294; the order of the taps matters, as a reversed
    // filter would fail.
    const double expected[] = {(1 + s3) / d, (3 + s3) / d, (3 - s3) / d, (1 - s3) / d};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(db2[k], expected[k], 3e-16);
}

TEST(WaveletFilterTest, UnknownNamesAreRefusedWithTheAcceptedOnes) {
    // Covers the numbers just outside each range, a leading zero, capitals, a missing number and
    // trailing characters.
    for (const char* name : {"", "db0", "db31", "sym1", "sym31", "sym08", "coif0", "coif6", "DB4",
                             "haar2", "db", "db4x", "bior2.2"}) {
        SCOPED_TRACE(name);
        try {
            WaveletFilter::named(name);
            // Reached only when named() returns without throwing.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            // The whole message is compared, so a change to the accepted ranges has to be made
            // here too.
            EXPECT_EQ(std::string(error.what()), "unknown wavelet '" + std::string(name) +
                                                     "' (haar, db1-db30, sym2-sym30, coif1-coif5)");
        }
    }
}

} // namespace
