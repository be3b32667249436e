#!/usr/bin/python3
"""The Python module against PyWavelets, in one run: wall time per call, call overhead included.

    PYTHONPATH=build/release/python/site /usr/bin/python3 bench/python_speed.py \
        [--rounds R] [--signals S]

For N = 2^10 and 2^20 samples of noise it times pywt.wavedec + pywt.waverec (sym8,
mode='periodization', pywt's default depth), wshrink.wavedec + wshrink.waverec with the same
arguments, wshrink.shrink_layers (order 8, as many layers as that depth) and the same shrinkage
written with PyWavelets and numpy. Each figure is the median over rounds of the mean of a batch of
calls sized to take about 0.2 s, the programs interleaved within each round; each ratio is a peer's
time over this program's: the transform alone, and the shrinkage with PyWavelets and numpy.

Then wshrink.denoise (its defaults) of S signals of 10^4 samples along axis -1, with one thread
and with every core: the speed-up and its share of the core count; and wshrink.wavedec +
waverec of one signal of 2^22 samples on 1, 2, 4, 8 threads and every core, whose levels the
threads share out.
"""

import argparse
import os
import statistics
import time

import numpy as np
import pywt
import wshrink

from pywt_shrinkage import pywt_shrink


def batch_time(call, seconds=0.2):
    """Mean seconds per call over a batch that lasts about `seconds`."""
    call()
    count = 1
    while True:
        start = time.perf_counter()
        for _ in range(count):
            call()
        elapsed = time.perf_counter() - start
        if elapsed >= seconds:
            return elapsed / count
        count = max(count * 2, int(count * seconds / max(elapsed, 1e-9)))


def programs(x, levels):
    return {
        "pywt wavedec+waverec": lambda: pywt.waverec(
            pywt.wavedec(x, "sym8", mode="periodization", level=levels), "sym8",
            mode="periodization"),
        # One thread, as PyWavelets runs: the curve below gives the threads.
        "wshrink wavedec+waverec": lambda: wshrink.waverec(
            wshrink.wavedec(x, "sym8", levels, workers=1), "sym8", workers=1),
        "pywt+numpy shrinkage": pywt_shrink(x, 4.0, levels),
        "wshrink shrink_layers": lambda: wshrink.shrink_layers(x, 8, levels, 4.0),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--signals", type=int, default=2000)
    args = parser.parse_args()
    rng = np.random.default_rng(7)
    print("| N | levels | program | time per call | ns per sample | pywt wavedec+waverec / this "
          "| pywt+numpy shrinkage / this |")
    print("|---|---|---|---|---|---|---|")
    for exponent in (10, 20):
        n = 1 << exponent
        x = rng.standard_normal(n)
        levels = pywt.dwt_max_level(n, pywt.Wavelet("sym8").dec_len)
        calls = programs(x, levels)
        times = {name: [] for name in calls}
        for _ in range(args.rounds):
            for name, call in calls.items():
                times[name].append(batch_time(call))
        median = {name: statistics.median(t) for name, t in times.items()}
        transform, shrinkage = median["pywt wavedec+waverec"], median["pywt+numpy shrinkage"]
        for name, t in median.items():
            unit = "us" if t < 1e-3 else "ms"
            shown = t * (1e6 if unit == "us" else 1e3)
            print(f"| 2^{exponent} | {levels} | {name} | {shown:.2f} {unit} | {t / n * 1e9:.2f} "
                  f"| {transform / t:.2f} | {shrinkage / t:.2f} |")
    denoise_scaling(rng, args.signals, args.rounds)
    transform_scaling(rng, args.rounds)


def denoise_scaling(rng, count, rounds):
    signals = rng.standard_normal((count, 10000))
    cores = len(os.sched_getaffinity(0))
    times = {1: [], -1: []}
    for _ in range(max(1, rounds // 2)):
        for workers in times:
            start = time.perf_counter()
            wshrink.denoise(signals, workers=workers)
            times[workers].append(time.perf_counter() - start)
    one, every = (statistics.median(times[w]) for w in (1, -1))
    print()
    print(f"denoise, {count} signals of 10^4 samples: one thread {one:.2f} s, {cores} threads "
          f"{every:.2f} s: {one / every:.2f} times the one-thread rate, "
          f"{one / every / cores:.2f} x cores")


def transform_scaling(rng, rounds):
    x = rng.standard_normal(1 << 22)
    cores = len(os.sched_getaffinity(0))
    counts = sorted({w for w in (1, 2, 4, 8) if w <= cores} | {cores})
    times = {w: [] for w in counts}
    for _ in range(rounds):
        for workers in counts:
            times[workers].append(batch_time(lambda: wshrink.waverec(
                wshrink.wavedec(x, "sym8", workers=workers), "sym8", workers=workers)))
    one = statistics.median(times[1])
    print()
    print("| threads | wavedec+waverec, one signal of 2^22, sym8 | speed-up | x threads |")
    print("|---|---|---|---|")
    for workers in counts:
        t = statistics.median(times[workers])
        print(f"| {workers} | {t * 1e3:.2f} ms | {one / t:.2f} | {one / t / workers:.2f} |")


if __name__ == "__main__":
    main()
