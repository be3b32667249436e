"""PyWavelets' 'symmetric' mode of wavedec and waverec, for signals along the last axis.

A level extends its input of N samples by L - 1 mirrored samples at each end, half-sample
symmetric (x[1], x[0] | x[0], x[1], ... x[N-1] | x[N-1], x[N-2]), and keeps the windows
starting at the odd positions 1, 3, ... of the extension:

    a[i] = sum_k h[k] e[2i + 1 + k],   d[i] = sum_k g[k] e[2i + 1 + k],   i < (N + L - 1) / 2,

h and g the engine's analysis filters (WaveletFilter). A level's inverse upsamples a and d,
convolves them with h and g and keeps the 2 len(a) - L + 2 samples from index L - 2 on. The
bands are redundant (longer than half the signal): this is PyWavelets' transform, not the
engine's, computed here in the input's own float type with numpy, tap by tap in index order.
"""

from __future__ import annotations

import warnings

import numpy as np


def max_level(n: int, taps: int) -> int:
    """PyWavelets' dwt_max_level: the largest J with (taps - 1) * 2^J <= n."""
    return 0 if n < taps - 1 else int(np.floor(np.log2(n / (taps - 1))))


def _level(x: np.ndarray, low: np.ndarray, high: np.ndarray) -> tuple[np.ndarray, np.ndarray]:
    taps, n = len(low), x.shape[-1]
    half = (n + taps - 1) // 2
    pad = [(0, 0)] * (x.ndim - 1) + [(taps - 1, taps - 1)]
    extended = np.pad(x, pad, mode="symmetric")
    a = np.zeros(x.shape[:-1] + (half,), dtype=x.dtype)
    d = np.zeros_like(a)
    for k in range(taps):
        window = extended[..., 1 + k:1 + k + 2 * half:2]
        a += low[k] * window
        d += high[k] * window
    return a, d


def _inverse_level(a: np.ndarray, d: np.ndarray, low: np.ndarray,
                   high: np.ndarray) -> np.ndarray:
    taps, m = len(low), a.shape[-1]
    full = np.zeros(a.shape[:-1] + (2 * m + taps - 1,), dtype=np.result_type(a, d))
    for k in range(taps):
        full[..., k:k + 2 * m:2] += low[k] * a + high[k] * d
    return full[..., taps - 2:taps - 2 + 2 * m - taps + 2]


def wavedec(x: np.ndarray, low: np.ndarray, high: np.ndarray, level: int | None) -> list:
    """[cA_level, cD_level, ..., cD_1] of x (signals along the last axis)."""
    usual = max_level(x.shape[-1], len(low))
    if level is None:
        level = usual
    if level < 0:
        raise ValueError(f"levels must be 0 or more, not {level}")
    if level > usual:
        warnings.warn(f"Level value of {level} is too high: all coefficients will experience "
                      "boundary effects.", UserWarning, stacklevel=3)
    low, high = (np.asarray(f, dtype=x.dtype) for f in (low, high))
    details = []
    a = x
    for _ in range(level):
        a, d = _level(a, low, high)
        details.append(d)
    return [a] + details[::-1]


def waverec(bands: list, low: np.ndarray, high: np.ndarray) -> np.ndarray:
    """The signal that wavedec's bands (along the last axis) come from."""
    a = bands[0]
    low, high = (np.asarray(f, dtype=a.dtype) for f in (low, high))
    for d in bands[1:]:
        if a.shape[-1] == d.shape[-1] + 1:
            a = a[..., :-1]
        if a.shape != d.shape:
            raise ValueError(f"coeffs: an approximation of shape {a.shape} beside a detail band "
                             f"of shape {d.shape}")
        a = _inverse_level(a, d, low, high)
    return a
