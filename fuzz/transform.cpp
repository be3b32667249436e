// The transform's round trip: a forward transform of any order and depth followed by the inverse
// gives the input back, to within the accuracy of the filter tables. The first bytes choose the
// order and the depth; the rest are the samples, as 16-bit integers scaled to [-1, 1).

#include "platform/DiagnosticStream.h"
#include "series/WSeries.h"
#include "transform/WSymlet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace wshrink;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    // The engine's range warnings are expected here and of no interest.
    DiagnosticStream::setCallback([](std::string_view, long long) {});
    const int order = data[0] % 34 - 1;
    const int depth = data[1] % 20 - 2;
    const int length = static_cast<int>((size - 2) / 2);
    WSeries input(length), output(length);
    double largest = 0.0;
    for (int i = 0; i < length; ++i) {
        const auto word = static_cast<std::int16_t>(data[2 + 2 * i] | data[3 + 2 * i] << 8);
        input.data[i] = word / 32768.0;
        largest = std::max(largest, std::fabs(input.data[i]));
    }
    WSymlet transform(order, 0);
    transform.forward(input, depth);
    transform.inverse(output, -1);
    if (output.length != length)
        std::abort();
    for (int i = 0; i < length; ++i)
        if (!(std::fabs(output.data[i] - input.data[i]) <= 1e-9 * std::max(largest, 1e-300)))
            std::abort();
    return 0;
}
