"""Runs the blind denoiser's benchmarks and the same work in its peers (PyWavelets, scikit-image)
round after round, and prints the medians as the table of bench/README.md: one core for the
methods (ours and the peers pinned to the same core, in the same rounds), then the thread curve
of one 2^20 signal and of the 2^24 transform on all cores, with the goals of the speed issue."""

import argparse
import json
import os
import statistics
import subprocess
import time
import warnings

import numpy as np
import pywt
from skimage.restoration import cycle_spin, denoise_wavelet

N = 1 << 20
THREADS = (1, 2, 4, 8, 15)
DEFAULT = "denoise/stationary-sym6-symmetric/n:1048576/threads:{}/real_time"
DECIMATED = "denoise/decimated-sym8-periodic-5/n:1048576/threads:{}/real_time"
AUTO = "denoise/auto/n:1048576/threads:{}/real_time"
AUTO_TEXTURE = "denoise/auto-texture/n:1048576/threads:1/real_time"
TRANSFORM = ("forward+inverse/plain/order:8/n:16777216/levels:full/isa:{isa}/threads:{}/real_time")


def noisy(n, seed=7):
    rng = np.random.default_rng(seed)
    return np.sin(np.arange(n) * 1e-3) + rng.normal(0.0, 0.3, n)


def run_benchmark(binary, pattern, min_time, core=None):
    """Google Benchmark results by name: seconds per iteration (real time)."""
    command = [binary, f"--benchmark_filter={pattern}", "--benchmark_format=json",
               f"--benchmark_min_time={min_time}"]
    if core is not None:
        command = ["taskset", "-c", str(core)] + command
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    return {b["name"]: b["real_time"] * scale[b["time_unit"]]
            for b in json.loads(out)["benchmarks"]}


def timed(work, least=1.0):
    """Median seconds per call over at least three calls and `least` seconds."""
    work()
    times, start = [], time.perf_counter()
    while len(times) < 3 or time.perf_counter() - start < least:
        before = time.perf_counter()
        work()
        times.append(time.perf_counter() - before)
    return statistics.median(times)


def universal_hard(bands, finest, n):
    sigma = np.median(np.abs(finest)) / 0.6745
    t = sigma * np.sqrt(2 * np.log(n))
    return [pywt.threshold(d, t, mode="hard") for d in bands]


def pywt_stationary(x):
    """pywt.swt + universal hard + pywt.iswt: sym6, 12 levels, as our default method."""
    def work():
        coeffs = pywt.swt(x, "sym6", level=12, trim_approx=True, norm=True)
        # The finest band's shift-0 coefficients carry the noise estimate, as ours.
        details = universal_hard(coeffs[1:], coeffs[-1][::2] * np.sqrt(2), len(x))
        pywt.iswt([coeffs[0]] + details, "sym6", norm=True)
    return work


def pywt_decimated(x):
    """wavedec / universal hard threshold / waverec: sym8, periodization, 5 levels."""
    def work():
        coeffs = pywt.wavedec(x, "sym8", mode="periodization", level=5)
        details = universal_hard(coeffs[1:], coeffs[-1], len(x))
        pywt.waverec([coeffs[0]] + details, "sym8", mode="periodization")
    return work


def skimage_spun(x):
    """scikit-image's 16-shift cycle_spin of BayesShrink (sym8, soft), one worker."""
    def work():
        cycle_spin(x, denoise_wavelet, max_shifts=15, num_workers=1,
                   func_kw=dict(method="BayesShrink", mode="soft", wavelet="sym8",
                                rescale_sigma=True))
    return work


def one_core_round(build, core, min_time):
    ours = run_benchmark(f"{build}/bench/wshrink_denoise_bench",
                         "denoise/.*/threads:1/", min_time, core)
    os.sched_setaffinity(0, {core})
    try:
        x = noisy(N)
        peers = {"swt": timed(pywt_stationary(x)), "wavedec": timed(pywt_decimated(x)),
                 "cycle_spin": timed(skimage_spun(x), least=0.0)}
    finally:
        os.sched_setaffinity(0, range(os.cpu_count()))
    return {"default": ours[DEFAULT.format(1)], "decimated": ours[DECIMATED.format(1)],
            "auto": ours[AUTO.format(1)], "auto-texture": ours[AUTO_TEXTURE], **peers}


def threads_round(build, isa, min_time, cores, threads):
    counts = "|".join(str(t) for t in threads)
    ours = run_benchmark(f"{build}/bench/wshrink_denoise_bench", f"denoise/.*/threads:({counts})/",
                         min_time, cores)
    transform = run_benchmark(f"{build}/bench/wshrink_bench", f"threads:({counts})/", min_time,
                              cores)
    out = {}
    for t in threads:
        out[("default", t)] = ours[DEFAULT.format(t)]
        out[("decimated", t)] = ours[DECIMATED.format(t)]
        out[("auto", t)] = ours[AUTO.format(t)]
        out[("transform", t)] = transform[TRANSFORM.format(t, isa=isa)]
    return out


def best_isa(build):
    names = run_benchmark(f"{build}/bench/wshrink_bench", "threads:1/", 0.01)
    return next(iter(names)).split("/isa:")[1].split("/")[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--core", type=int, default=os.cpu_count() // 2,
                        help="the core that the one-core runs share")
    parser.add_argument("--min-time", type=float, default=0.5)
    parser.add_argument("--cores", help="the cores that the thread curve runs on (taskset's "
                        "list, as 7-10); the thread counts up to their number. Default: all")
    args = parser.parse_args()
    warnings.simplefilter("ignore")
    isa = best_isa(args.build)
    free = len(os.sched_getaffinity(0)) if args.cores is None else len(
        {c for part in args.cores.split(",") for c in range(
            int(part.split("-")[0]), int(part.split("-")[-1]) + 1)})
    threads = [t for t in THREADS if t <= free]
    one, many = [], []
    for r in range(args.rounds):
        one.append(one_core_round(args.build, args.core, args.min_time))
        many.append(threads_round(args.build, isa, args.min_time, args.cores, threads))
    med = {k: statistics.median(r[k] for r in one) for k in one[0]}
    thr = {k: statistics.median(r[k] for r in many) for k in many[0]}

    print(f"One core (core {args.core}), N = 2^20, median of {args.rounds} rounds:\n")
    print("| method | ours ms | peer ms | peer / ours | goal |")
    print("|---|---|---|---|---|")
    rows = [
        ("stationary default vs pywt.swt + universal hard + pywt.iswt (sym6, 12 levels)",
         "default", "swt", 5.0),
        ("stationary default vs scikit-image cycle_spin 16 shifts, BayesShrink",
         "default", "cycle_spin", 8.0),
        ("decimated universal (sym8, periodic, 5 levels) vs pywt wavedec/threshold/waverec",
         "decimated", "wavedec", 3.0),
        ("auto (the default: noise estimate, the candidates' risks on stretches, the chosen one: "
         "universal hard) vs scikit-image cycle_spin 16 shifts, BayesShrink", "auto",
         "cycle_spin", 4.0),
        ("auto on a texture (SURE-LET chosen) vs scikit-image cycle_spin 16 shifts, "
         "BayesShrink", "auto-texture", "cycle_spin", 4.0),
    ]
    goals = []
    for name, ours, peer, want in rows:
        ratio = med[peer] / med[ours]
        goals.append((name, ratio, want))
        print(f"| {name} | {med[ours] * 1e3:.1f} | {med[peer] * 1e3:.1f} | {ratio:.2f} | "
              f">= {want:.0f} |")

    print(f"\nThreads, {'cores ' + args.cores if args.cores else 'all cores'} free to run "
          f"(median of {args.rounds} rounds), speed-up over one thread:\n")
    print("| threads | default 2^20 ms | speed-up | decimated 2^20 ms | speed-up | "
          f"auto 2^20 ms | speed-up | transform 2^24 ({isa}) ms | speed-up |")
    print("|---|---|---|---|---|---|---|---|---|")
    for t in threads:
        cells = []
        for what in ("default", "decimated", "auto", "transform"):
            cells += [f"{thr[(what, t)] * 1e3:.1f}", f"{thr[(what, 1)] / thr[(what, t)]:.2f}"]
        print(f"| {t} | " + " | ".join(cells) + " |")
    for t in threads[1:]:
        used = min(t, 8)
        goals.append((f"one 2^20 signal on {t} threads", thr[("default", 1)] / thr[("default", t)],
                      0.6 * used))
        goals.append((f"auto on {t} threads vs scikit-image's one-core cycle_spin",
                      med["cycle_spin"] / thr[("auto", t)], 4.0))
        goals.append((f"transform 2^24 on {t} threads", thr[("transform", 1)] / thr[("transform", t)],
                      0.5 * used))
    print()
    for name, got, want in goals:
        print(f"- {name}: {got:.2f} (goal {want:.1f}) {'met' if got >= want else 'NOT met'}")


if __name__ == "__main__":
    main()
