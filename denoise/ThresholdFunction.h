#pragma once

#include "denoise/Denoise.h"

#include <cmath>

namespace wshrink {

// The thresholding functions at threshold t >= 0:
//   hard     x for |x| > t, else 0
//   soft     sign(x) (|x| - t) for |x| > t, else 0
//   garrote  x - t^2 / x for |x| > t, else 0 (Breiman's non-negative garrote)
// All three are odd and homogeneous: f(c x, c t) = c f(x, t) for c > 0 up to rounding.
inline double thresholded(DenoiseThresholding function, double x, double t) {
    if (!(std::fabs(x) > t))
        return 0.0;
    switch (function) {
    case DenoiseThresholding::soft:
        return std::copysign(std::fabs(x) - t, x);
    case DenoiseThresholding::garrote:
        return x - t * t / x;
    case DenoiseThresholding::hard:
        break;
    }
    return x;
}

} // namespace wshrink
