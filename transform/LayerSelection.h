#pragma once

class WaveDWT;

// The positions of one layer of a transform's work series, work[first + i * stride] for
// i < count, after its number was clamped, and how it was clamped. The layer operations of WaveDWT
// warn about a clamp; a caller that reads the layer in place uses the same positions.
class LayerSelection {
public:
    enum class Clamp { None, Negative, AboveMaxLevels };

    static LayerSelection of(const WaveDWT& transform, int layer);

    long long first;
    long long stride;
    int count;
    Clamp clamp;
};
