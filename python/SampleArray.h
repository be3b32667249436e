#pragma once

#include <pybind11/numpy.h>

#include <string>
#include <vector>

// Arguments as numpy users pass them, checked and converted, with Python's exceptions.
namespace SampleArray {

namespace py = pybind11;

// x as a C-contiguous float64 array: x itself when it already is one, else a converted copy.
// Any real dtype is taken (bool, integers, floats). TypeError for another dtype (complex, object,
// strings, dates) or for what numpy cannot make an array of; ValueError when it has no dimension
// or no element. name is the argument's name in messages.
py::array_t<double> real(py::handle x, const std::string& name);

// ValueError when a sample is NaN or infinite. Runs without the GIL.
void requireFinite(const py::array_t<double>& x, const std::string& name);
// FloatingPointError, naming the function `what`, when a sample of a result computed from finite
// samples is NaN or infinite. Runs without the GIL.
void requireFiniteResult(const py::array_t<double>& result, const std::string& what);

// The array with axis moved last, as a C-contiguous float64 array (a copy only if needed);
// numpy's AxisError for an axis out of range.
py::array_t<double> withAxisLast(const py::array_t<double>& x, int axis);
// The inverse view: the last axis moved back to axis.
py::array withLastAxisAt(const py::array& x, int axis);

// The length of a signal along the last axis, as the engine counts it; ValueError above INT_MAX.
int signalLength(py::ssize_t n);
// x's shape with the last extent replaced.
std::vector<py::ssize_t> shapeWithLast(const py::array& x, py::ssize_t last);

// MemoryError, with the reason, when `samples` doubles more do not fit into the memory available
// (platform/AvailableMemory.h): raised before a computation that would exhaust it. Requests
// below 32 MiB are not checked.
void requireMemory(long long samples);
// What a call holds besides its input: the results of `rows` signals of `length` samples, and
// per thread one signal's working copies (the transform's series, a band, a padded source).
long long workingSamples(long long rows, long long length, int threads);

// value as an int within min .. max; ValueError naming the option otherwise.
int bounded(long long value, const std::string& name, long long min, long long max);

// The thread count of a `workers` option: n >= 1 as given, -1 every core; ValueError otherwise.
int threadCount(long long workers);

// A path (str, bytes or os.PathLike) as the bytes that the file functions take; TypeError for
// another type, ValueError for an embedded NUL.
std::string path(py::handle file);

} // namespace SampleArray
