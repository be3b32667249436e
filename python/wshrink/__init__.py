"""Wavelet shrinkage of 1-D signals on numpy arrays.

shrink_layers     layer-wise robust hard thresholding, bit for bit what wshrink-cli writes
denoise           blind denoising: noise level and thresholds from the data (also under
                  scikit-image's names: sigma=, method=, mode=, wavelet_levels=, channel_axis=)
wavedec/waverec   periodic multilevel decomposition in PyWavelets' list order
swt/iswt          stationary (undecimated) periodic transform, of any length
threshold         PyWavelets' thresholding functions
estimate_sigma    the noise deviation of each signal, from its finest detail band
wavelist          the wavelet names that the functions take
read_ascii/dump_ascii   the sample text format (one "%e " number per CR LF line)

Arrays of any real dtype are taken. float32 stays float32: it is converted to float64 a block of
signals at a time, never as a whole, and the results are float32. Every other dtype is
converted to float64 (a C-contiguous float64 array is used without a copy). Complex input is
refused with TypeError. A wavelet may be named by its string or by an object with a `name`
attribute, such as pywt.Wavelet. The engine's diagnostic lines are issued as EngineWarning.

The functions are plain Python functions of this module: they pickle by reference, so that
dask, xarray and multiprocessing can send them to worker processes.

Phase of the periodic transforms: wavedec and waverec compute PyWavelets' 'periodization'
coefficients exactly. denoise(boundary='periodic', shifts=1) runs the engine's own periodic
transform, whose windows lie L/2 - 1 samples (L the filter length) from PyWavelets': its bands
are those of pywt.wavedec(np.roll(x, L // 2 - 1), wavelet, 'periodization'), and its estimate
is PyWavelets' estimate of that rolled signal, rolled back. With shifts='all' the phase does not
matter; with one shift it moves where the thresholds fall, and it is kept because wshrink-cli
--denoise writes those bytes.
"""

from __future__ import annotations

import os
import re
import warnings
from typing import Any, Literal, Sequence, TypedDict, Union, cast, overload

import numpy as np
import numpy.typing as npt

from . import _symmetric, _wshrink
from ._wshrink import EngineWarning, __version__

__all__ = [
    "EngineWarning",
    "__version__",
    "denoise",
    "dump_ascii",
    "estimate_sigma",
    "iswt",
    "read_ascii",
    "shrink_layers",
    "swt",
    "threshold",
    "waverec",
    "wavedec",
    "wavelist",
]

Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
Samples = npt.ArrayLike
FloatArray = npt.NDArray[np.floating[Any]]
Boundary = Literal["periodic", "symmetric"]
Rule = Literal["auto", "universal", "sure", "bayes", "minimax", "block", "ebayes", "sure-let"]
Thresholding = Literal["hard", "soft", "garrote"]

_DEFAULTS: dict[str, str] = _wshrink.DENOISE_DEFAULTS
# float32 signals are converted to float64 this many bytes at a time (or one block per thread).
_BLOCK_BYTES = 1 << 22
# scikit-image's method names and the rules they mean.
_METHODS = {"BayesShrink": "bayes", "VisuShrink": "universal"}
# PyWavelets' mode names and denoise's boundaries.
_BOUNDARY_MODES = {"periodization": "periodic", "periodic": "periodic", "symmetric": "symmetric"}


class DenoiseInfo(TypedDict):
    levels: int
    sigma: npt.NDArray[np.float64]
    threshold: npt.NDArray[np.float64]
    choice: str | npt.NDArray[np.object_]
    noise: str | npt.NDArray[np.object_]


def _samples(x: Samples, name: str = "x") -> np.ndarray:
    a = np.asarray(x)
    if a.dtype.kind == "c":
        raise TypeError(f"{name} must hold real numbers, not {a.dtype}: wshrink transforms real "
                        f"signals; denoise {name}.real and {name}.imag apart if that is meant")
    return a


def _wavelet_name(wavelet: Any) -> str:
    """A wavelet's name: a string as it is, or the `name` of an object such as pywt.Wavelet."""
    if isinstance(wavelet, str):
        return wavelet
    name = getattr(wavelet, "name", None)
    if isinstance(name, str):
        return name
    raise TypeError(f"wavelet must be a name such as 'sym8' or an object with a name, such as "
                    f"pywt.Wavelet, not {type(wavelet).__name__}")


def _threads(workers: int) -> int:
    return (os.cpu_count() or 1) if workers == -1 else max(1, workers)


def _in_float32_blocks(arrays: Sequence[np.ndarray], axis: int, workers: int, compute):
    """compute(list of 2-D float64 blocks of signals) -> list of 2-D results, run on float32
    arrays a block of whole signals at a time; returns the results as float32 arrays of the
    arrays' shape outside axis, with each result's length along axis. No float64 copy of a whole
    array is made."""
    one = arrays[0].ndim == 1
    moved = [np.moveaxis(a, axis, -1)[None] if one else np.moveaxis(a, axis, -1) for a in arrays]
    lead = moved[0].shape[:-1]
    rows = int(np.prod(lead, dtype=np.int64))
    widest = max(a.shape[-1] for a in moved)
    per_block = max(_threads(workers), _BLOCK_BYTES // (8 * max(widest, 1)))
    outputs: list[np.ndarray] = []
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        for start in range(0, rows, per_block):
            index = np.unravel_index(np.arange(start, min(rows, start + per_block)), lead)
            results = compute([np.asarray(a[index], dtype=np.float64) for a in moved])
            if not outputs:
                outputs = [np.empty(lead + r.shape[1:], dtype=np.float32) for r in results]
            for output, result in zip(outputs, results):
                output[index] = result
    _issue_once(caught)
    return [o[0] if one else np.moveaxis(o, -1, axis) for o in outputs]


_WRITTEN = re.compile(r"^(.*) \(written (\d+) times\)$")


def _issue_once(caught: list) -> None:
    """Issues the warnings of all blocks as one call issues them: each engine line once with how
    often all blocks wrote it, any other warning once."""
    counts: dict[tuple[type, str], int] = {}
    for warning in caught:
        text, count = str(warning.message), 0
        if issubclass(warning.category, EngineWarning):
            written = _WRITTEN.match(text)
            text, count = (written.group(1), int(written.group(2))) if written else (text, 1)
        counts[(warning.category, text)] = counts.get((warning.category, text), 0) + count
    for (category, text), count in counts.items():
        warnings.warn(category(text if count <= 1 else f"{text} (written {count} times)"),
                      stacklevel=4)


def _is_float32(a: np.ndarray) -> bool:
    # Empty and 0-D arrays go to the engine, which says what is wrong with them.
    return a.dtype == np.float32 and a.size > 0 and a.ndim > 0


def shrink_layers(x: Samples, order: int = 8, layers: int = 1, parameter: float = 4.0,
                  samples: int | None = None, *, axis: int = -1, workers: int = -1) -> FloatArray:
    """Denoise signals by layer-wise hard thresholding, bit for bit as wshrink-cli does.

    One periodic Symlet transform of `order` (2 to 30) runs `layers` levels deep; each detail
    band 1 .. layers is hard-thresholded at parameter * sigma2, where sigma2 is the spread of
    the band's coefficients below parameter * (the band's own spread); then the inverse
    transform. The result is bit for bit what `wshrink-cli -k order -l layers -p parameter`
    computes.

    x: array of real samples; every 1-D slice along `axis` is one signal.
    samples: the length of each signal: its first `samples` samples, with zeros after the end
        of a shorter one (the CLI's -n). Default: the signal's own length.
    workers: threads that share the signals (-1: every core). The GIL is released meanwhile.

    Returns an array of x's shape (with `samples` along axis), float32 for float32 x, else
    float64. Layer numbers above what the signal allows treat the coarsest band again and
    issue EngineWarning lines.
    Raises TypeError for a non-real dtype, ValueError for an empty array, NaN or infinity, or
    an option out of range (named in the message), FloatingPointError for a result that is no
    number (finite samples near the largest double overflow), MemoryError when memory runs out.
    """
    a = _samples(x)
    if not _is_float32(a):
        return _wshrink.shrink_layers(a, order, layers, parameter, samples, axis=axis,
                                      workers=workers)

    def compute(blocks):
        return [_wshrink.shrink_layers(blocks[0], order, layers, parameter, samples,
                                       workers=workers)]

    return _in_float32_blocks([a], axis, workers, compute)[0]


def _denoise_aliases(x: np.ndarray, options: dict[str, Any], sigma, method, mode,
                     wavelet_levels, channel_axis, axis: int) -> int:
    """Folds scikit-image's and PyWavelets' names into denoise's options; returns the axis."""

    def take(option: str, value: Any, alias: str, default: Any) -> None:
        if options[option] is not default and options[option] != default:
            raise TypeError(f"denoise got both {option}= and {alias}=: give one of them")
        options[option] = value

    if sigma is not None:
        take("noise", float(sigma), "sigma", _DEFAULTS["noise"])
    if method is not None:
        if method not in _METHODS:
            raise ValueError(f"method must be one of {sorted(_METHODS)}, not {method!r}")
        take("rule", _METHODS[method], "method", _DEFAULTS["rule"])
    if mode is not None:
        if mode in ("hard", "soft", "garrote"):
            take("thresholding", mode, "mode", None)
        elif mode in _BOUNDARY_MODES:
            take("boundary", _BOUNDARY_MODES[mode], "mode", _DEFAULTS["boundary"])
        else:
            raise ValueError("mode must be 'soft', 'hard' or 'garrote' (the thresholding) or "
                             f"'periodization' or 'symmetric' (the boundary), not {mode!r}")
    if wavelet_levels is not None:
        take("levels", wavelet_levels, "wavelet_levels", None)
    if channel_axis is None:
        return axis
    if x.ndim != 2:
        raise ValueError(f"channel_axis needs signals of one channel per row or column (a 2-D "
                         f"x), not an array of {x.ndim} dimension(s); give axis= instead")
    if axis != -1:
        raise TypeError("denoise got both axis= and channel_axis=: give one of them")
    return 1 - channel_axis % 2


@overload
def denoise(x: Samples, wavelet: Any = ..., levels: int | None = ..., boundary: Boundary = ...,
            rule: Rule = ..., thresholding: Thresholding | None = ...,
            noise: Literal["auto", "mad", "level-mad"] | float = ..., shifts: Literal["all"] | int = ...,
            *, threshold: float | None = ..., treat_levels: tuple[int, int] | None = ...,
            level_thresholds: Sequence[float | None] = ...,
            axis: int = ..., workers: int = ..., return_info: Literal[False] = ...,
            sigma: float | None = ..., method: str | None = ..., mode: str | None = ...,
            wavelet_levels: int | None = ..., channel_axis: int | None = ...) -> FloatArray:
    ...


@overload
def denoise(x: Samples, wavelet: Any = ..., levels: int | None = ..., boundary: Boundary = ...,
            rule: Rule = ..., thresholding: Thresholding | None = ...,
            noise: Literal["auto", "mad", "level-mad"] | float = ..., shifts: Literal["all"] | int = ...,
            *, threshold: float | None = ..., treat_levels: tuple[int, int] | None = ...,
            level_thresholds: Sequence[float | None] = ...,
            axis: int = ..., workers: int = ..., return_info: Literal[True],
            sigma: float | None = ..., method: str | None = ..., mode: str | None = ...,
            wavelet_levels: int | None = ...,
            channel_axis: int | None = ...) -> tuple[FloatArray, DenoiseInfo]:
    ...


def denoise(x: Samples, wavelet: Any = _DEFAULTS["wavelet"], levels: int | None = None,
            boundary: Boundary = _DEFAULTS["boundary"],  # type: ignore[assignment]
            rule: Rule = _DEFAULTS["rule"],  # type: ignore[assignment]
            thresholding: Thresholding | None = None,
            noise: Literal["auto", "mad", "level-mad"] | float = _DEFAULTS["noise"],  # type: ignore[assignment]
            shifts: Literal["all"] | int = "all", *, threshold: float | None = None,
            treat_levels: tuple[int, int] | None = None,
            level_thresholds: Sequence[float | None] = (), axis: int = -1, workers: int = -1,
            return_info: bool = False, sigma: float | None = None, method: str | None = None,
            mode: str | None = None, wavelet_levels: int | None = None,
            channel_axis: int | None = None) -> FloatArray | tuple[FloatArray, DenoiseInfo]:
    """Blind wavelet denoising: the noise level and the thresholds come from the data.

    The defaults are wshrink-cli --denoise's (its `auto`): the stationary transform (shifts
    'all'), the rule and the noise estimate chosen from the data, the depth chosen from the
    length; the signature shows the wavelet, boundary and rule.

    wavelet: 'haar', 'db1' .. 'db30', 'sym2' .. 'sym30', 'coif1' .. 'coif5' (see wavelist()),
        or an object with such a name, as pywt.Wavelet.
    levels: detail levels J >= 1; default chosen from the length and the filter.
    boundary: 'periodic' or 'symmetric'.
    rule: 'auto' (universal hard, SURE-LET or BayesShrink soft, whichever has the lowest Stein
        risk, or the input where doing nothing has the least), 'universal', 'sure', 'bayes',
        'minimax', 'block', 'ebayes' or 'sure-let'.
    thresholding: 'hard', 'soft' or 'garrote'; default the rule's own function.
    noise: 'auto' (the finest band's quietest part: robust to signal in some of it; where the
        three finest bands step up as coloured noise makes them, an AR(1) model's deviation per
        level), 'mad', 'level-mad' (per level) or the noise deviation as a number.
    shifts: 'all' (translation invariant) or a count S >= 1 of cyclic shifts (1: decimated);
        S of at least the signal's length runs 'all', which averages every shift at once.
    threshold: a threshold for every treated level instead of the rule's (wavethresh's manual
        policy), in the orthonormal transform's units, with thresholding's function (hard by
        default); the rule must then be 'auto' or 'universal'.
    treat_levels: (first, last), the levels that are shrunk (1 the finest); the others are kept.
    level_thresholds: thresholds of levels 1, 2, ... (finest first) in place of the rule's (or
        threshold's), with the same function; None keeps that level's (as an empty entry of
        wshrink-cli --level-thresholds). Not for 'block', 'sure-let', 'auto' without threshold
        or 'ebayes' without thresholding.
    axis: the axis along which each signal lies; every 1-D slice is denoised alone.
    workers: threads that share the signals (-1: every core), and with fewer signals than
        workers each signal's levels; the result is the same for any count. The GIL is
        released meanwhile.
    return_info: also return {'levels': J, 'sigma': ..., 'threshold': ...}, the noise deviation
        and the threshold of each level (finest first), of shape x.shape without axis + (J,),
        and 'choice' and 'noise': what the automatic rule chose with the risks it compared, and
        where the automatic noise estimate came from ('' where not automatic), a str for one
        signal, an object array of x.shape without axis for several.

    scikit-image's denoise_wavelet names are taken too, each instead of its own option:
    sigma= (noise as a number), method= ('BayesShrink': rule 'bayes', 'VisuShrink':
    'universal'), mode= ('soft', 'hard', 'garrote': thresholding; 'periodization' or
    'symmetric': boundary), wavelet_levels= (levels), channel_axis= (of a 2-D x: the signals lie
    along the other axis). Both names of one option at once raise TypeError.

    Returns the estimate of x's shape (float32 for float32 x, else float64), or
    (estimate, info).
    Raises TypeError for a non-real dtype, ValueError for an empty array, NaN or infinity,
    fewer than 2 samples, or an option the signal does not allow (named in the message),
    FloatingPointError for a result that is no number, MemoryError when memory runs out.
    """
    a = _samples(x)
    options: dict[str, Any] = dict(wavelet=_wavelet_name(wavelet), levels=levels,
                                   boundary=boundary, rule=rule, thresholding=thresholding,
                                   noise=noise, shifts=shifts, threshold=threshold,
                                   treat_levels=treat_levels,
                                   level_thresholds=list(level_thresholds))
    axis = _denoise_aliases(a, options, sigma, method, mode, wavelet_levels, channel_axis, axis)
    if not _is_float32(a):
        return _wshrink.denoise(a, **options, axis=axis, workers=workers, return_info=return_info)

    depth: list[int] = []
    texts: dict[str, list[Any]] = dict(choice=[], noise=[])

    def compute(blocks):
        estimate, info = _wshrink.denoise(blocks[0], **options, workers=workers,
                                          return_info=True)
        depth[:] = [info["levels"]]
        for key, found in texts.items():
            found.extend(np.atleast_1d(info[key]))
        return [estimate, info["sigma"], info["threshold"]]

    estimate, sigmas, thresholds = _in_float32_blocks([a], axis, workers, compute)
    if not return_info:
        return estimate
    # The estimates' own type is float32; the figures of the levels stay float64.
    lead = np.moveaxis(a, axis, -1).shape[:-1]
    info_of: dict[str, Any] = dict(
        levels=depth[0], sigma=np.moveaxis(sigmas, axis, -1).astype(np.float64),
        threshold=np.moveaxis(thresholds, axis, -1).astype(np.float64))
    for key, found in texts.items():
        info_of[key] = str(found[0]) if a.ndim == 1 else np.array(found, object).reshape(lead)
    return estimate, cast(DenoiseInfo, info_of)


def _mode(mode: str) -> bool:
    """Whether mode asks for PyWavelets' symmetric transform instead of the periodic one."""
    if mode not in ("periodization", "symmetric"):
        raise ValueError(f"mode must be 'periodization' (the engine's periodic transform) or "
                         f"'symmetric' (PyWavelets' symmetric extension), not {mode!r}")
    return mode == "symmetric"


def _finite_floats(a: np.ndarray, name: str) -> np.ndarray:
    """a as floats (float32 kept), refusing what the engine refuses: empty, NaN, infinity."""
    if a.ndim == 0 or a.size == 0:
        raise ValueError(f"{name} must be a non-empty array of samples")
    if a.dtype.kind not in "biuf":
        raise TypeError(f"{name} must hold real numbers, not {a.dtype}")
    floats = a if a.dtype in (np.float32, np.float64) else a.astype(np.float64)
    bad = np.flatnonzero(~np.isfinite(floats))
    if bad.size:
        kind = "NaN" if np.isnan(floats.flat[bad[0]]) else "infinity"
        raise ValueError(f"{name} holds {kind} at flat index {bad[0]}; only finite samples can "
                         "be transformed")
    return floats


def wavedec(x: Samples, wavelet: Any, levels: int | None = None, *, axis: int = -1,
            mode: str = "periodization", level: int | None = None,
            workers: int = -1) -> list[FloatArray]:
    """Multilevel periodic wavelet decomposition, as pywt.wavedec(x, wavelet, 'periodization').

    wavelet: 'haar', 'db1' .. 'db30', 'sym2' .. 'sym30', 'coif1' .. 'coif5', or an object with
        such a name (pywt.Wavelet); any other name raises ValueError.
    levels: the number of levels (PyWavelets' level= is the same); default
        pywt.dwt_max_level(n, filter length). Levels beyond that warn as PyWavelets does;
        levels whose padded length falls below the filter length raise ValueError.
    axis: the axis along which each signal lies.
    mode: 'periodization' (the engine's periodic transform) or 'symmetric' (PyWavelets'
        default: half-sample symmetric extension, bands of (n + L - 1) // 2 coefficients,
        computed in x's float type); another raises ValueError.
    workers: threads that share the signals (-1: every core), and with fewer signals than
        workers each signal's levels ('periodization'); the result is the same for any count.
        The GIL is released meanwhile.

    Returns [cA_levels, cD_levels, ..., cD_1] (float32 for float32 x, else float64). In
    'periodization' a level halves its input, rounding up (an odd length is padded by
    repeating its last sample). Equal to PyWavelets to rounding and to the difference of the
    two filter tables.
    Raises TypeError for a non-real dtype, ValueError for an empty array, NaN or infinity.
    """
    symmetric = _mode(mode)
    if level is not None and levels is not None:
        raise TypeError("wavedec got both levels= and level=: give one of them")
    depth = level if level is not None else levels
    a, name = _samples(x), _wavelet_name(wavelet)
    if symmetric:
        moved = np.moveaxis(_finite_floats(a, "x"), axis, -1)
        bands = _symmetric.wavedec(moved, *_filters(name), depth)
        return [np.moveaxis(b, -1, axis) for b in bands]
    if not _is_float32(a):
        return _wshrink.wavedec(a, name, depth, axis=axis, workers=workers)
    return _in_float32_blocks([a], axis, workers,
                              lambda blocks: _wshrink.wavedec(blocks[0], name, depth,
                                                              workers=workers))


def waverec(coeffs: Sequence[Samples], wavelet: Any, *, axis: int = -1,
            mode: str = "periodization", workers: int = -1) -> FloatArray:
    """Multilevel periodic wavelet reconstruction, as pywt.waverec(coeffs, wavelet, 'periodization').

    coeffs: [cA_n, cD_n, ..., cD_1] as wavedec returns them; an approximation one longer than
        the detail band after it loses its last coefficient first, as in PyWavelets.
    wavelet: a name or an object with one, as for wavedec.
    mode: 'periodization' or 'symmetric', as the bands were made.
    workers: threads, as for wavedec.

    Returns the signal of 2 * len(cD_1) samples along axis in 'periodization' (len(cA_n) for
    a list of one), 2 * len(cD_1) - L + 2 in 'symmetric'; float32 when every band is float32,
    else float64.
    Raises TypeError for a non-real dtype or a coeffs that is not a list, ValueError for empty
    bands, NaN or infinity, or band lengths that no decomposition gives.
    """
    symmetric = _mode(mode)
    name = _wavelet_name(wavelet)
    if symmetric:
        if not isinstance(coeffs, (list, tuple)) or not coeffs:
            raise TypeError("coeffs must be a non-empty list of arrays, as wavedec returns")
        bands = [np.moveaxis(_finite_floats(_samples(c, f"coeffs[{i}]"), f"coeffs[{i}]"), axis, -1)
                 for i, c in enumerate(coeffs)]
        return np.moveaxis(_symmetric.waverec(bands, *_filters(name)), -1, axis)
    # Only float32 bands of one shape outside axis take the blocks; the engine checks the rest.
    if not (isinstance(coeffs, (list, tuple)) and coeffs and
            all(getattr(c, "dtype", None) == np.float32 for c in coeffs)):
        return _wshrink.waverec(coeffs, name, axis=axis, workers=workers)
    bands = [np.asarray(c) for c in coeffs]
    same_lead = len({np.moveaxis(b, axis, -1).shape[:-1] for b in bands if b.ndim > 1}) == 1
    if not (all(_is_float32(b) for b in bands) and same_lead):
        return _wshrink.waverec(bands, name, axis=axis, workers=workers)
    return _in_float32_blocks(bands, axis, workers,
                              lambda blocks: [_wshrink.waverec(blocks, name, workers=workers)])[0]


def threshold(data: Samples, value: float, mode: str = "soft",
              substitute: float = 0) -> FloatArray:
    """PyWavelets' pywt.threshold: every sample of data thresholded at value.

    mode: 'soft' (shrunk towards zero by value), 'hard' (kept where |x| >= value), 'garrote'
        (x - value^2 / x), 'greater' (kept where x >= value), 'less' (kept where x <= value).
    substitute: what the thresholded samples become (0).

    Returns an array of data's shape and floating dtype (float64 for integers).
    Raises TypeError for complex or non-numeric data, ValueError for another mode.
    """
    x = _samples(data, "data")
    if x.dtype.kind not in "biuf":
        raise TypeError(f"data must hold real numbers, not {x.dtype}")
    x = x.astype(np.result_type(x.dtype, np.float32) if x.dtype.kind == "f" else np.float64,
                 copy=False)
    magnitude = np.abs(x)
    with np.errstate(divide="ignore", invalid="ignore"):
        if mode == "soft":
            kept = x * np.clip(1 - value / magnitude, 0, None)
            below = magnitude < value
        elif mode == "hard":
            kept, below = x, magnitude < value
        elif mode == "garrote":
            kept = x * np.clip(1 - value**2 / magnitude**2, 0, None)
            below = magnitude < value
        elif mode == "greater":
            kept, below = x, x < value
        elif mode == "less":
            kept, below = x, x > value
        else:
            raise ValueError("mode must be 'soft', 'hard', 'garrote', 'greater' or 'less', not "
                             f"{mode!r}")
    return np.where(below, np.asarray(substitute, dtype=x.dtype), kept).astype(x.dtype,
                                                                               copy=False)


def estimate_sigma(x: Samples, *, axis: int = -1, wavelet: Any = "db2",
                   average_sigmas: bool = False, channel_axis: int | None = None):
    """The noise deviation of each signal: median |d_1| / 0.6745 over its finest detail band.

    As scikit-image's estimate_sigma, with its db2 wavelet by default: the band is the periodic
    one of wavedec, over the samples paired as scikit-image's symmetric band pairs them (the
    signal rolled by one sample where L/2 is even), so that the two differ only in the L/2
    coefficients at the boundary.
    axis: the axis along which each signal lies (channel_axis=c of a 2-D x: the other one).
    average_sigmas: the mean of the deviations instead of each one.

    Returns a float64 array of x's shape without axis (a float for one signal or averaged).
    Raises what wavedec raises.
    """
    a = _samples(x)
    if channel_axis is not None:
        if a.ndim != 2:
            raise ValueError("channel_axis needs a 2-D x; give axis= instead")
        axis = 1 - channel_axis % 2
    paired = np.roll(a, (len(_filters(wavelet)[0]) // 2 + 1) % 2, axis=axis)
    finest = np.asarray(wavedec(paired, wavelet, 1, axis=axis)[1], dtype=np.float64)
    sigma = np.median(np.abs(finest), axis=axis) / 0.6745
    if average_sigmas or sigma.ndim == 0:
        return float(np.mean(sigma))
    return sigma


def wavelist(family: str | None = None, kind: str = "all") -> list[str]:
    """The wavelet names that the functions take, as pywt.wavelist lists them.

    family: 'haar', 'db', 'sym' or 'coif' for that family only.
    kind: 'all' or 'discrete' (every wavelet here is discrete), 'continuous' (none).
    Raises ValueError for another kind.
    """
    if kind not in ("all", "discrete", "continuous"):
        raise ValueError(f"kind must be 'all', 'discrete' or 'continuous', not {kind!r}")
    names = [] if kind == "continuous" else _wshrink.wavelet_names()
    if family is None:
        return names
    return [n for n in names if n.rstrip("0123456789") == family]


def _filters(wavelet: Any) -> tuple[np.ndarray, np.ndarray]:
    low, high = _wshrink.wavelet_filter(_wavelet_name(wavelet))
    return np.asarray(low), np.asarray(high)


def swt(data: Samples, wavelet: Any, level: int | None = None, start_level: int = 0,
        axis: int = -1, trim_approx: bool = False, *, workers: int = -1) -> list:
    """The stationary wavelet transform, as pywt.swt, of a signal of any length.

    Each level j filters the approximation before it with the wavelet's filters spread 2^(j-1)
    apart, circularly: PyWavelets' coefficients where it takes the length (a multiple of
    2^level), the same periodic transform where it does not.
    level: the number of levels; default the deepest whose spread filter fits the signal.
    start_level: levels skipped before the first one returned.
    trim_approx: [cA_n, cD_n, ..., cD_1] instead of [(cA_n, cD_n), ..., (cA_1, cD_1)].
    workers: threads that share the signals (-1: every core), and with fewer signals than
        workers each signal's levels; the result is the same for any count. The GIL is
        released meanwhile.

    Returns float64 arrays of the signal's shape.
    Raises TypeError for a non-real dtype, ValueError for an empty signal or level < 1.
    """
    x = np.moveaxis(np.asarray(_samples(data, "data"), dtype=np.float64), axis, -1)
    if x.size == 0:
        raise ValueError("data is empty")
    taps = len(_filters(wavelet)[0])
    n = x.shape[-1]
    if level is None:
        level = max(1, int(np.floor(np.log2(max(n, 1) / (taps - 1)))) if n >= taps else 1)
    if level < 1:
        raise ValueError(f"level must be 1 or more, not {level}")
    bands = [(np.moveaxis(a, -1, axis), np.moveaxis(d, -1, axis))
             for a, d in _wshrink.swt_levels(x, _wavelet_name(wavelet), level, start_level,
                                      workers=workers)]
    bands.reverse()
    if trim_approx:
        return [bands[0][0]] + [d for _, d in bands]
    return bands


def iswt(coeffs: Sequence, wavelet: Any, axis: int = -1, *, workers: int = -1) -> FloatArray:
    """The inverse of swt, as pywt.iswt: coeffs as swt returns them (either layout).

    workers: threads, as for swt.

    Returns the float64 signal.
    Raises ValueError for an empty coeffs or bands of different shapes.
    """
    if len(coeffs) == 0:
        raise ValueError("coeffs is empty")
    if isinstance(coeffs[0], tuple):
        approximation, details = coeffs[0][0], [d for _, d in coeffs]
    else:
        approximation, details = coeffs[0], list(coeffs[1:])
    a = np.moveaxis(np.asarray(_samples(approximation, "coeffs"), dtype=np.float64), axis, -1)
    bands = []
    for detail in details:
        d = np.moveaxis(np.asarray(_samples(detail, "coeffs"), dtype=np.float64), axis, -1)
        if d.shape != a.shape:
            raise ValueError(f"coeffs: a detail band of shape {d.shape} beside an approximation "
                             f"of shape {a.shape}")
        bands.append(d)
    return np.moveaxis(_wshrink.iswt_bands(a, bands, _wavelet_name(wavelet), workers=workers), -1, axis)


def read_ascii(path: Path, samples: int | None = None) -> npt.NDArray[np.float64]:
    """Read samples from a text file of numbers.

    Numbers are separated by blanks or line ends, with a full stop as decimal point; carriage
    returns are dropped and a Ctrl-Z byte ends the data. Reading stops at the first text that
    is no number.
    samples: the length of the result: the first `samples` numbers, 0.0 where the file runs
        out. Default: every number up to the first text that is no number.

    Raises OSError (FileNotFoundError, IsADirectoryError, PermissionError, ...) for a file that
    cannot be read, ValueError for a file without a number (when samples is not given) or
    samples below 1.
    """
    return _wshrink.read_ascii(path, samples)


def dump_ascii(path: Path, x: Samples, append: bool = False) -> None:
    """Write a 1-D array of samples to a text file, one per line.

    Each sample is written as printf("%e \\n") writes it in text mode: 5.000000e-01, a blank,
    CR LF; infinities and NaN as +INF, -INF, +NAN, -NAN. append=True adds the lines to the end
    of an existing file; otherwise the file is replaced.

    Raises OSError (of its errno: FileNotFoundError, PermissionError, ...) with the reason and
    the file when the file cannot be opened or written, TypeError for a non-real dtype,
    ValueError for an empty or multidimensional array.
    """
    _wshrink.dump_ascii(path, _samples(x), append)
