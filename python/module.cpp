// The compiled part of the Python package wshrink (wshrink._wshrink; python/wshrink/ wraps it): the
// engine's shrinkage, its blind denoiser, its periodic wavelet decomposition and its text format on
// numpy arrays. Arguments are checked here and raise Python's exceptions; the engine runs without
// the GIL, and its diagnostic lines become Python warnings.

#include "denoise/Denoise.h"
#include "filters/WaveletFilter.h"
#include "parallel/WorkerPool.h"
#include "platform/ReadCheck.h"
#include "platform/TextModeReader.h"
#include "platform/TextModeWriter.h"
#include "python/BorrowedSeries.h"
#include "python/DenoiseBinding.h"
#include "python/EngineDiagnostics.h"
#include "python/PeriodicDecomposition.h"
#include "python/PeriodicStationary.h"
#include "python/RowWorkers.h"
#include "python/SampleArray.h"
#include "python/WithoutGil.h"
#include "series/NumberScanner.h"
#include "series/SampleLines.h"
#include "shrinkage/shrinkLayers.h"
#include "transform/WSymlet.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace wshrink;

namespace py = pybind11;

namespace {

// wshrink.EngineWarning, made when the module is loaded.
PyObject* engineWarning = nullptr;

// Issues one warning at the caller's Python line. Where a filter turns warnings into errors,
// PyErr_WarnEx returns -1 with the exception set and the call fails here, even if its results are
// already computed. The GIL must be held.
void warn(PyObject* category, const std::string& message) {
    if (PyErr_WarnEx(category, message.c_str(), 1) < 0)
        throw py::error_already_set();
}

// Each distinct line once; how often it was written, where more than once.
void warnAll(const EngineDiagnostics& diagnostics) {
    // A line written 3 times gives one warning that ends in "(written 3 times)". If a warning
    // becomes an error, the lines after it are not issued.
    for (const EngineDiagnostics::Line& line : diagnostics.lines())
        warn(engineWarning,
             line.count == 1 ? line.text
                             : line.text + " (written " + std::to_string(line.count) + " times)");
}

// The decomposition of this thread for the wavelet. It is kept from call to call, with its work
// series of the last signal's length: a fresh one of 2^20 samples costs more in page faults than
// its transform costs.
PeriodicDecomposition& decompositionOf(const std::string& wavelet) {
    // Being thread_local, the object is not shared between Python threads that transform at the
    // same time with the GIL released. The returned reference holds only until this thread asks
    // for another wavelet.
    thread_local std::unique_ptr<PeriodicDecomposition> kept;
    thread_local std::string keptWavelet;
    if (!kept || keptWavelet != wavelet) {
        // The old object goes first, so that the work series of both are not in memory together.
        // If the constructor then throws, kept stays null and the next call builds anew, even
        // though keptWavelet still holds the previous name.
        kept.reset();
        kept = std::make_unique<PeriodicDecomposition>(wavelet);
        keptWavelet = wavelet;
    }
    return *kept;
}

// This thread's Symlet transform of the order, kept from call to call for the same reason.
WSymlet& symletOf(int order) {
    // One object serves all orders: it is built on the thread's first call, and later calls switch
    // it with setOrder only when the order differs from keptOrder.
    thread_local std::unique_ptr<WSymlet> kept;
    thread_local int keptOrder = 0;
    if (!kept)
        kept = std::make_unique<WSymlet>(order, 0);
    else if (keptOrder != order)
        kept->setOrder(order);
    keptOrder = order;
    return *kept;
}

// Runs task(first, end, pool) over the rows as runRows() shares them out, where the rows, fewer
// than the threads, share the rest out within each signal through the pool (a thread per 2^16
// samples at most, as denoise does); work for one thread runs here, with no pool, as a short
// signal's call would spend a tenth of its time setting threads up. The transforms write no
// diagnostic lines, and their bits do not depend on the split.
void runRowsOnPools(long long rows, long long samples, int threads,
                    const std::function<void(long long, long long, WorkerPool*)>& task) {
    const int perRow = static_cast<int>(std::clamp<long long>(
        std::min<long long>(threads / std::max(rows, 1LL), samples >> 16), 1, threads));
    if (perRow == 1 && (threads == 1 || rows == 1)) {
        task(0, rows, nullptr);
        return;
    }
    runRows(rows, threads, [&](long long first, long long end) {
        WorkerPool pool(perRow);
        task(first, end, &pool);
    });
}

// The threads for `rows` signals of n samples; a single short signal takes one, without counting
// the cores (a system call, a twentieth of a short signal's call).
int transformThreads(long long workers, long long rows, long long n) {
    if (workers == -1 && rows == 1 && n < (2LL << 16))
        return 1;
    return SampleArray::threadCount(workers);
}

py::array shrinkLayersPy(py::handle x, long long order, long long layers, double parameter,
                         std::optional<long long> samples, int axis, long long workers) {
    const int k = SampleArray::bounded(order, "order", 2, 30);
    const int l = SampleArray::bounded(layers, "layers", INT_MIN, INT_MAX);
    if (!std::isfinite(parameter))
        throw py::value_error("parameter must be a finite number, not " +
                              std::string(py::str(py::float_(parameter))));
    const int threads = SampleArray::threadCount(workers);
    const py::array_t<double> in = SampleArray::withAxisLast(SampleArray::real(x, "x"), axis);
    const int n = SampleArray::signalLength(in.shape(in.ndim() - 1));
    const int length = samples ? SampleArray::bounded(*samples, "samples", 1, INT_MAX) : n;
    SampleArray::requireFinite(in, "x");
    SampleArray::requireMemory(SampleArray::workingSamples(in.size() / n, length, threads));
    py::array_t<double> out(SampleArray::shapeWithLast(in, length));
    const double* source = in.data();
    double* result = out.mutable_data();
    EngineDiagnostics diagnostics;
    {
        const WithoutGil unlocked(out.size());
        diagnostics = runRows(in.size() / n, threads, [&](long long first, long long end) {
            // A signal shorter than samples is read as the window reads a short file: zeros
            // after its last sample.
            WSeries padded;
            if (length > n)
                padded.resize(length);
            for (long long r = first; r < end; ++r) {
                BorrowedSeries target(result + r * length, length);
                const double* row = source + r * n;
                if (length > n) {
                    std::copy(row, row + n, padded.data);
                    shrinkLayersWith(symletOf(k), padded, l, parameter, target);
                } else {
                    const BorrowedSeries signal(const_cast<double*>(row), length);
                    shrinkLayersWith(symletOf(k), signal, l, parameter, target);
                }
            }
        });
    }
    warnAll(diagnostics);
    SampleArray::requireFiniteResult(out, "shrink_layers");
    return SampleArray::withLastAxisAt(out, axis);
}

py::list wavedecPy(py::handle x, const std::string& wavelet, std::optional<long long> levels,
                   int axis, long long workers) {
    PeriodicDecomposition& decomposition = decompositionOf(wavelet);
    const py::array_t<double> in = SampleArray::withAxisLast(SampleArray::real(x, "x"), axis);
    const int n = SampleArray::signalLength(in.shape(in.ndim() - 1));
    const int usual = decomposition.usualLevels(n);
    const int deepest = decomposition.deepestLevels(n);
    const int depth = levels ? SampleArray::bounded(*levels, "levels", 0, INT_MAX) : usual;
    if (depth > deepest)
        throw py::value_error("levels=" + std::to_string(depth) + " is too deep for " + wavelet +
                              " on " + std::to_string(n) + " samples: at most " +
                              std::to_string(deepest) + ", as every level needs " +
                              std::to_string(decomposition.taps()) + " samples");
    if (depth > usual)
        warn(PyExc_UserWarning, "Level value of " + std::to_string(depth) +
                                    " is too high: all coefficients will experience boundary "
                                    "effects.");
    const long long rows = in.size() / n;
    const int threads = transformThreads(workers, rows, n);
    SampleArray::requireMemory(SampleArray::workingSamples(rows, n, threads));
    const std::vector<int> lengths = PeriodicDecomposition::bandLengths(n, depth);
    std::vector<py::array_t<double>> bands;
    std::vector<double*> bandData;
    for (int length : lengths) {
        bands.emplace_back(SampleArray::shapeWithLast(in, length));
        bandData.push_back(bands.back().mutable_data());
    }
    const double* source = in.data();
    std::atomic<bool> finite = true;
    {
        const WithoutGil unlocked(in.size());
        runRowsOnPools(rows, n, threads, [&](long long first, long long end, WorkerPool* pool) {
            PeriodicDecomposition& own = decompositionOf(wavelet);
            std::vector<double*> rowBands(bandData.size());
            for (long long r = first; r < end; ++r) {
                for (std::size_t b = 0; b < bandData.size(); ++b)
                    rowBands[b] = bandData[b] + r * lengths[b];
                if (!own.decompose(source + r * n, n, rowBands, pool))
                    finite = false;
            }
        });
    }
    // A NaN or an infinity in x leaves one in the coefficients, which the copies out have
    // looked for: only then is x searched for it (a sum that overflowed passes).
    if (!finite)
        SampleArray::requireFinite(in, "x");
    py::list out;
    for (const py::array_t<double>& band : bands)
        out.append(SampleArray::withLastAxisAt(band, axis));
    return out;
}

py::array waverecPy(py::handle coeffs, const std::string& wavelet, int axis, long long workers) {
    PeriodicDecomposition& decomposition = decompositionOf(wavelet);
    if (!py::isinstance<py::list>(coeffs) && !py::isinstance<py::tuple>(coeffs))
        throw py::type_error("coeffs must be a list of arrays, as wavedec returns");
    const py::sequence list = py::reinterpret_borrow<py::sequence>(coeffs);
    if (list.size() == 0)
        throw py::value_error("coeffs is empty: it needs at least the approximation");
    std::vector<py::array_t<double>> bands;
    std::vector<int> lengths;
    for (std::size_t b = 0; b < list.size(); ++b) {
        const std::string name = "coeffs[" + std::to_string(b) + "]";
        bands.push_back(SampleArray::withAxisLast(SampleArray::real(list[b], name), axis));
        const py::array_t<double>& band = bands.back();
        if (!std::equal(band.shape(), band.shape() + band.ndim() - 1, bands[0].shape(),
                        bands[0].shape() + bands[0].ndim() - 1) ||
            band.ndim() != bands[0].ndim())
            throw py::value_error(name + " has another shape than coeffs[0] outside the axis");
        lengths.push_back(SampleArray::signalLength(band.shape(band.ndim() - 1)));
    }
    const long long length = decomposition.rebuiltLength(lengths);
    if (length < 0)
        throw py::value_error(
            "coeffs: the band lengths do not come from one decomposition with " + wavelet +
            " (each approximation as long as the detail band after it or one longer, every level "
            "at least " +
            std::to_string(decomposition.taps()) + " samples)");
    const long long rows = bands[0].size() / lengths[0];
    const int threads = transformThreads(workers, rows, length);
    SampleArray::requireMemory(SampleArray::workingSamples(rows, length, threads));
    py::array_t<double> out(SampleArray::shapeWithLast(bands[0], length));
    std::vector<const double*> bandData;
    for (const py::array_t<double>& band : bands)
        bandData.push_back(band.data());
    double* result = out.mutable_data();
    std::atomic<bool> finite = true;
    {
        const WithoutGil unlocked(out.size());
        runRowsOnPools(rows, length, threads,
                       [&](long long first, long long end, WorkerPool* pool) {
                           PeriodicDecomposition& own = decompositionOf(wavelet);
                           std::vector<const double*> rowBands(bandData.size());
                           for (long long r = first; r < end; ++r) {
                               for (std::size_t b = 0; b < bandData.size(); ++b)
                                   rowBands[b] = bandData[b] + r * lengths[b];
                               if (!own.reconstruct(rowBands, lengths, result + r * length, pool))
                                   finite = false;
                           }
                       });
    }
    // The copies in have looked at every coefficient: only then are the bands searched.
    if (!finite)
        for (std::size_t b = 0; b < bands.size(); ++b)
            SampleArray::requireFinite(bands[b], "coeffs[" + std::to_string(b) + "]");
    return SampleArray::withLastAxisAt(out, axis);
}

// Each row's levels start_level .. start_level + levels - 1 of x (float64, signals along the last
// axis), as (approximation, detail) pairs in that order; each level reads the approximation of
// the one before.
py::list swtPy(const py::array_t<double, py::array::c_style | py::array::forcecast>& x,
               const std::string& wavelet, int levels, int startLevel, long long workers) {
    PeriodicStationary checked(wavelet);
    const long long n = x.shape(x.ndim() - 1), rows = x.size() / n;
    const int threads = transformThreads(workers, rows, n);
    SampleArray::requireMemory(SampleArray::workingSamples(rows, n, threads) +
                               2 * x.size() * levels);
    std::vector<py::array_t<double>> bands;
    std::vector<double*> at;
    for (int b = 0; b < 2 * levels; ++b) {
        bands.emplace_back(SampleArray::shapeWithLast(x, n));
        at.push_back(bands.back().mutable_data());
    }
    const double* source = x.data();
    {
        const WithoutGil unlocked(x.size() * levels);
        runRowsOnPools(rows, n, threads, [&](long long first, long long end, WorkerPool* pool) {
            PeriodicStationary stationary(wavelet);
            for (long long r = first; r < end; ++r)
                for (int j = 0; j < levels; ++j)
                    stationary.analyse(j == 0 ? source + r * n : at[2 * j - 2] + r * n, n,
                                       startLevel + j, at[2 * j] + r * n, at[2 * j + 1] + r * n,
                                       pool);
        });
    }
    py::list out;
    for (int j = 0; j < levels; ++j)
        out.append(py::make_tuple(bands[2 * j], bands[2 * j + 1]));
    return out;
}

// The inverse of swt: details[0] the deepest level's (level details.size() - 1), every band of
// approximation's shape, signals along the last axis.
py::array
iswtPy(const py::array_t<double, py::array::c_style | py::array::forcecast>& approximation,
       const std::vector<py::array_t<double, py::array::c_style | py::array::forcecast>>& details,
       const std::string& wavelet, long long workers) {
    PeriodicStationary checked(wavelet);
    const long long n = approximation.shape(approximation.ndim() - 1);
    if (n == 0)
        return py::array_t<double>(SampleArray::shapeWithLast(approximation, 0));
    const long long rows = approximation.size() / n;
    const int threads = transformThreads(workers, rows, n);
    SampleArray::requireMemory(SampleArray::workingSamples(rows, n, threads));
    py::array_t<double> out(SampleArray::shapeWithLast(approximation, n));
    double* result = out.mutable_data();
    std::vector<const double*> bands;
    for (const auto& detail : details)
        bands.push_back(detail.data());
    const auto levels = static_cast<int>(details.size());
    const double* deepest = approximation.data();
    {
        const WithoutGil unlocked(out.size() * std::max(levels, 1));
        runRowsOnPools(rows, n, threads, [&](long long first, long long end, WorkerPool* pool) {
            PeriodicStationary stationary(wavelet);
            std::vector<double> between(static_cast<std::size_t>(levels > 1 ? n : 0));
            for (long long r = first; r < end; ++r) {
                const double* a = deepest + r * n;
                // Level levels - 1 - k from details[k]; the last writes the result, the one
                // before it the buffer, and so on back, so that no level writes what it reads.
                for (int k = 0; k < levels; ++k) {
                    double* y = (levels - 1 - k) % 2 == 0 ? result + r * n : between.data();
                    stationary.synthesise(a, bands[static_cast<std::size_t>(k)] + r * n, n,
                                          levels - 1 - k, y, pool);
                    a = y;
                }
                if (levels == 0)
                    std::copy(a, a + n, result + r * n);
            }
        });
    }
    return out;
}

// The text-mode reader takes an unreadable file for an empty one; Python's error is raised here.
void requireReadable(const std::string& path) {
    // PyErr_SetFromErrnoWithFilename reads errno and picks the subclass from it, ENOENT giving
    // FileNotFoundError, so the code is stored there immediately before.
    if (const int error = readFailureOf(path.c_str())) {
        errno = error;
        PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
        throw py::error_already_set();
    }
}

// Reads in one of two ways: into an array of fixed length when samples is given, else into a
// growing vector that is copied into an array at the end. Readability is checked before either.
py::array readAsciiPy(py::handle file, std::optional<long long> samples) {
    const std::string path = SampleArray::path(file);
    requireReadable(path);
    if (samples) {
        // The result has this length whatever the file holds: three numbers with samples=5 give
        // those three and two zeros. A file without a number gives all zeros here, not the
        // ValueError of the other way.
        const int n = SampleArray::bounded(*samples, "samples", 1, INT_MAX);
        SampleArray::requireMemory(n);
        // Zeroed lazily: only the pages that numbers are read into are touched here.
        py::array_t<double> out = py::module_::import("numpy").attr("zeros")(n);
        const py::gil_scoped_release unlocked;
        BorrowedSeries(out.mutable_data(), n).ReadASCII(path.c_str());
        return out;
    }
    // A plain vector can grow while the GIL is released, which a numpy array cannot.
    std::vector<double> numbers;
    {
        const py::gil_scoped_release unlocked;
        TextModeReader reader(path.c_str());
        NumberScanner scanner(reader);
        double value = 0.0;
        // The size is tested first, so reading ends after INT_MAX numbers, the longest signal that
        // signalLength accepts, and the rest of the file is left unread.
        while (numbers.size() < INT_MAX && scanner.extract(value))
            numbers.push_back(value);
    }
    if (numbers.empty())
        throw py::value_error(std::string(py::repr(file)) + " holds no number");
    // Without a base object the constructor copies the data, so the vector may be destroyed on
    // return.
    return py::array_t<double>(static_cast<py::ssize_t>(numbers.size()), numbers.data());
}

// What the engine's DumpASCII writes, through the same writer, so that a failure is raised as
// OSError with its errno and reason (the engine's diagnostic line names neither).
void dumpAsciiPy(py::handle file, py::handle x, bool append) {
    const std::string path = SampleArray::path(file);
    const py::array_t<double> in = SampleArray::real(x, "x");
    if (in.ndim() != 1)
        throw py::value_error("x must be one-dimensional, not of " + std::to_string(in.ndim()) +
                              " dimensions");
    const int n = SampleArray::signalLength(in.size());
    int error = 0;
    {
        const py::gil_scoped_release unlocked;
        TextModeWriter writer(path.c_str(), append ? TextModeWriter::Mode::Append
                                                   : TextModeWriter::Mode::Replace);
        if (writer.isOpen())
            SampleLines::write(in.data(), n, writer);
        if (!writer.finish())
            error = writer.error() ? writer.error() : EIO;
    }
    if (error) {
        errno = error;
        PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
        throw py::error_already_set();
    }
}

} // namespace

PYBIND11_MODULE(_wshrink, m) {
    m.doc() = R"(The compiled part of wshrink: the package's functions document and wrap these.
Arrays of any real dtype are converted to float64 (a C-contiguous float64 array is used without
a copy); the engine's diagnostic lines are issued as EngineWarning.)";
    m.attr("__version__") = WSHRINK_VERSION;

    engineWarning = PyErr_NewExceptionWithDoc(
        "wshrink.EngineWarning",
        "A diagnostic line of the engine, such as a layer number clamped to the deepest level.",
        PyExc_UserWarning, nullptr);
    if (!engineWarning)
        throw py::error_already_set();
    m.attr("EngineWarning") = py::handle(engineWarning);

    m.def(
        "shrink_layers", &shrinkLayersPy, py::arg("x"), py::arg("order") = 8, py::arg("layers") = 1,
        py::arg("parameter") = 4.0, py::arg("samples") = py::none(), py::kw_only(),
        py::arg("axis") = -1, py::arg("workers") = -1,
        R"(The engine's shrink_layers on float64 arrays; wshrink.shrink_layers documents and wraps it.)");

    // The defaults are the engine's, so that they stay wshrink-cli --denoise's.
    const DenoiseOptions defaults;
    // For the wrappers' signatures, so that they show the engine's defaults without a copy.
    py::dict defaultNames;
    defaultNames["wavelet"] = defaults.wavelet;
    defaultNames["boundary"] = std::string(nameOf(defaults.boundary));
    defaultNames["rule"] = std::string(nameOf(defaults.rule));
    defaultNames["noise"] = std::string(nameOf(defaults.noise));
    m.attr("DENOISE_DEFAULTS") = defaultNames;
    m.def("denoise", &denoiseSignals, py::arg("x"), py::arg("wavelet") = defaults.wavelet,
          py::arg("levels") = py::none(),
          py::arg("boundary") = std::string(nameOf(defaults.boundary)),
          py::arg("rule") = std::string(nameOf(defaults.rule)),
          py::arg("thresholding") = py::none(),
          py::arg("noise") = std::string(nameOf(defaults.noise)), py::arg("shifts") = "all",
          py::kw_only(), py::arg("threshold") = py::none(), py::arg("treat_levels") = py::none(),
          py::arg("level_thresholds") = std::vector<std::optional<double>>{}, py::arg("axis") = -1,
          py::arg("workers") = -1, py::arg("return_info") = false,
          R"(The engine's denoise on float64 arrays; wshrink.denoise documents and wraps it.)");

    m.def("wavedec", &wavedecPy, py::arg("x"), py::arg("wavelet"), py::arg("levels") = py::none(),
          py::kw_only(), py::arg("axis") = -1, py::arg("workers") = -1,
          R"(The engine's wavedec on float64 arrays; wshrink.wavedec documents and wraps it.)");

    m.def("waverec", &waverecPy, py::arg("coeffs"), py::arg("wavelet"), py::kw_only(),
          py::arg("axis") = -1, py::arg("workers") = -1,
          R"(The engine's waverec on float64 arrays; wshrink.waverec documents and wraps it.)");

    m.def(
        "swt_levels", &swtPy, py::arg("x"), py::arg("wavelet"), py::arg("levels"),
        py::arg("start_level"), py::kw_only(), py::arg("workers") = -1,
        R"(The stationary levels of float64 signals along the last axis; wshrink.swt documents and wraps it.)");

    m.def("iswt_bands", &iswtPy, py::arg("approximation"), py::arg("details"), py::arg("wavelet"),
          py::kw_only(), py::arg("workers") = -1,
          R"(The inverse of swt_levels along the last axis; wshrink.iswt documents and wraps it.)");

    m.def("read_ascii", &readAsciiPy, py::arg("path"), py::arg("samples") = py::none(),
          R"(The engine's read_ascii; wshrink.read_ascii documents and wraps it.)");

    m.def(
        "dump_ascii", &dumpAsciiPy, py::arg("path"), py::arg("x"), py::arg("append") = false,
        R"(The engine's dump_ascii on float64 arrays; wshrink.dump_ascii documents and wraps it.)");

    m.def(
        "wavelet_names", [] { return WaveletFilter::names(); },
        R"(wavelet_names() -> list[str]

Every wavelet name that denoise, wavedec and waverec take, in the engine's order.)");

    m.def(
        "wavelet_filter",
        [](const std::string& name) {
            const WaveletFilter filter = WaveletFilter::named(name);
            return py::make_tuple(filter.lowPass, filter.highPass);
        },
        py::arg("name"),
        R"(wavelet_filter(name: str) -> tuple[list[float], list[float]]

The analysis filters of a wavelet as the engine holds them: (h, g), h the L scaling taps (sum
sqrt(2), unit energy), g[k] = (-1)^k h[L-1-k]. A window starting at p gives
a = sum_k h[k] x[p + k] and d = sum_k g[k] x[p + k].
Raises ValueError naming an unknown wavelet.)");
}
