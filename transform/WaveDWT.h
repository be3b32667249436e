#pragma once

#include "series/WSeries.h"
#include "transform/LayerSelection.h"

namespace wshrink {

// Abstract multilevel discrete wavelet transform, in place on one work series.
//
// Layout: node a of level l is the set of positions nodeOffset(l, a) + k * 2^l, k < N >> l.
// Splitting it puts the low-pass half on the parent's even k (node 2a of level l + 1) and the
// high-pass half on the odd k (node 2a + 1). Plain mode splits node 0 of each level only; packet
// mode splits every node. A node of odd size keeps its last coefficient untouched by deeper levels.
//
// Level counts: -1 means as many as possible, 0 none, n > 0 up to n more (forward) or fewer
// (inverse); counts below -1 run no step and leave level as it was.
class WaveDWT {
public:
    WaveDWT(int initialLength, int packet);

    // One split of node a of level l, and its undoing. The driver calls them only for levels whose
    // nodes hold at least filterLength coefficients.
    virtual void forwardStep(int level, int node) = 0;
    virtual void inverseStep(int level, int node) = 0;

    virtual ~WaveDWT();
    WaveDWT(const WaveDWT&) = delete;
    WaveDWT& operator=(const WaveDWT&) = delete;

    virtual void forward(const WSeries& input, int count);
    virtual void inverse(WSeries& output, int count);
    // The full inverse into output, the same samples as inverse(output, -1), for callers that
    // want the signal in output only: the work series may be left some levels up (level 1 or
    // more, its coefficients then as the steps up to that level left them), which spares copying
    // the signal across.
    virtual void rebuild(WSeries& output);
    virtual void forwardLevels(int count);
    virtual void inverseLevels(int count);
    virtual int computeLevels();

    // Bit reversal of the low b bits of a: the first position of node a of level b.
    static int nodeOffset(int b, int a);

    // Layer 0 is the approximation at the current depth, k >= 1 the detail band of level k (plain
    // mode), or a node of the current depth (packet mode). Out-of-range numbers are clamped, with a
    // warning on the diagnostic stream where the number is negative or above maxLevels.
    void getLayer(WSeries& out, int layer);
    double statisticsLayer(int layer, double& deviation);
    void thresholdLayer(int layer, double threshold);

    WSeries* work;
    int filterLength;
    int maxLevels;
    int level;
    int packet;

private:
    LayerSelection selectLayer(int layer, const char* member) const;
    bool levelFits(int l) const;
    void runLevel(int l, void (WaveDWT::*step)(int, int));
};

// The positions of a layer of the transform's work series as its layer operations clamp the
// number, without their warning: for callers that read or write a band in place.
inline LayerSelection layerSelectionOf(const WaveDWT& transform, int layer) {
    return LayerSelection::of(transform.work->length, transform.level, transform.maxLevels,
                              transform.packet != 0, layer);
}

} // namespace wshrink
