#include "python/SampleArray.h"

#include "platform/AvailableMemory.h"
#include "python/WithoutGil.h"
#include "transform/FiniteCheck.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <sched.h>
#include <string_view>
#include <thread>

using namespace wshrink;

namespace SampleArray {

namespace {

// Imported once; the reference is kept for the life of the process, which spares an import per
// call and a release after the interpreter has gone.
py::handle numpy() {
    static const py::handle module = py::module_::import("numpy").release();
    return module;
}

// The index of the first NaN or infinity, or -1, by blocks (see FiniteCheck).
py::ssize_t firstNonFinite(const double* samples, py::ssize_t count) {
    // A block is tested as a whole and searched singly only when the test fails: with a NaN at
    // 1500, block 0..1023 passes and the search starts at 1024.
    constexpr py::ssize_t block = 1024;
    for (py::ssize_t start = 0; start < count; start += block) {
        const py::ssize_t end = std::min(count, start + block);
        if (!FiniteCheck::all(samples + start, end - start))
            for (py::ssize_t i = start; i < end; ++i)
                if (!std::isfinite(samples[i]))
                    return i;
    }
    return -1;
}

bool isReal(const py::dtype& type) {
    const char kind = type.kind();
    return kind == 'b' || kind == 'i' || kind == 'u' || kind == 'f';
}

// An axis out of range is not last either, so it goes on to moveaxis, which raises the error.
bool isLast(const py::array& x, int axis) {
    return axis == -1 || axis == x.ndim() - 1;
}

// x as a C-contiguous float64 array. pybind11's ensure() clears the error of a conversion that
// failed (MemoryError where the copy does not fit), and the empty array it gives then raised a
// ValueError about a nullptr: numpy is asked again, which raises the conversion's own error.
py::array_t<double> contiguousDoubles(const py::handle& x) {
    auto converted = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(x);
    if (converted)
        return converted;
    return numpy().attr("ascontiguousarray")(x, "float64");
}

} // namespace

py::array_t<double> real(py::handle x, const std::string& name) {
    const py::array a = py::isinstance<py::array>(x) ? py::reinterpret_borrow<py::array>(x)
                                                     : py::array(numpy().attr("asarray")(x));
    if (!isReal(a.dtype()))
        throw py::type_error(name + " must hold real numbers, not " +
                             std::string(py::str(a.dtype())));
    if (a.ndim() == 0)
        throw py::value_error(name + " must be an array of samples, not a single number");
    if (a.size() == 0)
        throw py::value_error(name + " is empty");
    return contiguousDoubles(a);
}

namespace {

// "NaN at flat index i" or "infinity at ...", for the first sample that is no finite number, or
// empty. Searched without the GIL.
std::string nonFiniteAt(const py::array_t<double>& x) {
    const double* samples = x.data();
    py::ssize_t bad;
    {
        const WithoutGil unlocked(x.size());
        bad = firstNonFinite(samples, x.size());
    }
    if (bad < 0)
        return {};
    return std::string(std::isnan(samples[bad]) ? "NaN" : "infinity") + " at flat index " +
           std::to_string(bad);
}

} // namespace

void requireFinite(const py::array_t<double>& x, const std::string& name) {
    if (const std::string where = nonFiniteAt(x); !where.empty())
        throw py::value_error(name + " holds " + where +
                              "; only finite samples can be transformed");
}

void requireFiniteResult(const py::array_t<double>& result, const std::string& what) {
    if (const std::string where = nonFiniteAt(result); !where.empty()) {
        const std::string message = what + "'s result holds " + where +
                                    ": the samples are too large for the arithmetic (finite "
                                    "samples near the largest double overflow in the transform)";
        PyErr_SetString(PyExc_FloatingPointError, message.c_str());
        throw py::error_already_set();
    }
}

py::array_t<double> withAxisLast(const py::array_t<double>& x, int axis) {
    if (isLast(x, axis))
        return x;
    return contiguousDoubles(numpy().attr("moveaxis")(x, axis, -1));
}

py::array withLastAxisAt(const py::array& x, int axis) {
    if (isLast(x, axis))
        return x;
    return numpy().attr("moveaxis")(x, -1, axis);
}

int signalLength(py::ssize_t n) {
    if (n > INT_MAX)
        throw py::value_error("a signal holds at most " + std::to_string(INT_MAX) +
                              " samples, not " + std::to_string(n));
    return static_cast<int>(n);
}

std::vector<py::ssize_t> shapeWithLast(const py::array& x, py::ssize_t last) {
    // back() needs at least one dimension, which real has checked.
    std::vector<py::ssize_t> shape(x.shape(), x.shape() + x.ndim());
    shape.back() = last;
    return shape;
}

void requireMemory(long long samples) {
    // Reading /proc/meminfo costs more than a call on a short signal; what a few tens of
    // megabytes would exhaust was exhausted before.
    constexpr long long alwaysFits = 1LL << 22;
    if (samples < alwaysFits)
        return;
    // Sets a Python error, so the GIL must be held.
    if (const auto shortfall = AvailableMemory::shortfall(samples, sizeof(double))) {
        PyErr_SetString(PyExc_MemoryError, shortfall->c_str());
        throw py::error_already_set();
    }
}

long long workingSamples(long long rows, long long length, int threads) {
    constexpr long long workingCopies = 3;
    // No more threads work than there are rows: 100 rows of 1000 samples on 8 threads count 100000
    // + 8 * 1000 * 3 = 124000.
    return rows * length + std::min<long long>(threads, rows) * length * workingCopies;
}

int bounded(long long value, const std::string& name, long long min, long long max) {
    if (value < min || value > max)
        throw py::value_error(name + " must lie within " + std::to_string(min) + " .. " +
                              std::to_string(max) + ", not " + std::to_string(value));
    return static_cast<int>(value);
}

int threadCount(long long workers) {
    if (workers == -1) {
        // The cores this process may run on, as os.sched_getaffinity counts them.
        cpu_set_t cores;
        // The call fails where the machine has more cores than cpu_set_t can hold; the fallback
        // may report 0, hence the max with 1.
        if (sched_getaffinity(0, sizeof cores, &cores) == 0)
            return CPU_COUNT(&cores);
        return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }
    if (workers < 1)
        throw py::value_error("workers must be a positive count of threads, or -1 for every core, "
                              "not " +
                              std::to_string(workers));
    // A larger count is cut rather than refused: 5000 gives 1024.
    return workers > 1024 ? 1024 : static_cast<int>(workers);
}

std::string path(py::handle file) {
    const py::bytes encoded = py::module_::import("os").attr("fsencode")(file);
    std::string bytes = encoded;
    // C file functions end a name at the first NUL and would open another, shorter path.
    if (bytes.find('\0') != std::string::npos)
        throw py::value_error("the path holds a NUL character");
    return bytes;
}

} // namespace SampleArray
