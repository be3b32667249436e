/*
 * Builds an orthonormal filter pair from a wavelet name. Symlet names are parsed into an order
 * that indexes their table, and other names are matched against the rows of the Daubechies and
 * Coiflet table. Either way the taps are copied into the constructor, which derives the high-pass
 * half.
 */
#include "filters/WaveletFilter.h"

#include "filters/SymletTable.h"
#include "filters/WaveletTable.h"

#include <stdexcept>
#include <string>

namespace wshrink {

namespace {

std::vector<double> tapsOf(const double* taps, int length) {
    return {taps, taps + length};
}

// The order K of a name prefixK, when the name is that prefix followed by a plain number.
bool orderOf(std::string_view name, std::string_view prefix, int& order) {
    // At most two digits may follow the prefix, so order cannot overflow.
    if (!name.starts_with(prefix) || name.size() == prefix.size() ||
        name.size() > prefix.size() + 2)
        return false;
    order = 0;
    for (const char c : name.substr(prefix.size())) {
        if (c < '0' || c > '9')
            return false;
        order = order * 10 + (c - '0');
    }
    // Refuses a leading zero, so sym04 is no second spelling of sym4.
    return name[prefix.size()] != '0';
}

} // namespace

WaveletFilter::WaveletFilter(std::vector<double> taps) : lowPass(std::move(taps)) {
    const int n = length();
    highPass.resize(n);
    // Reversed with alternating signs: taps h0 h1 h2 h3 give h3 -h2 h1 -h0, orthogonal to the
    // low-pass because the length is even.
    for (int k = 0; k < n; ++k)
        highPass[k] = (k % 2 == 0 ? 1.0 : -1.0) * lowPass[n - 1 - k];
}

WaveletFilter WaveletFilter::named(std::string_view name) {
    const std::string_view lookup = name == "haar" ? std::string_view("db1") : name;
    int order = 0;
    // The range check must precede the indexing; sym31 falls through to the throw.
    if (orderOf(lookup, "sym", order) && order >= symletMinOrder && order <= symletMaxOrder) {
        const SymletTaps& row = symletTable[order - symletMinOrder];
        return WaveletFilter(tapsOf(row.taps, row.length));
    }
    for (const WaveletTaps& row : waveletTable)
        if (lookup == row.name)
            return WaveletFilter(tapsOf(row.taps, row.length));
    throw std::invalid_argument("unknown wavelet '" + std::string(name) +
                                "' (haar, db1-db30, sym2-sym30, coif1-coif5)");
}

std::vector<std::string> WaveletFilter::names() {
    std::vector<std::string> out = {"haar"};
    for (int i = 0; i < daubechiesCount; ++i)
        out.push_back(waveletTable[i].name);
    for (int order = symletMinOrder; order <= symletMaxOrder; ++order)
        out.push_back("sym" + std::to_string(order));
    // The Coiflets follow the Daubechies rows in the same table.
    for (int i = daubechiesCount; i < waveletTableCount; ++i)
        out.push_back(waveletTable[i].name);
    return out;
}

} // namespace wshrink
