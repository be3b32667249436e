"""The compiled part of wshrink (type hints; the package's own functions wrap these)."""

import os
from typing import Literal, Sequence, TypedDict, Union

import numpy as np
import numpy.typing as npt

__version__: str
DENOISE_DEFAULTS: dict[str, str]

_Path = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]
_Samples = npt.ArrayLike
_Float64Array = npt.NDArray[np.float64]

class EngineWarning(UserWarning):
    """A diagnostic line of the engine, such as a layer number clamped to the deepest level."""

def shrink_layers(
    x: _Samples,
    order: int = 8,
    layers: int = 1,
    parameter: float = 4.0,
    samples: int | None = None,
    *,
    axis: int = -1,
    workers: int = -1,
) -> _Float64Array:
    """Denoise signals by layer-wise hard thresholding, bit for bit as wshrink-cli does."""

class DenoiseInfo(TypedDict):
    levels: int
    sigma: _Float64Array
    threshold: _Float64Array
    choice: str | npt.NDArray[np.object_]
    noise: str | npt.NDArray[np.object_]

_Boundary = Literal["periodic", "symmetric"]
_Rule = Literal["auto", "universal", "sure", "bayes", "minimax", "block", "ebayes", "sure-let"]
_Thresholding = Literal["hard", "soft", "garrote"]

def denoise(
    x: _Samples,
    wavelet: str = ...,
    levels: int | None = None,
    boundary: _Boundary = ...,
    rule: _Rule = ...,
    thresholding: _Thresholding | None = None,
    noise: Literal["auto", "mad", "level-mad"] | float = "auto",
    shifts: Literal["all"] | int = "all",
    *,
    threshold: float | None = None,
    treat_levels: tuple[int, int] | None = None,
    level_thresholds: Sequence[float | None] = (),
    axis: int = -1,
    workers: int = -1,
    return_info: bool = False,
) -> _Float64Array | tuple[_Float64Array, DenoiseInfo]:
    """Blind wavelet denoising of every signal along axis, with the levels' figures on request."""

def wavedec(
    x: _Samples, wavelet: str, levels: int | None = None, *, axis: int = -1, workers: int = -1
) -> list[_Float64Array]:
    """Multilevel periodic decomposition: [cA_n, cD_n, ..., cD_1], as pywt.wavedec."""

def waverec(
    coeffs: Sequence[_Samples], wavelet: str, *, axis: int = -1, workers: int = -1
) -> _Float64Array:
    """Multilevel periodic reconstruction from wavedec's list, as pywt.waverec."""

def swt_levels(
    x: _Samples, wavelet: str, levels: int, start_level: int, *, workers: int = -1
) -> list[tuple[_Float64Array, _Float64Array]]:
    """Stationary levels start_level .. start_level + levels - 1 along the last axis, as pairs."""

def iswt_bands(
    approximation: _Samples, details: Sequence[_Samples], wavelet: str, *, workers: int = -1
) -> _Float64Array:
    """The inverse of swt along the last axis, details deepest first."""

def read_ascii(path: _Path, samples: int | None = None) -> _Float64Array:
    """Read the numbers of a text file (or the first `samples` of them, zeros after)."""

def dump_ascii(path: _Path, x: _Samples, append: bool = False) -> None:
    """Write a 1-D array as one "%e " number per CR LF line."""

def wavelet_names() -> list[str]:
    """Every wavelet name that denoise, wavedec and waverec take."""

def wavelet_filter(name: str) -> tuple[list[float], list[float]]:
    """The analysis filters (h, g) of a wavelet as the engine holds them."""
