// The plot module of wshrink-cli: the chart's renderPlot behind one C function, so that only a
// run that draws a picture loads Qt.

#include "chart/renderPlot.h"
#include "cli/plot/PlotRequest.h"

#include <memory>
#include <vector>

namespace {

std::unique_ptr<std::vector<double>> samplesOf(const double* samples, long long count) {
    if (!samples)
        return nullptr;
    return std::make_unique<std::vector<double>>(samples, samples + count);
}

} // namespace

extern "C" [[gnu::visibility("default")]] int wshrinkDrawPlot(const PlotRequest* request) {
    const auto source = samplesOf(request->source, request->sourceCount);
    const auto result = samplesOf(request->result, request->resultCount);
    const auto reference = samplesOf(request->reference, request->referenceCount);
    PlotLabels labels;
    labels.title = QString::fromUtf8(request->title);
    for (int k = 0; k < 3; ++k)
        labels.curveNames[static_cast<std::size_t>(k)] = QString::fromUtf8(request->curveNames[k]);
    return renderPlot(source.get(), result.get(), reference.get(), QString::fromUtf8(request->file),
                      QSize(request->width, request->height), &labels)
               ? 1
               : 0;
}

// The type the caller looks the entry up as.
static_assert(sizeof(&wshrinkDrawPlot) == sizeof(DrawPlot*));
