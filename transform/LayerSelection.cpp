/*
 * Turns a layer number into the start, stride and count of its coefficients in the work series,
 * and words the warning for a clamped number.
 */
#include "transform/LayerSelection.h"

#include "transform/NodeOffset.h"

namespace wshrink {

LayerSelection LayerSelection::of(int length, int level, int maxLevels, bool packet, int layer) {
    Clamp clamp = Clamp::None;
    if (layer < 0) {
        clamp = Clamp::Negative;
        layer = 0;
    }
    const long long depthStride = 1LL << level;
    if (packet) {
        const int lastNode = (1 << level) - 1;
        // A node number past the last is cut without setting clamp, so in packet mode only
        // negative numbers lead to a warning.
        if (layer > lastNode)
            layer = lastNode;
        return {bitReversedNodeOffset(level, layer), depthStride, length >> level, clamp};
    }
    if (layer > maxLevels) {
        clamp = Clamp::AboveMaxLevels;
        layer = maxLevels;
    }
    if (layer == 0)
        return {0, depthStride, length >> level, clamp};
    // Band k takes the odd positions of the approximation one level up: length 1024 and layer 3
    // give first 4, stride 8, count 128.
    const long long half = 1LL << (layer - 1);
    return {half, 2 * half, length >> layer, clamp};
}

std::string LayerSelection::warningLine(std::string_view member, Clamp clamp, int maxLevels) {
    switch (clamp) {
    case Clamp::Negative:
        return std::string(member) + "() warning: Selected layer number 0.\n";
    case Clamp::AboveMaxLevels:
        return std::string(member) + "() warning: Selected layer with maximum number " +
               std::to_string(maxLevels) + ".\n";
    case Clamp::None:
        break;
    }
    return {};
}

} // namespace wshrink
