"""wavedec / waverec against PyWavelets' periodization, in list order, lengths and values."""

import warnings

import numpy as np
import pytest
import pywt

import wshrink

SHARED_ORDERS = range(2, 21)  # PyWavelets has sym2 .. sym20


def engine_taps(order):
    """The engine's analysis low-pass filter in PyWavelets' orientation, from impulse responses:
    with an impulse at p, one level gives cA[i] = dec_lo[2i + order - p]."""
    taps = 2 * order
    even, odd = (wshrink.wavedec(np.eye(1, 4 * taps, p)[0], f"sym{order}", 1)[0][:order]
                 for p in (order, order - 1))
    return np.ravel(np.column_stack([even, odd]))


def tolerance(order):
    """1e-12, and more where the two tables differ: PyWavelets' sym5-7 and sym13-20 differ from
    the engine's (derived at high precision, orthonormal to 1e-14) by 1e-13 to 1.5e-11 per tap,
    and the bands of a deep decomposition add up such differences."""
    difference = np.max(np.abs(engine_taps(order) - pywt.Wavelet(f"sym{order}").dec_lo))
    return 1e-12 + 20 * difference


def assert_close(ours, theirs, relative):
    """Each band equal to the other's relative to the band's largest magnitude."""
    assert len(ours) == len(theirs)
    for a, b in zip(ours, theirs):
        assert a.shape == b.shape and a.dtype == np.float64
        assert np.max(np.abs(a - b)) <= relative * np.max(np.abs(b))


def pywt_wavedec(x, order, levels, axis=-1):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # deep levels warn in both
        return pywt.wavedec(x, f"sym{order}", mode="periodization", level=levels, axis=axis)


# Lengths: powers of two, even and odd lengths that pad at some level, a single level's worth.
LENGTHS = [1024, 1000, 777, 100, 2**15 + 3]


def test_the_tolerance_is_1e_12_where_the_tables_agree():
    assert [order for order in SHARED_ORDERS if tolerance(order) < 2e-12] == [2, 3, 4, 8, 9, 10,
                                                                               11, 12]


@pytest.mark.parametrize("order", SHARED_ORDERS)
def test_equals_pywavelets_for_every_shared_symlet(order):
    rng = np.random.default_rng(order)
    for n in LENGTHS:
        x = rng.standard_normal(n) + np.linspace(0, 5, n)
        for levels in sorted({None, 1, 2, wshrink_deepest(n, order)}, key=str):
            if levels is not None and levels > wshrink_deepest(n, order):
                continue
            with warnings.catch_warnings():
                warnings.simplefilter("ignore")
                ours = wshrink.wavedec(x, f"sym{order}", levels)
            theirs = pywt_wavedec(x, order, levels)
            assert_close(ours, theirs, tolerance(order))
            rebuilt = wshrink.waverec(theirs, f"sym{order}")
            assert_close([rebuilt], [pywt.waverec(theirs, f"sym{order}", mode="periodization")],
                         tolerance(order))
            # The engine's rows of orders 2 and 3 are orthonormal to 5e-12 only.
            assert_close([wshrink.waverec(ours, f"sym{order}")[:n]], [x], 5e-11)


def wshrink_deepest(n, order):
    """The deepest level count that every padded level's length allows for 2 * order taps."""
    levels = 0
    while n + n % 2 >= 2 * order:
        n = (n + n % 2) // 2
        levels += 1
    return levels


def test_levels_default_to_pywavelets_depth_and_warn_beyond_it():
    x = np.random.default_rng(1).standard_normal(1000)
    assert len(wshrink.wavedec(x, "sym8")) == pywt.dwt_max_level(1000, 16) + 1
    with pytest.warns(UserWarning, match="Level value of 7 is too high"):
        coeffs = wshrink.wavedec(x, "sym8", 7)
    assert [len(c) for c in coeffs] == [len(c) for c in pywt_wavedec(x, 8, 7)]
    assert len(wshrink.wavedec(x, "sym8", 0)) == 1
    with pytest.raises(ValueError, match="levels=8 is too deep for sym8 on 1000 samples: at most 7"):
        wshrink.wavedec(x, "sym8", 8)


def test_signals_along_any_axis():
    x = np.random.default_rng(2).standard_normal((6, 300, 2))
    for axis in (0, 1, -1):
        if x.shape[axis] < 16:
            continue
        assert_close(wshrink.wavedec(x, "sym8", 2, axis=axis), pywt_wavedec(x, 8, 2, axis),
                     1e-12)
    coeffs = pywt_wavedec(x, 4, 3, axis=1)
    assert_close([wshrink.waverec(coeffs, "sym4", axis=1)],
                 [pywt.waverec(coeffs, "sym4", mode="periodization", axis=1)], 1e-12)


def test_a_list_of_one_is_the_approximation():
    a = np.arange(5.0)
    assert np.array_equal(wshrink.waverec([a], "sym2"), a)


@pytest.mark.parametrize("name", ["db4", "haar", "sym1", "sym31", "sym08", "SYM8", "sym8 ", ""])
def test_other_wavelets_are_refused_by_name(name):
    with pytest.raises(ValueError, match=f"wavelet '{name}' is not available; the wavelets are "
                                         "sym2 .. sym30"):
        wshrink.wavedec(np.ones(64), name)
    with pytest.raises(ValueError, match="is not available"):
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
