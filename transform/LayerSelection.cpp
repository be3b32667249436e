#include "transform/LayerSelection.h"

#include "transform/WaveDWT.h"

LayerSelection LayerSelection::of(const WaveDWT& t, int layer) {
    Clamp clamp = Clamp::None;
    if (layer < 0) {
        clamp = Clamp::Negative;
        layer = 0;
    }
    const int n = t.work->length;
    const long long depthStride = 1LL << t.level;
    if (t.packet) {
        const int lastNode = (1 << t.level) - 1;
        if (layer > lastNode)
            layer = lastNode;
        return {WaveDWT::nodeOffset(t.level, layer), depthStride, n >> t.level, clamp};
    }
    if (layer > t.maxLevels) {
        clamp = Clamp::AboveMaxLevels;
        layer = t.maxLevels;
    }
    if (layer == 0)
        return {0, depthStride, n >> t.level, clamp};
    const long long half = 1LL << (layer - 1);
    return {half, 2 * half, n >> layer, clamp};
}
