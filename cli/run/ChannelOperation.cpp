#include "cli/run/ChannelOperation.h"

#include "cli/options/DenoiseCommand.h"
#include "shrinkage/shrinkLayers.h"

ChannelOperation channelOperationFor(const CliOptions& options) {
    if (options.denoise)
        return [&options](const WSeries& source, WSeries& result) {
            DenoiseCommand::run(source, options, result);
        };
    return [order = options.order, layers = options.layers,
            parameter = options.parameter](const WSeries& source, WSeries& result) {
        shrinkLayers(source, order, layers, parameter, result);
    };
}
