"""wshrink.denoise over dask arrays of signals, on any dask scheduler (a distributed cluster too).

    import wshrink.dask
    estimate, sigma = wshrink.dask.denoise(signals, return_sigma=True, rule="sure")
    signals = wshrink.dask.read_signals("signals.zarr")       # or an HDF5 file and a dataset

A task denoises a block of whole signals in one call; a signal split between chunks is joined
first (the array is rechunked along the signal axis only). Every block's result is what one
process computes for it, bit for bit. read_signals makes an array whose tasks open the file on
the worker and read their own rows, so that the signals never pass through the client.
dask itself is imported here, not by wshrink.
"""

from __future__ import annotations

import os
from typing import Any

import dask
import dask.array as da
import numpy as np

import wshrink


def _denoise_block(block: np.ndarray, options: dict[str, Any], with_sigma: bool) -> np.ndarray:
    """One task: every signal (last axis) of a block, on the task's one thread (the scheduler
    spreads the tasks). With the noise deviation, it is stacked after the estimate, as one array
    is what a dask block can be."""
    if not with_sigma:
        return wshrink.denoise(block, **options, workers=1)
    estimate, info = wshrink.denoise(block, **options, workers=1, return_info=True)
    return np.concatenate([estimate, info["sigma"][..., :1].astype(estimate.dtype)], axis=-1)


def denoise(signals: da.Array, *, axis: int = -1, return_sigma: bool = False,
            **options: Any) -> Any:
    """wshrink.denoise(signals, axis=axis, **options) of a dask array, lazily, in its chunks.

    return_sigma: also return each signal's noise deviation (the finest level's, the one that
        noise='auto' and 'mad' use for every level), a dask array of the shape of signals without axis.
        (wshrink.denoise's return_info gives a tuple, which dask's map_blocks cannot join.)
    options: wshrink.denoise's, except workers and return_info.

    Returns a dask array of the estimates (of signals' shape and float type), or
    (estimates, sigma). Raises what wshrink.denoise raises when the blocks are computed.
    """
    for taken in ("workers", "return_info"):
        if taken in options:
            raise TypeError(f"wshrink.dask.denoise sets {taken} itself")
    moved = da.moveaxis(signals, axis, -1)
    if moved.numblocks[-1] != 1:
        moved = moved.rechunk({moved.ndim - 1: -1})  # a signal must not be split between tasks
    dtype = np.float32 if moved.dtype == np.float32 else np.float64
    n = moved.shape[-1]
    stacked = moved.map_blocks(_denoise_block, options, return_sigma, dtype=dtype,
                               chunks=moved.chunks[:-1] + ((n + return_sigma,),),
                               meta=np.empty((0,) * moved.ndim, dtype=dtype))
    estimate = da.moveaxis(stacked[..., :n], -1, axis)
    if not return_sigma:
        return estimate
    return estimate, stacked[..., n].astype(np.float64)


def _open(path: str, name: str | None):
    """The array of signals stored at path: a zarr store (a folder, or name within one) or a
    dataset of an HDF5 file, with the file object that must stay open while it is read."""
    if os.path.isdir(path):
        import zarr  # type: ignore[import]

        group = zarr.open(path, mode="r")
        return (group if name is None else group[name]), None
    import h5py  # type: ignore[import]

    if name is None:
        raise ValueError(f"{path}: an HDF5 file needs the name of its dataset")
    file = h5py.File(path, "r")
    return file[name], file


def _read_rows(path: str, name: str | None, start: int, stop: int) -> np.ndarray:
    array, file = _open(path, name)
    try:
        return np.asarray(array[start:stop])
    finally:
        if file is not None:
            file.close()


def read_signals(path: str | os.PathLike[str], name: str | None = None,
                 rows_per_chunk: int | None = None) -> da.Array:
    """A dask array of the signals stored at path, one per row, read by the tasks themselves.

    path: a zarr store (a folder; name a member array, or none for the store's own array) or an
        HDF5 file (name its dataset). zarr and h5py are imported only for the format used.
    rows_per_chunk: signals per task; default the stored chunking along the first axis.

    The shape and dtype are read here; the samples on whichever worker computes a block.
    Raises OSError or KeyError for a missing file or member, ValueError for an HDF5 file without
    a name.
    """
    path = os.fspath(path)
    array, file = _open(path, name)
    try:
        shape, dtype = array.shape, array.dtype
        stored = array.chunks[0] if getattr(array, "chunks", None) else shape[0]
    finally:
        if file is not None:
            file.close()
    rows = max(1, int(rows_per_chunk or stored))
    blocks = [da.from_delayed(dask.delayed(_read_rows)(path, name, start,
                                                       min(start + rows, shape[0])),
                              shape=(min(start + rows, shape[0]) - start,) + tuple(shape[1:]),
                              dtype=dtype)
              for start in range(0, shape[0], rows)]
    return da.concatenate(blocks, axis=0)
