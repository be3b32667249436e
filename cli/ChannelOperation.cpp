/*
 * Copies order, layer count and parameter into the returned callable, which therefore needs no
 * CliOptions alive when it runs.
 */
#include "cli/ChannelOperation.h"

#include "shrinkage/shrinkLayers.h"

ChannelOperation channelOperationFor(const CliOptions& options) {
    return [order = options.order, layers = options.layers,
            parameter = options.parameter](const WSeries& source, WSeries& result) {
        shrinkLayers(source, order, layers, parameter, result);
    };
}
