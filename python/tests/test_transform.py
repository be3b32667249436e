"""wavedec / waverec against PyWavelets' periodization, in list order, lengths and values."""

import warnings

import numpy as np
import pytest
import pywt

import wshrink

# Every wavelet of both: PyWavelets has sym2 .. sym20 and more Daubechies and Coiflets.
SHARED = (["haar"] + [f"db{k}" for k in range(1, 31)] + [f"sym{k}" for k in range(2, 21)]
          + [f"coif{k}" for k in range(1, 6)])


def engine_taps(wavelet):
    """The engine's analysis low-pass filter in PyWavelets' orientation, from impulse responses:
    with an impulse at p, one level gives cA[i] = dec_lo[2i + L/2 - p]."""
    half = pywt.Wavelet(wavelet).dec_len // 2
    even, odd = (wshrink.wavedec(np.eye(1, 8 * half, p)[0], wavelet, 1)[0][:half]
                 for p in (half, half - 1))
    return np.ravel(np.column_stack([even, odd]))


def tolerance(wavelet):
    """1e-12, and more where the two tables differ: PyWavelets' sym5-7 and sym12-20 differ from
    the engine's (derived at high precision, orthonormal to 1e-14) by 1e-13 to 1.5e-11 per tap,
    and the bands of a deep decomposition add up such differences."""
    difference = np.max(np.abs(engine_taps(wavelet) - pywt.Wavelet(wavelet).dec_lo))
    return 1e-12 + 20 * difference


def assert_close(ours, theirs, relative):
    """Each band equal to the other's relative to the band's largest magnitude."""
    assert len(ours) == len(theirs)
    for a, b in zip(ours, theirs):
        assert a.shape == b.shape and a.dtype == np.float64
        assert np.max(np.abs(a - b)) <= relative * np.max(np.abs(b))


def pywt_wavedec(x, wavelet, levels, axis=-1):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # deep levels warn in both
        return pywt.wavedec(x, wavelet, mode="periodization", level=levels, axis=axis)


# Lengths: powers of two, even and odd lengths that pad at some level, a single level's worth,
# and one beyond the size up to which wavedec runs in place.
LENGTHS = [1024, 1000, 777, 100, 2**15 + 3, 2**17 + 5]


def test_the_tolerance_is_1e_12_where_the_tables_agree():
    agreeing = [w for w in SHARED if tolerance(w) < 2e-12]
    assert {"haar", "db1", "db4", "sym2", "sym4", "sym8", "sym12", "coif1"} <= set(agreeing)


@pytest.mark.parametrize("wavelet", SHARED)
def test_equals_pywavelets_for_every_shared_wavelet(wavelet):
    rng = np.random.default_rng(len(wavelet))
    taps = pywt.Wavelet(wavelet).dec_len
    for n in LENGTHS:
        x = rng.standard_normal(n) + np.linspace(0, 5, n)
        for levels in sorted({None, 1, 2, wshrink_deepest(n, taps)}, key=str):
            if levels is not None and levels > wshrink_deepest(n, taps):
                continue
            with warnings.catch_warnings():
                warnings.simplefilter("ignore")
                ours = wshrink.wavedec(x, wavelet, levels)
            theirs = pywt_wavedec(x, wavelet, levels)
            assert_close(ours, theirs, tolerance(wavelet))
            rebuilt = wshrink.waverec(theirs, wavelet)
            assert_close([rebuilt], [pywt.waverec(theirs, wavelet, mode="periodization")],
                         tolerance(wavelet))
            # The engine's rows of sym2 and sym3 are orthonormal to 5e-12 only.
            assert_close([wshrink.waverec(ours, wavelet)[:n]], [x], 5e-11)


def wshrink_deepest(n, taps):
    """The deepest level count that every padded level's length allows."""
    levels = 0
    while n > 1 and n + n % 2 >= taps:
        n = (n + n % 2) // 2
        levels += 1
    return levels


def test_levels_default_to_pywavelets_depth_and_warn_beyond_it():
    x = np.random.default_rng(1).standard_normal(1000)
    assert len(wshrink.wavedec(x, "sym8")) == pywt.dwt_max_level(1000, 16) + 1
    with pytest.warns(UserWarning, match="Level value of 7 is too high"):
        coeffs = wshrink.wavedec(x, "sym8", 7)
    assert [len(c) for c in coeffs] == [len(c) for c in pywt_wavedec(x, "sym8", 7)]
    assert len(wshrink.wavedec(x, "sym8", 0)) == 1
    with pytest.raises(ValueError, match="levels=8 is too deep for sym8 on 1000 samples: at most 7"):
        wshrink.wavedec(x, "sym8", 8)


def test_signals_along_any_axis():
    x = np.random.default_rng(2).standard_normal((60, 300, 40))
    for axis in (0, 1, 2, -1, -2, -3):
        assert_close(wshrink.wavedec(x, "sym8", 2, axis=axis), pywt_wavedec(x, "sym8", 2, axis),
                     1e-12)
        coeffs = pywt_wavedec(x, "sym4", 2, axis)
        assert_close([wshrink.waverec(coeffs, "sym4", axis=axis)],
                     [pywt.waverec(coeffs, "sym4", mode="periodization", axis=axis)], 1e-12)
    coeffs = pywt_wavedec(x, "sym4", 3, axis=1)
    assert_close([wshrink.waverec(coeffs, "sym4", axis=1)],
                 [pywt.waverec(coeffs, "sym4", mode="periodization", axis=1)], 1e-12)


def test_a_list_of_one_is_the_approximation():
    a = np.arange(5.0)
    assert np.array_equal(wshrink.waverec([a], "sym2"), a)


@pytest.mark.parametrize("name", ["db31", "sym1", "sym31", "coif6", "bior2.2", "sym08", "sym8 ",
                                  ""])
def test_other_wavelets_are_refused_by_name(name):
    with pytest.raises(ValueError, match=rf"unknown wavelet '{name}' \(haar, db1-db30, "
                                         r"sym2-sym30, coif1-coif5\)"):
        wshrink.wavedec(np.ones(64), name)
    with pytest.raises(ValueError, match="unknown wavelet"):
        wshrink.waverec([np.ones(32), np.ones(32)], name)


MISFITS = {
    "detail longer than approximation": [np.ones(8), np.ones(9)],
    "approximation two longer": [np.ones(10), np.ones(8)],
    "level shorter than the filter": [np.ones(3), np.ones(3)],
    "second level does not double": [np.ones(8), np.ones(8), np.ones(20)],
}


@pytest.mark.parametrize("case", MISFITS)
def test_band_lengths_that_no_decomposition_gives_are_refused(case):
    with pytest.raises(ValueError, match="band lengths do not come from one decomposition"):
        wshrink.waverec(MISFITS[case], "sym4")


def test_threads_give_the_bits_of_one():
    rng = np.random.default_rng(3)
    # One long signal (odd, so that levels pad), whose levels the workers share out, and rows.
    for x, wavelet in ((rng.standard_normal(2**19 + 3), "sym8"),
                       (rng.standard_normal((7, 3001)), "db3")):
        one = wshrink.wavedec(x, wavelet, workers=1)
        rebuilt = wshrink.waverec(one, wavelet, workers=1)
        for workers in (3, -1):
            bands = wshrink.wavedec(x, wavelet, workers=workers)
            assert all(np.array_equal(a, b) for a, b in zip(bands, one, strict=True)), workers
            assert np.array_equal(wshrink.waverec(one, wavelet, workers=workers), rebuilt), workers
    long = rng.standard_normal(2**19)
    long[400_000] = np.nan
    with pytest.raises(ValueError, match="x holds NaN at flat index 400000"):
        wshrink.wavedec(long, "sym4", workers=3)
