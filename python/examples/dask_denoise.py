#!/usr/bin/python3
"""Denoise many signals stored in a zarr store or an HDF5 file on a Dask cluster.

    PYTHONPATH=build/release/python/site /usr/bin/python3 python/examples/dask_denoise.py
    /usr/bin/python3 python/examples/dask_denoise.py --scheduler tcp://scheduler-host:8786

The example writes noisy Doppler signals, one per row, into a store (zarr, or HDF5 with --hdf5)
in a scratch folder, then denoises them with wshrink.dask: each task reads its own rows on the
worker that runs it and denoises them in one call; the estimates come back with each signal's
noise deviation. Without --scheduler it starts a LocalCluster of worker processes on this
machine; with one, that cluster's workers must be able to import wshrink and read the folder.
"""

import argparse
import tempfile
import time

import numpy as np
from dask.distributed import Client, LocalCluster

import wshrink
import wshrink.dask


def noisy_doppler(count, length, seed=0, dtype=np.float64):
    """count Doppler signals of length samples with white noise of 10 dB SNR, one per row."""
    t = (np.arange(length) + 0.5) / length
    clean = np.sqrt(t * (1 - t)) * np.sin(2.1 * np.pi / (t + 0.05))
    noise = np.random.default_rng(seed).standard_normal((count, length))
    return (clean + noise * clean.std() / np.sqrt(10)).astype(dtype)


def store(signals, folder, hdf5, rows_per_chunk):
    """Writes the signals; returns (path, name) as wshrink.dask.read_signals takes them."""
    if hdf5:
        import h5py
        path = f"{folder}/signals.h5"
        with h5py.File(path, "w") as file:
            file.create_dataset("signals", data=signals, chunks=(rows_per_chunk, signals.shape[1]))
        return path, "signals"
    import zarr
    path = f"{folder}/signals.zarr"
    zarr.save_array(path, signals, chunks=(rows_per_chunk, signals.shape[1]))
    return path, None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scheduler", help="address of a running scheduler, tcp://host:port")
    parser.add_argument("--workers", type=int, default=4, help="local worker processes")
    parser.add_argument("--signals", type=int, default=10000)
    parser.add_argument("--length", type=int, default=4096)
    parser.add_argument("--chunk", type=int, default=500, help="signals per task")
    parser.add_argument("--rule", default="universal")
    parser.add_argument("--hdf5", action="store_true", help="an HDF5 file instead of zarr")
    args = parser.parse_args()

    if args.scheduler:
        cluster, client = None, Client(args.scheduler)
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
    try:
        with tempfile.TemporaryDirectory() as folder:
            signals = noisy_doppler(args.signals, args.length, dtype=np.float32)
            path, name = store(signals, folder, args.hdf5, args.chunk)
            start = time.perf_counter()
            stored = wshrink.dask.read_signals(path, name)
            estimate, sigma = client.compute(
                wshrink.dask.denoise(stored, rule=args.rule, return_sigma=True), sync=True)
            spread = time.perf_counter() - start
        alone = wshrink.denoise(signals, rule=args.rule, workers=1)
        same = np.array_equal(estimate, alone)
        print(f"{args.signals} signals of {args.length} samples on "
              f"{len(client.scheduler_info()['workers'])} workers: {spread:.2f} s, "
              f"noise deviation {np.median(sigma):.4f} (median), "
              f"{'identical' if same else 'DIFFERENT'} results")
    finally:
        client.close()
        if cluster:
            cluster.close()


if __name__ == "__main__":
    main()
