#!/usr/bin/python3
"""Denoise many signals on a Dask cluster with wshrink.denoise.

    PYTHONPATH=build/release/python/site /usr/bin/python3 python/examples/dask_denoise.py
    /usr/bin/python3 python/examples/dask_denoise.py --scheduler tcp://scheduler-host:8786

The signals are one dask array of shape (count, length), chunked along the signal axis only:
each task denoises a block of whole signals in one call, and every block's result is what one
process computes for it, bit for bit. Without --scheduler the example starts a LocalCluster of
worker processes on this machine; with it, it runs on that cluster, whose workers must be able to
import wshrink (install the module there, or put its folder on their PYTHONPATH). A program that
imports this file as a module ships it to the workers with client.upload_file(path).
"""

import argparse
import time

import dask.array as da
import numpy as np
from dask.distributed import Client, LocalCluster

import wshrink


def denoise_block(block, options):
    """One task: every row of a block of whole signals, on the task's one thread (the cluster
    spreads the tasks). The compiled function cannot be pickled; this one is, by reference to
    this module or, in a script, by value."""
    return wshrink.denoise(block, **options, workers=1)


def denoise(signals, **options):
    """wshrink.denoise(row, **options) of every row of a 2-D dask array, in the same chunks."""
    if signals.numblocks[1] != 1:
        signals = signals.rechunk({1: -1})  # a signal must not be split between tasks
    return signals.map_blocks(denoise_block, options, dtype=np.float64,
                              meta=np.empty((0, 0), dtype=np.float64))


def noisy_doppler(count, length, seed=0):
    """count Doppler signals of length samples with white noise of 10 dB SNR, one per row."""
    t = (np.arange(length) + 0.5) / length
    clean = np.sqrt(t * (1 - t)) * np.sin(2.1 * np.pi / (t + 0.05))
    noise = np.random.default_rng(seed).standard_normal((count, length))
    return clean + noise * clean.std() / np.sqrt(10)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scheduler", help="address of a running scheduler, tcp://host:port")
    parser.add_argument("--workers", type=int, default=4, help="local worker processes")
    parser.add_argument("--signals", type=int, default=10000)
    parser.add_argument("--length", type=int, default=4096)
    parser.add_argument("--chunk", type=int, default=500, help="signals per task")
    parser.add_argument("--rule", default="universal")
    args = parser.parse_args()

    cluster = None
    if args.scheduler:
        client = Client(args.scheduler)
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
    try:
        signals = noisy_doppler(args.signals, args.length)
        blocks = da.from_array(signals, chunks=(args.chunk, -1))
        start = time.perf_counter()
        result = denoise(blocks, rule=args.rule).compute()
        spread = time.perf_counter() - start
        start = time.perf_counter()
        alone = wshrink.denoise(signals, rule=args.rule, workers=1)
        single = time.perf_counter() - start
        print(f"{args.signals} signals of {args.length} samples on "
              f"{len(client.scheduler_info()['workers'])} workers: {spread:.2f} s "
              f"(one thread: {single:.2f} s), "
              f"{'identical' if np.array_equal(result, alone) else 'DIFFERENT'} results")
    finally:
        client.close()
        if cluster:
            cluster.close()


if __name__ == "__main__":
    main()
