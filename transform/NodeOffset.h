#pragma once

namespace wshrink {

// The first position of node a of level b in the in-place layout: the bit reversal of the low b
// bits of a. Bits that would land at or above bit 31 cannot name a position of an int-sized
// series and are dropped.
constexpr int bitReversedNodeOffset(int b, int a) {
    unsigned offset = 0;
    for (int i = 0; i < b && i < 32; ++i)
        if (b - 1 - i < 31 && ((static_cast<unsigned>(a) >> i) & 1u))
            offset |= 1u << (b - 1 - i);
    return static_cast<int>(offset);
}

} // namespace wshrink
