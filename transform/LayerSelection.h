#pragma once

#include <string>
#include <string_view>

namespace wshrink {

// The positions of one layer of a transform's work series, work[first + i * stride] for
// i < count, after its number was clamped, and how it was clamped. It stands on the transform's
// plain numbers: the work series' length, the current level, maxLevels and the mode. The layer
// operations of WaveDWT write warningLine() for a clamp; a caller that reads the layer in place
// uses the same positions.
class LayerSelection {
public:
    enum class Clamp { None, Negative, AboveMaxLevels };

    // Layer 0 is the approximation at `level`, k >= 1 the detail band of level k (plain mode), or
    // node k of `level` (packet mode). A negative number becomes 0, a number above maxLevels (plain
    // mode) or above the last node (packet mode) the largest one.
    static LayerSelection of(int length, int level, int maxLevels, bool packet, int layer);

    // The line that the layer operation named `member` writes for a clamp: empty for None.
    static std::string warningLine(std::string_view member, Clamp clamp, int maxLevels);

    long long first;
    long long stride;
    int count;
    Clamp clamp;
};

} // namespace wshrink
