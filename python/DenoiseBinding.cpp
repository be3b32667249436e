/*
 * Carries a Python call into the denoiser and its results back. The arguments become one
 * DenoiseOptions, and the array is brought to doubles with the signal axis last, so that row r
 * starts at r * n. Input values and memory needs are checked before the outputs are allocated.
 * Threads then work through ranges of rows with the GIL released, each row writing to its own part
 * of the shared outputs, and the axis is moved back once the GIL is held again.
 */
#include "python/DenoiseBinding.h"

#include "denoise/Denoise.h"
#include "denoise/DenoiseWorkspace.h"
#include "python/RowWorkers.h"
#include "python/SampleArray.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <climits>
#include <span>
#include <vector>

using namespace wshrink;

namespace py = pybind11;

namespace {

// Whether value is a number of the kind that Python's numbers module names (Real, Integral):
// numpy's scalars (np.float32(1), np.int64(4)) are registered there as Python's own are.
bool isInstance(py::handle value, const char* kind) {
    // The handle does not own the module, and release() keeps its reference for good. An owning
    // static would drop it at process exit, when the interpreter may already be gone.
    static const py::handle numbers = py::module_::import("numbers").release();
    return py::isinstance(value, py::getattr(numbers, kind));
}

void setNoise(py::handle noise, DenoiseOptions& options) {
    if (py::isinstance<py::str>(noise)) {
        const std::string name = noise.cast<std::string>();
        if (name != "auto" && name != "mad" && name != "level-mad")
            throw py::value_error("noise must be 'auto', 'mad', 'level-mad' or a deviation, not '" +
                                  name + "'");
        options.noise = name == "auto"  ? DenoiseNoise::automatic
                        : name == "mad" ? DenoiseNoise::mad
                                        : DenoiseNoise::levelMad;
        return;
    }
    // Python's bool is a subclass of int and so passes as a Real. Without the first test
    // noise=True would mean a deviation of 1.
    if (py::isinstance<py::bool_>(noise) || !isInstance(noise, "Real"))
        throw py::type_error(
            "noise must be 'auto', 'mad', 'level-mad' or a number (the deviation)");
    options.noise = DenoiseNoise::given;
    options.sigma = py::float_(py::reinterpret_borrow<py::object>(noise));
}

void setShifts(py::handle shifts, DenoiseOptions& options) {
    if (py::isinstance<py::str>(shifts) && shifts.cast<std::string>() == "all") {
        options.shifts = DenoiseOptions::allShifts;
        return;
    }
    // True would likewise count as one shift. A text other than "all" also arrives here and is
    // refused, since a str is not Integral.
    if (py::isinstance<py::bool_>(shifts) || !isInstance(shifts, "Integral"))
        throw py::type_error("shifts must be 'all' or a count of cyclic shifts");
    // The cast goes to long long, so that a count such as 3000000000 reaches the check against
    // INT_MAX unchanged.
    options.shifts =
        SampleArray::bounded(py::int_(py::reinterpret_borrow<py::object>(shifts)).cast<long long>(),
                             "shifts", 1, INT_MAX);
}

DenoiseOptions optionsOf(const std::string& wavelet, std::optional<long long> levels,
                         const std::string& boundary, const std::string& rule,
                         const std::optional<std::string>& thresholding, py::handle noise,
                         py::handle shifts) {
    DenoiseOptions options;
    options.wavelet = wavelet;
    // None leaves the default of DenoiseOptions in force, here and for thresholding below.
    if (levels)
        options.levels = SampleArray::bounded(*levels, "levels", 1, INT_MAX);
    options.boundary = parseDenoiseBoundary(boundary);
    options.rule = parseDenoiseRule(rule);
    if (thresholding)
        options.thresholding = parseDenoiseThresholding(*thresholding);
    setNoise(noise, options);
    setShifts(shifts, options);
    return options;
}

} // namespace

py::object denoiseSignals(py::handle x, const std::string& wavelet, std::optional<long long> levels,
                          const std::string& boundary, const std::string& rule,
                          std::optional<std::string> thresholding, py::handle noise,
                          py::handle shifts, std::optional<double> givenThreshold,
                          std::optional<std::pair<int, int>> treatLevels,
                          std::vector<std::optional<double>> levelThresholds, int axis,
                          long long workers, bool returnInfo) {
    DenoiseOptions options =
        optionsOf(wavelet, levels, boundary, rule, thresholding, noise, shifts);
    options.threshold = givenThreshold;
    options.treatLevels = treatLevels;
    options.levelThresholds = std::move(levelThresholds);
    const int threads = SampleArray::threadCount(workers);
    const py::array_t<double> in = SampleArray::withAxisLast(SampleArray::real(x, "x"), axis);
    const int n = SampleArray::signalLength(in.shape(in.ndim() - 1));
    // As many shifts as samples or more are all of them, which the stationary transform runs at
    // the cost of a few.
    options.shifts = practicalShifts(static_cast<std::size_t>(n), options);
    // The depth of every signal; the denoiser refuses options beyond what n allows (ValueError,
    // from its std::invalid_argument, as for an unknown name).
    const int depth =
        options.levels.value_or(autoDenoiseLevels(static_cast<std::size_t>(n), options));
    SampleArray::requireFinite(in, "x");
    SampleArray::requireMemory(SampleArray::workingSamples(in.size() / n, n, threads));

    py::array_t<double> out(SampleArray::shapeWithLast(in, n));
    // One value per level and signal, so depth takes the place of n as the last dimension: signals
    // of shape (3, 1000) at depth 5 give (3, 5). These two keep the levels last whichever axis the
    // caller named.
    py::array_t<double> sigma(SampleArray::shapeWithLast(in, depth));
    py::array_t<double> threshold(SampleArray::shapeWithLast(in, depth));
    // The pointers are fetched while the GIL is still held, so that the threads below need not
    // touch a Python object.
    const double* source = in.data();
    double* result = out.mutable_data();
    double* sigmaOut = sigma.mutable_data();
    double* thresholdOut = threshold.mutable_data();
    // The texts are gathered as C++ strings because Python ones cannot be made without the GIL.
    // Each row assigns only its own element, so the threads need no lock.
    std::vector<std::string> choices(static_cast<std::size_t>(in.size() / n));
    std::vector<std::string> noises(choices.size());
    {
        const py::gil_scoped_release unlocked;
        // Rows share the workers out; with fewer rows than workers each row's levels take the
        // rest (a thread per 2^16 samples at most). The bits are the same either way.
        const long long rows = in.size() / n;
        // With 8 threads and 2 rows of 262144 samples, 8 / 2 = 4 and 262144 >> 16 = 4, so each row
        // gets 4 threads. With 100 rows 8 / 100 is 0, which the clamp raises to 1. The inner max
        // keeps the division defined when there are no rows.
        const int perRow = static_cast<int>(std::clamp<long long>(
            std::min<long long>(threads / std::max(rows, 1LL), n >> 16), 1, threads));
        runRows(rows, threads, [&](long long first, long long end) {
            // Made inside the lambda, so the rows of one range reuse a workspace and no two ranges
            // share one.
            DenoiseWorkspace workspace(perRow);
            for (long long r = first; r < end; ++r) {
                const DenoiseResult estimate =
                    denoise(std::span<const double>(source + r * n, static_cast<std::size_t>(n)),
                            options, workspace);
                std::copy(estimate.samples.begin(), estimate.samples.end(), result + r * n);
                // Rows lie depth values apart here, so an estimate must not hold more than depth
                // levels or it would run into the next row. The depth worked out above therefore
                // has to agree with the one denoise() uses for the same options.
                std::copy(estimate.sigma.begin(), estimate.sigma.end(), sigmaOut + r * depth);
                std::copy(estimate.threshold.begin(), estimate.threshold.end(),
                          thresholdOut + r * depth);
                choices[static_cast<std::size_t>(r)] = estimate.choice;
                noises[static_cast<std::size_t>(r)] =
                    estimate.caution.empty() ? estimate.noise
                                             : estimate.noise + "; " + estimate.caution;
            }
        });
    }
    SampleArray::requireFiniteResult(out, "denoise");
    const py::array denoised = SampleArray::withLastAxisAt(out, axis);
    if (!returnInfo)
        return denoised;
    py::dict info;
    info["levels"] = depth;
    info["sigma"] = sigma;
    info["threshold"] = threshold;
    // What the automatic rule and noise estimate chose, per signal ('' where not automatic).
    const auto perSignal = [&](const std::vector<std::string>& texts) -> py::object {
        // A one-dimensional x is a single signal and gets a plain str instead of an array.
        if (in.ndim() == 1)
            return py::str(texts.front());
        py::list items;
        for (const std::string& text : texts)
            items.append(py::str(text));
        // The flat list is given the shape of the signals without their sample axis: x of shape
        // (2, 1000, 3) along axis 1 gives a (2, 3) table of str objects.
        const py::object table = py::module_::import("numpy").attr("array")(items, "object");
        py::tuple shape(in.ndim() - 1);
        for (py::ssize_t d = 0; d + 1 < in.ndim(); ++d)
            shape[static_cast<std::size_t>(d)] = in.shape(d);
        return table.attr("reshape")(shape);
    };
    info["choice"] = perSignal(choices);
    info["noise"] = perSignal(noises);
    return py::make_tuple(denoised, info);
}
