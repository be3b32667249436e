"""The shrinkage of shrink_layers written with PyWavelets and numpy, the peer of both benchmark
scripts: per layer the band's deviation, the robust set below the parameter times it, and a hard
threshold at the parameter times the robust set's deviation."""

import numpy as np
import pywt


def pywt_shrink(x, parameter=4.0, layers=6):
    """A call that runs the shrinkage of x with sym8, periodization, `layers` levels deep."""
    def work():
        coeffs = pywt.wavedec(x, "sym8", mode="periodization", level=layers)
        for i in range(1, layers + 1):
            band = coeffs[-i]
            cut = parameter * band.std()
            robust = band[np.abs(band) < cut]
            if robust.size == 0:
                continue
            band[np.abs(band) < parameter * robust.std()] = 0.0
        return pywt.waverec(coeffs, "sym8", mode="periodization")
    return work
