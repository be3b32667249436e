/*
 * Drives a multilevel transform in place: forward() copies the input into the work series and
 * splits it level by level, inverse() merges levels back and copies the result out. The filtering
 * is left to the derived class's forwardStep() and inverseStep(), reached through runLevel(). The
 * member level records how deep the work series stands, and the layer functions use it to locate
 * the approximation or a packet node.
 */
#include "transform/WaveDWT.h"

#include "platform/DiagnosticStream.h"
#include "transform/BandStatistics.h"
#include "transform/MaskedSelect.h"
#include "transform/NodeOffset.h"

#include <cmath>
#include <cstring>
#include <string>

namespace wshrink {

// While filterLength is 0, computeLevels() gives 0 and levelFits() fails, so no step runs until a
// filter is set.
WaveDWT::WaveDWT(int initialLength, int packet)
    : work(new WSeries(initialLength)), filterLength(0), maxLevels(0), level(0), packet(packet) {}

WaveDWT::~WaveDWT() {
    delete work;
}

void WaveDWT::forward(const WSeries& input, int count) {
    level = 0;
    if (work->length != input.length)
        work->resize(input.length);
    if (input.length > 0)
        std::memcpy(work->data, input.data,
                    sizeof(double) * static_cast<std::size_t>(input.length));
    forwardLevels(count);
}

void WaveDWT::inverse(WSeries& output, int count) {
    inverseLevels(count);
    if (output.length != work->length)
        output.resize(work->length);
    if (work->length > 0)
        std::memcpy(output.data, work->data,
                    sizeof(double) * static_cast<std::size_t>(work->length));
}

void WaveDWT::rebuild(WSeries& output) {
    inverse(output, -1);
}

bool WaveDWT::levelFits(int l) const {
    return l >= 0 && l < 31 && filterLength > 0 && (work->length >> l) >= filterLength;
}

void WaveDWT::runLevel(int l, void (WaveDWT::*step)(int, int)) {
    const int nodes = packet ? 1 << l : 1;
    for (int a = 0; a < nodes; ++a)
        (this->*step)(l, a);
}

void WaveDWT::forwardLevels(int count) {
    computeLevels();
    // A longer filter set after a deep forward can put level above the new maxLevels; going on
    // would lower level without undoing any step.
    if (count < -1 || level > maxLevels)
        return;
    // Added in 64 bits, so a huge count cannot overflow before it is capped.
    const long long wanted = static_cast<long long>(level) + count;
    const int end = count == -1 || wanted > maxLevels ? maxLevels : static_cast<int>(wanted);
    for (int l = level; l < end; ++l) {
        runLevel(l, &WaveDWT::forwardStep);
        level = l + 1;
    }
    level = end;
}

void WaveDWT::inverseLevels(int count) {
    if (count < -1)
        return;
    // From level 5, a count of 2 stops at level 3 and a count of 9 at level 0.
    int end = level - count;
    if (count == -1 || end < 0)
        end = 0;
    for (int l = level - 1; l >= end; --l) {
        // A level applied with another filter length no longer fits; skip it rather than read
        // outside its nodes.
        if (levelFits(l))
            runLevel(l, &WaveDWT::inverseStep);
        level = l;
    }
    level = end;
}

int WaveDWT::computeLevels() {
    maxLevels = 0;
    // Length 1024 with 8 taps counts the sizes 1024 down to 8, hence 8 levels. Without the test
    // for a positive filterLength, the loop would never end once a reached 0.
    if (filterLength > 0)
        for (int a = work->length; a >= filterLength; a >>= 1)
            ++maxLevels;
    return maxLevels;
}

int WaveDWT::nodeOffset(int b, int a) {
    return bitReversedNodeOffset(b, a);
}

LayerSelection WaveDWT::selectLayer(int layer, const char* member) const {
    const LayerSelection p = layerSelectionOf(*this, layer);
    if (p.clamp != LayerSelection::Clamp::None)
        DiagnosticStream::write(LayerSelection::warningLine(member, p.clamp, maxLevels));
    return p;
}

void WaveDWT::getLayer(WSeries& out, int layer) {
    const LayerSelection p = selectLayer(layer, "getLayer");
    if (out.length != p.count)
        out.resize(p.count);
    const double* x = work->data + p.first;
    for (int i = 0; i < p.count; ++i)
        out.data[i] = x[i * p.stride];
}

// Returns the mean and passes the deviation back by reference, computed as a batch of one band.
double WaveDWT::statisticsLayer(int layer, double& deviation) {
    const LayerSelection p = selectLayer(layer, "statisticsLayer");
    std::array<double, 1> mean, spread;
    BandStatistics::meanAndDeviation<1>({{{work->data + p.first, p.stride, p.count}}}, mean,
                                        spread);
    deviation = spread[0];
    return mean[0];
}

// Works in place, so a later inverse sees the zeros; a magnitude equal to threshold is kept.
void WaveDWT::thresholdLayer(int layer, double threshold) {
    const LayerSelection p = selectLayer(layer, "thresholdLayer");
    // A masked select rather than a branch: noisy bands mispredict about every other test.
    MaskedSelect::keepAtOrAbove(work->data + p.first, p.stride, 0, p.count, threshold);
}

} // namespace wshrink
