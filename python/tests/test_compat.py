"""PyWavelets' and scikit-image's names mean what they mean there: wavelet objects, level= and
mode=, denoise_wavelet's options, threshold, estimate_sigma, swt/iswt, wavelist; float32 stays
float32 without a float64 copy of the input; the documented phase of the periodic denoiser."""

import tracemalloc
import warnings

import numpy as np
import pytest
import pywt
import skimage.restoration

import wshrink

RNG = np.random.default_rng(7)
SIGNALS = np.sin(np.linspace(0, 12, 512)) + 0.3 * RNG.standard_normal((3, 512))


def test_wavelet_objects_and_pywavelets_keywords():
    coeffs = wshrink.wavedec(SIGNALS, pywt.Wavelet("db4"), mode="periodization", level=3)
    expected = pywt.wavedec(SIGNALS, "db4", mode="periodization", level=3)
    assert all(np.allclose(c, e, atol=1e-12) for c, e in zip(coeffs, expected))
    assert np.allclose(wshrink.waverec(coeffs, pywt.Wavelet("db4"), mode="periodization"),
                       SIGNALS, atol=1e-12)
    assert np.array_equal(wshrink.denoise(SIGNALS, pywt.Wavelet("sym4")),
                          wshrink.denoise(SIGNALS, "sym4"))
    with pytest.raises(ValueError, match="mode must be 'periodization'"):
        wshrink.wavedec(SIGNALS, "db4", mode="zero")
    with pytest.raises(TypeError, match="both levels= and level="):
        wshrink.wavedec(SIGNALS, "db4", 2, level=3)
    with pytest.raises(TypeError, match="pywt.Wavelet"):
        wshrink.denoise(SIGNALS, wavelet=4)


@pytest.mark.parametrize("wavelet", ["haar", "db3", "sym5", "coif2"])
def test_the_symmetric_mode_is_pywavelets(wavelet):
    x = RNG.standard_normal((3, 101, 4))  # odd signals along a middle axis
    for level in (None, 1, 3):
        expected = pywt.wavedec(x, wavelet, "symmetric", level=level, axis=-2)
        coeffs = wshrink.wavedec(x, wavelet, mode="symmetric", level=level, axis=-2)
        assert [c.shape for c in coeffs] == [e.shape for e in expected]
        assert all(np.allclose(c, e, atol=1e-12) for c, e in zip(coeffs, expected))
        rebuilt = wshrink.waverec(coeffs, wavelet, mode="symmetric", axis=-2)
        assert np.allclose(rebuilt, pywt.waverec(expected, wavelet, "symmetric", axis=-2),
                           atol=1e-12)
    single = x[0, :, 0].astype(np.float32)
    coeffs = wshrink.wavedec(single, wavelet, mode="symmetric", level=2)
    assert all(c.dtype == np.float32 for c in coeffs)
    assert np.allclose(wshrink.waverec(coeffs, wavelet, mode="symmetric")[:101], single,
                       atol=1e-5)
    with pytest.raises(ValueError, match="x holds NaN at flat index 1"):
        wshrink.wavedec([0.0, np.nan, 1.0], wavelet, mode="symmetric")


# (scikit-image's keywords, wshrink's own for the same)
ALIASES = {
    "sigma": (dict(sigma=0.3), dict(noise=0.3)),
    "BayesShrink": (dict(method="BayesShrink"), dict(rule="bayes")),
    "VisuShrink, hard": (dict(method="VisuShrink", mode="hard"),
                         dict(rule="universal", thresholding="hard")),
    "mode as the boundary": (dict(mode="periodization"), dict(boundary="periodic")),
    "wavelet_levels": (dict(wavelet_levels=2), dict(levels=2)),
    "channel_axis": (dict(channel_axis=0), dict(axis=1)),
}


@pytest.mark.parametrize("case", ALIASES)
def test_denoise_takes_scikit_images_names(case):
    alias, own = ALIASES[case]
    assert np.array_equal(wshrink.denoise(SIGNALS, **alias), wshrink.denoise(SIGNALS, **own))


def test_an_option_and_its_alias_at_once_are_refused():
    with pytest.raises(TypeError, match="both noise= and sigma="):
        wshrink.denoise(SIGNALS, noise=0.2, sigma=0.3)
    with pytest.raises(TypeError, match="both rule= and method="):
        wshrink.denoise(SIGNALS, rule="sure", method="BayesShrink")
    with pytest.raises(ValueError, match="channel_axis needs"):
        wshrink.denoise(SIGNALS[0], channel_axis=0)
    with pytest.raises(ValueError, match="method must be one of"):
        wshrink.denoise(SIGNALS, method="SureShrink")


def test_threshold_is_pywavelets():
    x = np.r_[RNG.standard_normal(50), -0.5, 0.5, 0.0]
    for mode in ("soft", "hard", "garrote", "greater", "less"):
        for substitute in (0, 0.25):
            assert np.array_equal(wshrink.threshold(x, 0.5, mode, substitute),
                                  pywt.threshold(x, 0.5, mode, substitute)), mode
    assert wshrink.threshold(x.astype(np.float32), 0.5).dtype == np.float32
    with pytest.raises(ValueError, match="mode must be"):
        wshrink.threshold(x, 0.5, "medium")


@pytest.mark.parametrize("wavelet", ["db2", "db3"])
def test_estimate_sigma_is_scikit_images_but_at_the_boundary(wavelet):
    noise = 0.2 * RNG.standard_normal((2, 1 << 14))
    ours = wshrink.estimate_sigma(noise, wavelet=wavelet)
    theirs = [np.median(np.abs(pywt.dwt(row, wavelet)[1])) / 0.6745 for row in noise]
    assert ours.shape == (2,) and np.allclose(ours, theirs, rtol=1e-3)
    if wavelet == "db2":
        assert np.allclose(ours, [skimage.restoration.estimate_sigma(r) for r in noise], rtol=1e-3)
    assert wshrink.estimate_sigma(noise.T, channel_axis=-1, wavelet=wavelet)[1] == ours[1]
    assert isinstance(wshrink.estimate_sigma(noise, average_sigmas=True), float)


@pytest.mark.parametrize("wavelet", ["haar", "db2", "sym5", "coif2"])
def test_swt_is_pywavelets_and_iswt_inverts_it_at_any_length(wavelet):
    x = SIGNALS[:, :256]
    for trim in (False, True):
        ours = wshrink.swt(x, wavelet, level=3, trim_approx=trim)
        theirs = pywt.swt(x, wavelet, level=3, trim_approx=trim)
        assert np.allclose(np.array(ours), np.array(theirs), atol=1e-12)
        assert np.allclose(wshrink.iswt(ours, wavelet), x, atol=1e-12)
    odd = SIGNALS[0, :301]
    assert np.allclose(wshrink.iswt(wshrink.swt(odd, wavelet, 4), wavelet), odd, atol=1e-12)
    along_first = wshrink.swt(x.T, wavelet, 2, axis=0)
    assert np.allclose(along_first[0][1].T, wshrink.swt(x, wavelet, 2)[0][1])


def rolled_level(a, taps, step, sign):
    """One stationary level written with numpy: the rolled products summed tap after tap."""
    start = -(len(taps) // 2 - 1) * step
    return sum(t * np.roll(a, sign * (start + k * step), axis=-1) for k, t in enumerate(taps))


def test_swt_and_iswt_are_the_rolled_sums_to_the_bit_on_any_thread_count():
    # Lengths below the spread filter (windows wrapping more than once), odd and long enough for
    # the workers to share one signal's levels; start levels and rows.
    rng = np.random.default_rng(9)
    for shape, wavelet, level, start in (((5,), "db4", 3, 0), ((1001,), "coif5", 4, 1),
                                         ((3, 640), "sym6", 3, 0),
                                         ((2**17 + 3,), "sym4", 5, 0)):
        x = rng.standard_normal(shape)
        low, high = (np.asarray(f) for f in wshrink._wshrink.wavelet_filter(wavelet))
        a, expected = x, []
        for j in range(start, start + level):
            a, d = rolled_level(a, low, 2**j, -1), rolled_level(a, high, 2**j, -1)
            expected.append((a, d))
        expected.reverse()
        for workers in (1, 3):
            ours = wshrink.swt(x, wavelet, level, start, workers=workers)
            assert np.array_equal(np.array(ours), np.array(expected)), (shape, workers)
        rebuilt = expected[0][0]
        for j, (_, d) in zip(range(level - 1, -1, -1), expected):
            rebuilt = 0.5 * (rolled_level(rebuilt, low, 2**j, 1) + rolled_level(d, high, 2**j, 1))
        for workers in (1, 3):
            assert np.array_equal(wshrink.iswt(expected, wavelet, workers=workers), rebuilt)


def test_wavelist_is_what_the_functions_take():
    names = wshrink.wavelist()
    assert names[:2] == ["haar", "db1"] and wshrink.wavelist("db") == [f"db{i}" for i in range(1, 31)]
    assert wshrink.wavelist("coif") == ["coif1", "coif2", "coif3", "coif4", "coif5"]
    assert wshrink.wavelist(kind="continuous") == []
    for name in names[::7]:
        wshrink.wavedec(SIGNALS, name, 1)


@pytest.mark.parametrize("wavelet", ["db2", "sym8", "coif3"])
def test_the_periodic_denoiser_is_pywavelets_after_a_roll_of_half_the_filter(wavelet):
    # As the package's docstring says: L / 2 - 1 samples.
    x, t = SIGNALS[0], 0.3 * np.sqrt(2 * np.log(512))
    roll = pywt.Wavelet(wavelet).dec_len // 2 - 1
    coeffs = pywt.wavedec(np.roll(x, roll), wavelet, "periodization", level=3)
    coeffs = coeffs[:1] + [pywt.threshold(d, t, "hard") for d in coeffs[1:]]
    expected = np.roll(pywt.waverec(coeffs, wavelet, "periodization"), -roll)
    ours = wshrink.denoise(x, wavelet, 3, boundary="periodic", rule="universal",
                           thresholding="hard", noise=0.3, shifts=1)
    assert np.allclose(ours, expected, atol=1e-12)


# (name, a function of a float32 array of signals along axis 1)
FLOAT32_CALLS = {
    "shrink_layers": lambda x: wshrink.shrink_layers(x, 6, 3, axis=1),
    "denoise": lambda x: wshrink.denoise(x, rule="sure", axis=1),
    "wavedec": lambda x: wshrink.wavedec(x, "sym4", 3, axis=1)[1],
    "waverec": lambda x: wshrink.waverec([x[:, :150], x[:, 150:]], "sym4", axis=1),
}


@pytest.mark.parametrize("case", FLOAT32_CALLS)
def test_float32_stays_float32_with_the_bits_of_float64(case):
    call = FLOAT32_CALLS[case]
    x = RNG.standard_normal((5, 300, 4)).astype(np.float32)
    result = call(x)
    assert result.dtype == np.float32
    assert np.array_equal(result, call(x.astype(np.float64)).astype(np.float32))


def test_float32_in_many_blocks_warns_as_one_call(monkeypatch):
    monkeypatch.setattr(wshrink, "_BLOCK_BYTES", 8 * 200 * 3)  # blocks of 3 signals
    x = RNG.standard_normal((10, 200))

    def messages(samples):
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            wshrink.shrink_layers(samples, 8, 7, workers=1)
            wshrink.wavedec(samples, "sym8", 4)
        return [(w.category, str(w.message)) for w in caught]

    assert messages(x.astype(np.float32)) == messages(x)


def test_float32_costs_no_float64_copy_of_the_input():
    x = RNG.standard_normal((64, 1 << 16)).astype(np.float32)  # 16 MiB
    tracemalloc.start()
    try:
        estimate, info = wshrink.denoise(x, shifts=1, workers=2, return_info=True)
        _, peak = tracemalloc.get_traced_memory()
    finally:
        tracemalloc.stop()
    assert estimate.dtype == np.float32 and info["sigma"].shape[0] == 64
    # The float32 result and blocks of a few MiB; a float64 copy with its float64 result would
    # be four times x.
    assert peak < 2 * x.nbytes


def test_complex_input_is_refused_with_the_way_out():
    with pytest.raises(TypeError, match=r"x must hold real numbers, not complex128.*x\.real"):
        wshrink.denoise(SIGNALS + 1j)
    with pytest.raises(TypeError, match="real numbers, not complex64"):
        wshrink.wavedec(SIGNALS.astype(np.complex64), "db2")
