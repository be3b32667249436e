/*
 * Turns a name such as sym8 into its order by checking the prefix and reading all the rest as one
 * decimal number within the table's range.
 */
#include "python/WaveletName.h"

#include "transform/SymletTable.h"

#include <charconv>
#include <stdexcept>

int symletOrderOf(const std::string& name) {
    const std::string prefix = "sym";
    // A leading zero is refused, so sym08 is no second spelling of sym8.
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
        name[prefix.size()] != '0') {
        int order = 0;
        const char* first = name.data() + prefix.size();
        const char* last = name.data() + name.size();
        const auto [end, error] = std::from_chars(first, last, order);
        // end == last refuses trailing text, as in sym8x; error covers overflow.
        if (error == std::errc() && end == last && order >= symletMinOrder &&
            order <= symletMaxOrder)
            return order;
    }
    throw std::invalid_argument("wavelet '" + name + "' is not available; the wavelets are sym" +
                                std::to_string(symletMinOrder) + " .. sym" +
                                std::to_string(symletMaxOrder));
}
