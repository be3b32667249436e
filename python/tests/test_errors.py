"""Bad input raises what a numpy user expects, naming what is wrong, and never crashes."""

import subprocess
import sys
import textwrap

import numpy as np
import pytest

import wshrink

SIGNAL = np.linspace(-1, 1, 64)

# (call, exception, message pattern)
BAD_INPUT = {
    "complex": (lambda: wshrink.shrink_layers(SIGNAL + 1j), TypeError,
                "x must hold real numbers, not complex128"),
    "strings": (lambda: wshrink.wavedec(np.array(["1", "2"]), "sym2"), TypeError,
                "x must hold real numbers, not <U1"),
    "objects": (lambda: wshrink.shrink_layers([1.0, None]), TypeError, "not object"),
    "dates": (lambda: wshrink.shrink_layers(np.arange(64).astype("datetime64[s]")), TypeError,
              "real numbers"),
    "empty": (lambda: wshrink.shrink_layers([]), ValueError, "x is empty"),
    "empty rows": (lambda: wshrink.shrink_layers(np.ones((3, 0))), ValueError, "x is empty"),
    "a number": (lambda: wshrink.wavedec(3.0, "sym2"), ValueError, "not a single number"),
    "NaN": (lambda: wshrink.shrink_layers(np.r_[SIGNAL, np.nan]), ValueError,
            "x holds NaN at flat index 64"),
    "infinity": (lambda: wshrink.wavedec(np.r_[SIGNAL, -np.inf], "sym2"), ValueError,
                 "x holds infinity"),
    "NaN in a band": (lambda: wshrink.waverec([SIGNAL, SIGNAL * np.nan], "sym2"), ValueError,
                      r"coeffs\[1\] holds NaN"),
    "NaN in the approximation": (lambda: wshrink.waverec([SIGNAL * np.nan, SIGNAL], "sym2"),
                                 ValueError, r"coeffs\[0\] holds NaN at flat index 0"),
    "NaN with no level": (lambda: wshrink.wavedec(np.r_[SIGNAL, np.nan], "sym2", 0), ValueError,
                          "x holds NaN at flat index 64"),
    "NaN in a padded signal": (lambda: wshrink.wavedec(np.r_[np.nan, SIGNAL], "sym2"),
                               ValueError, "x holds NaN at flat index 0"),
    "NaN in a long signal": (lambda: wshrink.wavedec(np.r_[np.ones(200000), np.nan], "sym8"),
                             ValueError, "x holds NaN at flat index 200000"),
    "NaN in the second row": (lambda: wshrink.wavedec(np.vstack([SIGNAL, SIGNAL * np.inf]),
                                                      "sym2"), ValueError,
                              "x holds infinity at flat index 64"),
    "order 31": (lambda: wshrink.shrink_layers(SIGNAL, order=31), ValueError,
                 "order must lie within 2 .. 30, not 31"),
    "order 1": (lambda: wshrink.shrink_layers(SIGNAL, 1), ValueError, "order must lie within"),
    "layers beyond int": (lambda: wshrink.shrink_layers(SIGNAL, layers=2**40), ValueError,
                          "layers must lie within"),
    "parameter NaN": (lambda: wshrink.shrink_layers(SIGNAL, parameter=np.nan), ValueError,
                      "parameter must be a finite number, not nan"),
    "samples 0": (lambda: wshrink.shrink_layers(SIGNAL, samples=0), ValueError,
                  "samples must lie within 1 .. 2147483647, not 0"),
    "workers 0": (lambda: wshrink.shrink_layers(SIGNAL, workers=0), ValueError,
                  "workers must be a positive count"),
    "wavedec workers -2": (lambda: wshrink.wavedec(SIGNAL, "sym2", workers=-2), ValueError,
                           "workers must be a positive count"),
    "axis 2": (lambda: wshrink.shrink_layers(np.ones((2, 64)), axis=2), np.AxisError, "axis"),
    "levels -1": (lambda: wshrink.wavedec(SIGNAL, "sym2", -1), ValueError,
                  "levels must lie within 0 .."),
    "coeffs not a list": (lambda: wshrink.waverec(SIGNAL, "sym2"), TypeError,
                          "coeffs must be a list of arrays"),
    "no coeffs": (lambda: wshrink.waverec([], "sym2"), ValueError, "coeffs is empty"),
    "bands of other rows": (lambda: wshrink.waverec([np.ones((2, 8)), np.ones((3, 8))], "sym2"),
                            ValueError, r"coeffs\[1\] has another shape"),
    "order a float": (lambda: wshrink.shrink_layers(SIGNAL, 8.0), TypeError, ""),
    "wavelet not a name": (lambda: wshrink.wavedec(SIGNAL, 8), TypeError, ""),
}


@pytest.mark.parametrize("case", BAD_INPUT)
def test_bad_input_raises(case):
    call, exception, pattern = BAD_INPUT[case]
    with pytest.raises(exception, match=pattern):
        call()


def test_results_that_are_no_number_raise():
    # Finite samples near the largest double overflow in the shrinkage: no array of NaN comes
    # back as a result.
    with pytest.raises(FloatingPointError, match="shrink_layers's result holds NaN"):
        wshrink.shrink_layers(np.full(1024, 1.2e308))


def test_numpy_scalars_are_numbers():
    expected = wshrink.denoise(SIGNAL, noise=1.0, shifts=4, levels=2)
    taken = wshrink.denoise(SIGNAL, noise=np.float32(1), shifts=np.int64(4), levels=np.int64(2))
    np.testing.assert_array_equal(taken, expected)
    with pytest.raises(TypeError, match="shifts must be 'all' or a count"):
        wshrink.denoise(SIGNAL, shifts=np.float64(4))


def test_as_many_shifts_as_samples_are_all_of_them():
    np.testing.assert_array_equal(wshrink.denoise(SIGNAL, shifts=64), wshrink.denoise(SIGNAL))
    np.testing.assert_array_equal(wshrink.denoise(SIGNAL, shifts=10**9), wshrink.denoise(SIGNAL))


def test_sums_that_overflow_are_no_error():
    # Finite samples whose coefficients overflow are transformed, as PyWavelets does.
    coefficients = wshrink.wavedec(np.full(64, 1e308), "sym2")
    assert not np.all(np.isfinite(np.concatenate(coefficients)))


def test_warnings_as_errors_raise_without_a_result():
    with pytest.warns(wshrink.EngineWarning):
        wshrink.shrink_layers(SIGNAL[:8], 2, 3)
    import warnings
    with warnings.catch_warnings():
        warnings.simplefilter("error", wshrink.EngineWarning)
        with pytest.raises(wshrink.EngineWarning, match="Selected layer"):
            wshrink.shrink_layers(SIGNAL[:8], 2, 3)


def test_memory_running_out_is_a_memory_error():
    # In a child whose address space ends about 64 MiB above what it uses: the result fits, the
    # engine's work series of the same size does not.
    script = textwrap.dedent("""
        import resource, numpy as np, wshrink
        x = np.ones(1 << 23)
        used = int(open("/proc/self/statm").read().split()[0]) * resource.getpagesize()
        resource.setrlimit(resource.RLIMIT_AS, (used + (100 << 20), resource.RLIM_INFINITY))
        try:
            wshrink.shrink_layers(x, 8, 1)
        except MemoryError:
            print("MemoryError")
    """)
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                         timeout=60)
    assert run.stdout.strip() == "MemoryError", run.stderr


def test_a_conversion_that_does_not_fit_is_a_memory_error():
    # The float64 copy of int8 samples is eight times their size: it does not fit, and numpy's
    # MemoryError comes through (it was lost, and a ValueError about a nullptr raised instead).
    script = textwrap.dedent("""
        import resource, numpy as np, wshrink
        x = np.ones(1 << 25, dtype=np.int8)
        used = int(open("/proc/self/statm").read().split()[0]) * resource.getpagesize()
        resource.setrlimit(resource.RLIMIT_AS, (used + (100 << 20), resource.RLIM_INFINITY))
        for call in (lambda: wshrink.shrink_layers(x), lambda: wshrink.denoise(x)):
            try:
                call()
            except MemoryError:
                print("MemoryError")
            except Exception as error:
                print(type(error).__name__, error)
    """)
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                         timeout=60)
    assert run.stdout.split() == ["MemoryError", "MemoryError"], run.stdout + run.stderr
