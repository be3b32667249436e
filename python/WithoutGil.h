#pragma once

#include <pybind11/pybind11.h>

#include <optional>

// Releases the GIL while it lives, for work on `samples` samples or more: below that, releasing
// and taking it back costs more than the work, and more than other threads would gain.
class WithoutGil {
public:
    static constexpr long long fewest = 1 << 14;

    explicit WithoutGil(long long samples) {
        if (samples >= fewest)
            released.emplace();
    }

private:
    std::optional<pybind11::gil_scoped_release> released;
};
