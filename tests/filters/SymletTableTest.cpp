/*
 * Checks the stored symlet table in four ways: exact digits for four orders, position and size of
 * the largest tap, memory layout, and the filter equations. The tests reach the numbers through
 * tableOf, except the layout test, which follows the raw taps pointers of symletTable. A row for
 * an order sits at index order - symletMinOrder, and the loops over all orders depend on that
 * offset. The exact test catches a changed digit in the four printed rows, while the other orders
 * are covered by the peak list and the equations.
 */
#include "filters/SymletTable.h"
#include "support/SeriesSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

using namespace wshrink;

namespace {

// The rows kept as they have always been printed.
const struct {
    // A row of order n holds 2n taps, so order 2 has 4 and order 8 has 16.
    int order;
    std::vector<double> taps;
} printedRows[] = {
    {2, {0.48296291314469, 0.83651630373747, 0.22414386804186, -0.12940952255092}},
    {3,
     {0.33267055295096, 0.80689150931334, 0.45987750211933, -0.13501102001039, -0.08544127388224,
      0.0352262918821}},
    {4,
     {0.03222310060404, -0.01260396726204, -0.09921954357685, 0.29785779560528, 0.80373875180592,
      0.49761866763202, -0.029635527646, -0.07576571478927}},
    {8,
     {0.00188995033276, -0.00030292051472, -0.01495225833705, 0.00380875201389, 0.04913717967361,
      -0.02721902991706, -0.05194583810771, 0.36444189483533, 0.77718575170052, 0.48135965125837,
      -0.06127335906766, -0.14329423835081, 0.00760748732492, 0.03169508781149, -0.00054213233179,
      -0.00338241595101}},
};

// Picks the looser orthonormality bound below, so an order added to printedRows is also judged by
// that bound.
bool isPrintedRow(int order) {
    return std::any_of(std::begin(printedRows), std::end(printedRows),
                       [order](const auto& row) { return row.order == order; });
}

// Largest |sum h[t] h[t + 2m] - (m == 0)| over all shifts m >= 0.
double orthonormalityDefect(const std::vector<double>& h) {
    double worst = 0.0;
    // The step is 2 because an orthonormal wavelet filter is orthogonal to its even shifts only;
    // odd shifts may give any sum. Negative shifts would repeat the same products. Four taps give
    // shifts 0 and 2, the latter testing h[0]h[2] + h[1]h[3].
    for (std::size_t shift = 0; shift < h.size(); shift += 2) {
        double sum = 0.0;
        for (std::size_t t = 0; t + shift < h.size(); ++t)
            sum += h[t] * h[t + shift];
        worst = std::max(worst, std::abs(sum - (shift == 0 ? 1.0 : 0.0)));
    }
    return worst;
}

} // namespace

TEST(SymletTable, PrintedRowsAreStoredDigitForDigit) {
    // Vector equality allows no rounding, so a stored tap must be the very double that the literal
    // above gives.
    for (const auto& row : printedRows)
        EXPECT_EQ(tableOf(row.order), row.taps) << "order " << row.order;
}

TEST(SymletTable, LargestTapLiesWhereTheListingPutsIt) {
    // Entries run in ascending order from symletMinOrder. A missing entry would be filled with
    // zeros and fail the comparison, and an extra one would not compile.
    const struct {
        int index;
        double value;
    } largest[symletTableCount] = {
        {1, 0.83651630373747},  {1, 0.80689150931334},  {4, 0.80373875180592},
        {5, 0.72340769040242},  {6, 0.78764114103019},  {5, 0.76776431700316},
        {8, 0.77718575170052},  {9, 0.71789708276441},  {10, 0.7695100370211},
        {9, 0.7303435490884},   {11, 0.76347909778368}, {13, 0.69573915056158},
        {13, 0.75997624196128}, {13, 0.72184302963632}, {15, 0.75652498787649},
        {16, 0.68148899534246}, {18, 0.75362914010133}, {17, 0.71955552571378},
        {19, 0.75116272838989}, {20, 0.68158332059527}, {21, 0.74899293929327},
        {21, 0.70931934236184}, {23, 0.74688385743468}, {24, 0.68175692878985},
        {26, 0.74534691300998}, {28, 0.70449404469039}, {27, 0.74397532266483},
        {28, 0.68048314526649}, {29, 0.74269377583417},
    };
    for (int order = symletMinOrder; order <= symletMaxOrder; ++order) {
        const std::vector<double> h = tableOf(order);
        // Compares signed values, not magnitudes, and yields the first of equal maxima.
        const auto top = std::max_element(h.begin(), h.end());
        EXPECT_EQ(top - h.begin(), largest[order - symletMinOrder].index) << "order " << order;
        EXPECT_NEAR(*top, largest[order - symletMinOrder].value, 1e-7) << "order " << order;
    }
}

TEST(SymletTable, RowsLieBackToBackInAscendingOrder) {
    const double* next = symletTable[0].taps;
    for (int order = symletMinOrder; order <= symletMaxOrder; ++order) {
        const SymletTaps& t = symletTable[order - symletMinOrder];
        EXPECT_EQ(t.length, 2 * order);
        // Compares addresses, not contents: order 2 starts at offset 0, order 3 at 4, order 4 at
        // 10.
        EXPECT_EQ(t.taps, next) << "order " << order;
        next = t.taps + t.length;
    }
    // The sum of 2n for n from 2 to 30 is 2 * 464 = 928.
    EXPECT_EQ(next - symletTable[0].taps, 928);
}

TEST(SymletTable, RowsAreOrthonormalLowPassFilters) {
    for (int order = symletMinOrder; order <= symletMaxOrder; ++order) {
        const std::vector<double> h = tableOf(order);
        double sum = 0.0;
        for (double tap : h)
            sum += tap;
        EXPECT_NEAR(sum, std::sqrt(2.0), 4e-14) << "order " << order;
        // The printed rows are older and less exact; order 3 is off by about 5e-12.
        EXPECT_LE(orthonormalityDefect(h), isPrintedRow(order) ? 2e-11 : 1e-12)
            << "order " << order;
    }
}
