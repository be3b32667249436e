#include "python/SampleArray.h"

#include <cmath>
#include <string_view>

namespace SampleArray {

namespace {

py::module_ numpy() {
    return py::module_::import("numpy");
}

bool isReal(const py::dtype& type) {
    const char kind = type.kind();
    return kind == 'b' || kind == 'i' || kind == 'u' || kind == 'f';
}

bool isLast(const py::array& x, int axis) {
    return axis == -1 || axis == x.ndim() - 1;
}

} // namespace

py::array_t<double> real(py::handle x, const std::string& name) {
    const py::array a = numpy().attr("asarray")(x);
    if (!isReal(a.dtype()))
        throw py::type_error(name + " must hold real numbers, not " +
                             std::string(py::str(a.dtype())));
    if (a.ndim() == 0)
        throw py::value_error(name + " must be an array of samples, not a single number");
    if (a.size() == 0)
        throw py::value_error(name + " is empty");
    return py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(a);
}

void requireFinite(const py::array_t<double>& x, const std::string& name) {
    const double* samples = x.data();
    const py::ssize_t count = x.size();
    py::ssize_t bad = -1;
    {
        const py::gil_scoped_release unlocked;
        for (py::ssize_t i = 0; i < count && bad < 0; ++i)
            if (!std::isfinite(samples[i]))
                bad = i;
    }
    if (bad >= 0)
        throw py::value_error(name + " holds " + (std::isnan(samples[bad]) ? "NaN" : "infinity") +
                              " at flat index " + std::to_string(bad) +
                              "; only finite samples can be transformed");
}

py::array_t<double> withAxisLast(const py::array_t<double>& x, int axis) {
    if (isLast(x, axis))
        return x;
    const py::object moved = numpy().attr("moveaxis")(x, axis, -1);
    return py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(moved);
}

py::array withLastAxisAt(const py::array& x, int axis) {
    if (isLast(x, axis))
        return x;
    return numpy().attr("moveaxis")(x, -1, axis);
}

int bounded(long long value, const std::string& name, long long min, long long max) {
    if (value < min || value > max)
        throw py::value_error(name + " must lie within " + std::to_string(min) + " .. " +
                              std::to_string(max) + ", not " + std::to_string(value));
    return static_cast<int>(value);
}

int threadCount(long long workers) {
    if (workers == -1) {
        const py::module_ os = py::module_::import("os");
        return static_cast<int>(py::len(os.attr("sched_getaffinity")(0)));
    }
    if (workers < 1)
        throw py::value_error("workers must be a positive count of threads, or -1 for every core, "
                              "not " +
                              std::to_string(workers));
    return workers > 1024 ? 1024 : static_cast<int>(workers);
}

std::string path(py::handle file) {
    const py::bytes encoded = py::module_::import("os").attr("fsencode")(file);
    std::string bytes = encoded;
    if (bytes.find('\0') != std::string::npos)
        throw py::value_error("the path holds a NUL character");
    return bytes;
}

} // namespace SampleArray
