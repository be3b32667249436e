"""Runs wshrink's benchmarks and the same work in its peers, round after round, and prints the
medians as a table with the ratio peer / ours and the goals of the speed issue. Ours runs with
every instruction set the processor has (avx512, avx2, baseline), each in the same rounds."""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
import warnings

import numpy as np
import pywt

from pywt_shrinkage import pywt_shrink

SIZES = [1 << 10, 1 << 14, 1 << 17, 1 << 20, 1 << 22, 1 << 24]
ISAS = ("avx512", "avx2", "baseline")  # widest first: the first one present is the best
# Forward + inverse: (N, instruction set or "best", peer or "both", least ratio).
TRANSFORM_GOALS = [
    (1 << 20, "best", "both", 5.0),
    (1 << 24, "best", "both", 4.0),
    (1 << 10, "best", "gsl", 5.0),
    (1 << 10, "avx2", "both", 3.5),
    (1 << 20, "avx2", "both", 3.5),
    (1 << 24, "avx2", "both", 3.5),
]
SHRINK_GOALS = [("best", 3.0)]
TAPS = 16
NUMBERS = 10_000_000
MB = 1e6


def max_levels(n, taps=TAPS):
    levels = 0
    while n >= taps:
        levels += 1
        n >>= 1
    return levels


def noisy(n, seed):
    rng = np.random.default_rng(seed)
    return np.sin(np.arange(n) * 1e-3) + rng.normal(0.0, 0.3, n)


def run_benchmark(binary, pattern, min_time):
    """Google Benchmark results by name: seconds per iteration (real time) and counters."""
    out = subprocess.run(
        [binary, f"--benchmark_filter={pattern}", "--benchmark_format=json",
         f"--benchmark_min_time={min_time}"],
        check=True, capture_output=True, text=True).stdout
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    return {b["name"]: dict(b, seconds=b["real_time"] * scale[b["time_unit"]])
            for b in json.loads(out)["benchmarks"]}


def timed(work, least=0.3):
    """Median seconds per call over at least three calls and `least` seconds."""
    work()  # warm up
    times, start = [], time.perf_counter()
    while len(times) < 3 or time.perf_counter() - start < least:
        before = time.perf_counter()
        work()
        times.append(time.perf_counter() - before)
    return statistics.median(times)


def pywt_forward_inverse(x):
    level = max_levels(len(x))

    def work():
        coeffs = pywt.wavedec(x, "sym8", mode="periodization", level=level)
        pywt.waverec(coeffs, "sym8", mode="periodization")
    return work


def one_round(build, scratch, min_time):
    ours = run_benchmark(
        f"{build}/bench/wshrink_bench",
        r"^(forward\+inverse/plain/order:8/n:(" + "|".join(map(str, SIZES)) +
        r")/levels:full/|shrinkLayers/|ReadASCII|DumpASCII)", min_time)
    peers = run_benchmark(f"{build}/bench/wshrink_peer_bench", "gsl|fprintf", min_time)
    r = {}
    for n in SIZES:
        for isa in ISAS:
            name = f"forward+inverse/plain/order:8/n:{n}/levels:full/isa:{isa}"
            if name in ours:
                r[("ours", isa, n)] = ours[name]["seconds"]
        r[("gsl", n)] = peers[f"gsl/forward+inverse/daubechies16/{n}"]["seconds"]
        r[("pywt", n)] = timed(pywt_forward_inverse(noisy(n, 1)), 0.2)
    for isa in ISAS:
        name = f"shrinkLayers/order:8/n:1048576/layers:6/isa:{isa}"
        if name in ours:
            r[("shrink", isa)] = ours[name]["seconds"]
    r["pywt shrink"] = timed(pywt_shrink(noisy(1 << 20, 2)))
    numbers = os.path.join(scratch, "wshrink-bench-numbers.txt")
    r["read bytes"] = os.path.getsize(numbers)
    r["ReadASCII"] = ours[f"ReadASCII/numbers:{NUMBERS}"]["seconds"]
    r["loadtxt"] = timed(lambda: np.loadtxt(numbers), 0.0)
    r["DumpASCII"] = ours[f"DumpASCII/numbers:{NUMBERS}"]["seconds"]
    r["dump MB/s"] = ours[f"DumpASCII/numbers:{NUMBERS}"]["bytes_per_second"] / MB
    r["fprintf"] = peers[f"fprintf/numbers:{NUMBERS}"]["seconds"]
    r["fprintf MB/s"] = peers[f"fprintf/numbers:{NUMBERS}"]["bytes_per_second"] / MB
    return r


def machine():
    info = {}
    for line in subprocess.run(["lscpu"], capture_output=True, text=True).stdout.splitlines():
        key, _, value = line.partition(":")
        info[key.strip()] = value.strip()
    flags = info.get("Flags", "").split()
    return (f"{info.get('Model name', '?')}, {info.get('CPU(s)', '?')} cores, "
            f"AVX2 {'yes' if 'avx2' in flags else 'no'}, "
            f"AVX-512 {'yes' if 'avx512f' in flags else 'no'}, FMA {'yes' if 'fma' in flags else 'no'}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--min-time", default="0.2")
    args = parser.parse_args()
    warnings.simplefilter("ignore")  # PyWavelets warns that deep levels see boundary effects
    scratch = tempfile.mkdtemp(prefix="wshrink-bench-")
    os.environ["WSHRINK_BENCH_DIR"] = scratch

    rounds = []
    for i in range(args.rounds):
        print(f"round {i + 1} of {args.rounds} ...", file=sys.stderr)
        rounds.append(one_round(args.build, scratch, args.min_time))
    med = {k: statistics.median(r[k] for r in rounds) for k in rounds[0]}
    memory = run_benchmark(f"{args.build}/bench/wshrink_memory_bench", ".", "0")
    for name in os.listdir(scratch):
        os.remove(os.path.join(scratch, name))
    os.rmdir(scratch)

    isas = [isa for isa in ISAS if ("ours", isa, SIZES[0]) in med]
    best = isas[0]
    goals = []
    print(f"Machine: {machine()}; medians of {args.rounds} interleaved rounds; best instruction "
          f"set: {best}.\n")
    print("Forward + inverse, plain, full depth, 16 taps (ours: order 8; GSL: daubechies 16, "
          "which always goes down to 2 coefficients), ns per sample; ratio = peer / ours.\n")
    head = "| N | levels | " + " | ".join(f"ours {isa}" for isa in isas) + \
        " | PyWavelets | GSL | " + " | ".join(
            f"PyWavelets / {isa} | GSL / {isa}" for isa in isas) + " |"
    print(head)
    print("|" + "---|" * (head.count("|") - 1))
    for n in SIZES:
        ns = {k: med[k] * 1e9 / n for k in [("pywt", n), ("gsl", n)] +
              [("ours", isa, n) for isa in isas]}
        cells = [f"2^{n.bit_length() - 1}", str(max_levels(n))]
        cells += [f"{ns[('ours', isa, n)]:.2f}" for isa in isas]
        cells += [f"{ns[('pywt', n)]:.2f}", f"{ns[('gsl', n)]:.2f}"]
        for isa in isas:
            for peer in ("pywt", "gsl"):
                cells.append(f"{ns[(peer, n)] / ns[('ours', isa, n)]:.2f}")
        print("| " + " | ".join(cells) + " |")
        for goal_n, goal_isa, goal_peer, want in TRANSFORM_GOALS:
            isa = best if goal_isa == "best" else goal_isa
            if goal_n != n or isa not in isas:
                continue
            for peer, label in (("pywt", "PyWavelets"), ("gsl", "GSL")):
                if goal_peer in ("both", peer):
                    got = ns[(peer, n)] / ns[("ours", isa, n)]
                    goals.append((f"forward+inverse N=2^{n.bit_length() - 1} {goal_isa} ({isa}) "
                                  f"vs {label}", got, want))

    read_mb = med["read bytes"] / MB
    print("\nText I/O, 10 million numbers (the file DumpASCII writes, CR LF lines); "
          "ratio = peer time / our time.\n")
    print("| work | ours | peer | ratio |")
    print("|---|---|---|---|")
    print(f"| read | ReadASCII {read_mb / med['ReadASCII']:.0f} MB/s | numpy.loadtxt "
          f"{read_mb / med['loadtxt']:.0f} MB/s | {med['loadtxt'] / med['ReadASCII']:.2f} |")
    print(f"| write | DumpASCII {med['dump MB/s']:.0f} MB/s | fprintf(\"%e \\n\") "
          f"{med['fprintf MB/s']:.0f} MB/s | {med['fprintf'] / med['DumpASCII']:.2f} |")
    goals.append(("ReadASCII vs numpy.loadtxt", med["loadtxt"] / med["ReadASCII"], 2.5))
    goals.append(("DumpASCII vs fprintf", med["fprintf"] / med["DumpASCII"], 2.5))

    print("\nshrinkLayers end to end, N = 2^20, order 8, 6 layers, parameter 4; "
          "peer: the same algorithm with PyWavelets and numpy.\n")
    print("| ours | ms | PyWavelets + numpy ms | ratio |")
    print("|---|---|---|---|")
    for isa in isas:
        ratio = med["pywt shrink"] / med[("shrink", isa)]
        print(f"| {isa} | {med[('shrink', isa)] * 1e3:.1f} | {med['pywt shrink'] * 1e3:.1f} "
              f"| {ratio:.2f} |")
    for goal_isa, want in SHRINK_GOALS:
        isa = best if goal_isa == "best" else goal_isa
        goals.append((f"shrinkLayers {goal_isa} ({isa}) vs PyWavelets + numpy",
                      med["pywt shrink"] / med[("shrink", isa)], want))

    print("\nPeak memory of one shrinkage beyond its source and result series "
          "(order 8, 6 layers):\n")
    print("| N | input bytes | peak extra bytes | extra / input | beyond one input |")
    print("|---|---|---|---|---|")
    for name, b in sorted(memory.items(), key=lambda kv: kv[1]["input_bytes"]):
        extra, size = b["peak_extra_bytes"], b["input_bytes"]
        n = int(size) // 8
        print(f"| {n} | {size:.0f} | {extra:.0f} | {extra / size:.4f} | {extra - size:.0f} |")
        # The work series is the input's size; a node at level 0 is that size again; 1 MiB of
        # constant allowance.
        allowed = 2 * size + (1 << 20)
        goals.append((f"peak memory N={n}: {extra:.0f} bytes, at most {allowed:.0f}",
                      allowed / extra, 1.0))

    print("\nGoals:\n")
    for name, got, want in goals:
        status = "met" if got >= want else f"MISSED by {100 * (1 - got / want):.0f} %"
        print(f"- {name}: {got:.2f} (goal {want:.1f}) {status}" if want != 1.0 else
              f"- {name}: {status}")


if __name__ == "__main__":
    main()
