#pragma once

#include "series/WSeries.h"
#include "transform/WaveDWT.h"

namespace wshrink {

// Denoises source by hard thresholding of its detail bands: one plain forward Symlet transform of
// `layers` levels; for each layer i = 1 .. layers, the spread sigma1 of band i, the robust set of
// coefficients below parameter * sigma1, its own spread sigma2, and a hard threshold of the band at
// parameter * sigma2; then the full inverse transform into result (resized to the source's length).
// Layer numbers above what the series allows treat the coarsest band again, with warnings.
void shrinkLayers(const WSeries& source, int order, int layers, double parameter, WSeries& result);

// The same shrinkage with a plain-mode transform that the caller keeps from call to call, so that
// its work series and buffers are reused instead of taken afresh (at a million samples, fresh
// pages cost as much as the arithmetic). The transform's filter is the one it holds;
// shrinkLayers() above is this with a new WSymlet(order, 0). The transform is left as its
// rebuild() leaves it.
void shrinkLayersWith(WaveDWT& transform, const WSeries& source, int layers, double parameter,
                      WSeries& result);

} // namespace wshrink
