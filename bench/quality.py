#!/usr/bin/python3
"""Quality benchmark of the blind denoiser: SNR of wshrink's methods and of the peers, and timing.

Run through bench/quality, which builds wshrink-cli and the timing tool first:
    bench/quality [--seeds N] [--jobs N] [--sweep] [--no-timing | --timing-only]

Every case is a clean test signal f of length N, white Gaussian noise scaled to an input SNR
(5, 10 or 20 dB) and a seed; every method sees only the noisy signal y. SNR = 10 log10(sum f^2 /
sum (f - estimate)^2), the formula wshrink-cli -c prints. wshrink runs as users run it, through
wshrink-cli; PyWavelets and scikit-image run in this process, wavethresh and waveslim in one
Rscript process. wavethresh takes power-of-two lengths only: its columns are empty for N = 1000
and 10000, and averages against it are taken over the cases it has.

Printed: the mean SNR of every column per signal and over the suite, the goals for the default
--denoise against the best blind peer column (the peer method with the best mean over the cases
it covers), and the timing table at N = 2^20. --sweep adds wshrink's other settings (every rule,
transform and boundary) to the table, the evidence behind the default.
"""

import argparse
import concurrent.futures
import os
import subprocess
import sys
import tempfile
import time

import numpy as np
import pywt
import skimage
from skimage.restoration import cycle_spin, denoise_wavelet

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
LENGTHS = (1000, 2048, 4096, 10000)
INPUT_SNRS = (5, 10, 20)
TIMING_LENGTH = 2**20


# --- Test signals on t = i / N ------------------------------------------------------------------

BLOCK_POS = np.array([.1, .13, .15, .23, .25, .40, .44, .65, .76, .78, .81])
BLOCK_HGT = np.array([4, -5, 3, -4, 5, -4.2, 2.1, 4.3, -3.1, 2.1, -4.2])
BUMP_HGT = np.array([4, 5, 3, 4, 5, 4.2, 2.1, 4.3, 3.1, 5.1, 4.2])
BUMP_WTH = np.array([.005, .005, .006, .01, .01, .03, .01, .01, .005, .008, .005])


def blocks(t):
    return ((1 + np.sign(t[:, None] - BLOCK_POS)) / 2 * BLOCK_HGT).sum(axis=1)


def bumps(t):
    return (BUMP_HGT * (1 + np.abs((t[:, None] - BLOCK_POS) / BUMP_WTH)) ** -4).sum(axis=1)


def heavisine(t):
    return 4 * np.sin(4 * np.pi * t) - np.sign(t - .3) - np.sign(.72 - t)


def doppler(t):
    return np.sqrt(t * (1 - t)) * np.sin(2 * np.pi * 1.05 / (t + .05))


def piecewise_polynomial(t):
    """Nason and Silverman's piecewise polynomial."""
    return np.where(t < .5, 4 * t**2 * (3 - 4 * t),
                    np.where(t < .75, 4 / 3 * t * (4 * t**2 - 10 * t + 7) - 1.5,
                             16 / 3 * t * (t - 1) ** 2))


def ramp(t):
    return t - (t >= .37)


def cusp(t):
    return np.sqrt(np.abs(t - .37))


def linear_chirp(t):
    return np.sin(2 * np.pi * (8 * t + 60 * t**2))


def quadratic_chirp(t):
    return np.sin(2 * np.pi * 40 * t**3)


def mishmash(t):
    return quadratic_chirp(t) + linear_chirp(t) + np.sin(2 * np.pi * 30 * t)


def piecewise_smooth(t):
    """A smooth wave with jumps: sines of two frequencies, a step and a kink."""
    return (np.sin(6 * np.pi * t) + .5 * np.sin(22 * np.pi * t) + 2 * (t > .6)
            - 3 * np.abs(t - .3) * (t < .3))


SIGNALS = {
    "Blocks": blocks, "Bumps": bumps, "HeaviSine": heavisine, "Doppler": doppler,
    "PiecePoly": piecewise_polynomial, "Ramp": ramp, "Cusp": cusp, "LinChirp": linear_chirp,
    "QuadChirp": quadratic_chirp, "MishMash": mishmash, "PieceSmooth": piecewise_smooth,
}


def make_case(name, n, snr, seed):
    t = np.arange(n) / n
    clean = SIGNALS[name](t)
    rng = np.random.default_rng([seed, n, snr, sorted(SIGNALS).index(name)])
    sigma = np.sqrt(np.mean(clean**2)) / 10 ** (snr / 20)
    return clean, clean + sigma * rng.standard_normal(n)


def snr_db(clean, estimate):
    return 10 * np.log10(np.sum(clean**2) / np.sum((clean - estimate) ** 2))


# --- Peers ---------------------------------------------------------------------------------------

def pywt_visu(y, level, mode, wavelet="sym8"):
    coeffs = pywt.wavedec(y, wavelet, mode="periodization", level=level)
    sigma = np.median(np.abs(coeffs[-1])) / 0.6745
    t = sigma * np.sqrt(2 * np.log(len(y)))
    coeffs[1:] = [pywt.threshold(c, t, mode=mode) for c in coeffs[1:]]
    return pywt.waverec(coeffs, wavelet, mode="periodization")[:len(y)]


def spun(denoiser, y, shifts=16):
    total = np.zeros_like(y)
    for s in range(shifts):
        total += np.roll(denoiser(np.roll(y, -s)), s)
    return total / shifts


def skimage_wavelet(y, method):
    return denoise_wavelet(y, method=method, mode="soft", wavelet="sym8", rescale_sigma=True)


def skimage_spun(y, method):
    return cycle_spin(y, denoise_wavelet, max_shifts=15, num_workers=1,
                      func_kw=dict(method=method, mode="soft", wavelet="sym8",
                                   rescale_sigma=True))


PYTHON_PEERS = {}
for _level in (4, 5, 6):
    for _mode in ("hard", "soft"):
        PYTHON_PEERS[f"pywt {_mode} L{_level}"] = (
            lambda y, l=_level, m=_mode: pywt_visu(y, l, m))
        PYTHON_PEERS[f"pywt {_mode} L{_level} x16"] = (
            lambda y, l=_level, m=_mode: spun(lambda z: pywt_visu(z, l, m), y))
PYTHON_PEERS["skimage Bayes"] = lambda y: skimage_wavelet(y, "BayesShrink")
PYTHON_PEERS["skimage Visu"] = lambda y: skimage_wavelet(y, "VisuShrink")
PYTHON_PEERS["skimage Bayes x16"] = lambda y: skimage_spun(y, "BayesShrink")
PYTHON_PEERS["skimage Visu x16"] = lambda y: skimage_spun(y, "VisuShrink")

R_PEERS = ["wavethresh Bayes", "wavethresh SURE", "wavethresh univ", "wavethresh TI univ",
           "waveslim MODWT"]
R_SCRIPT = r"""
suppressMessages({library(wavethresh); library(waveslim)})
dir <- commandArgs(TRUE)[1]
for (f in list.files(dir, pattern = "^in-.*\\.txt$")) {
  y <- scan(file.path(dir, f), quiet = TRUE)
  id <- sub("\\.txt$", "", sub("^in-", "", f))
  out <- function(tag, x) write(x, file.path(dir, paste0(tag, "-", id, ".txt")), ncolumns = 1)
  w <- universal.thresh.modwt(modwt(y, wf = "la8", n.levels = 5), max.level = 5, hard = TRUE)
  out("waveslim-MODWT", imodwt(w))
  n <- length(y)
  if (bitwAnd(n, n - 1) == 0) {
    d <- wd(y, filter.number = 8, family = "DaubLeAsymm")
    out("wavethresh-Bayes", BAYES.THR(y, filter.number = 8, family = "DaubLeAsymm"))
    out("wavethresh-SURE", wr(threshold(d, policy = "sure", type = "soft")))
    out("wavethresh-univ", wr(threshold(d, policy = "universal", type = "hard")))
    s <- wd(y, filter.number = 8, family = "DaubLeAsymm", type = "station")
    out("wavethresh-TI-univ", AvBasis(convert(threshold(s, policy = "universal",
                                                            type = "hard"))))
  }
}
"""


def run_r_peers(cases, workdir):
    """The R peers' estimates: {(case index, column): estimate}."""
    for index, (_, noisy) in enumerate(cases):
        np.savetxt(os.path.join(workdir, f"in-{index}.txt"), noisy, fmt="%.17g")
    script = os.path.join(workdir, "peers.R")
    with open(script, "w", encoding="utf-8") as out:
        out.write(R_SCRIPT)
    subprocess.run(["Rscript", script, workdir], check=True)
    results = {}
    for index in range(len(cases)):
        for column in R_PEERS:
            path = os.path.join(workdir, f"{column.replace(' ', '-')}-{index}.txt")
            if os.path.exists(path):
                results[index, column] = np.loadtxt(path)
    return results


# --- wshrink -------------------------------------------------------------------------------------

DEFAULT = "wshrink --denoise"
WSHRINK = {DEFAULT: []}
# The settings around the default (stationary, symmetric, sym6, full depth, universal, hard):
# every rule with every transform and boundary, then one part of the default changed at a time.
SWEEP = {}
for _rule in ("universal", "sure", "bayes", "minimax", "block", "ebayes"):
    for _shifts, _tag in (("1", "dec"), ("16", "x16"), ("all", "TI")):
        for _boundary, _btag in (("periodic", "per"), ("symmetric", "sym")):
            SWEEP[f"{_rule} {_tag} {_btag}"] = ["--rule", _rule, "--shifts", _shifts,
                                                "--boundary", _boundary]
for _function in ("soft", "garrote"):
    SWEEP[f"universal TI sym {_function}"] = ["--thresholding", _function]
for _wavelet in ("haar", "db4", "sym4", "sym5", "sym8", "coif2"):
    SWEEP[f"universal TI sym {_wavelet}"] = ["--wavelet", _wavelet]
SWEEP["universal TI sym level-mad"] = ["--noise", "level-mad"]


def at_most(levels):
    """--levels min(levels, the deepest the length allows with sym6's 12 taps)."""
    def args(n):
        deepest = 1
        while (n >> deepest) >= 12:
            deepest += 1
        return ["--levels", str(min(levels, deepest))]
    return args


for _levels in (4, 5, 6, 8):
    SWEEP[f"universal TI sym L<={_levels}"] = at_most(_levels)


def run_wshrink(cli, args, noisy, workdir, tag):
    if callable(args):
        args = args(len(noisy))
    source = os.path.join(workdir, f"{tag}-in.txt")
    result = os.path.join(workdir, f"{tag}-out.txt")
    np.savetxt(source, noisy, fmt="%.17g")
    subprocess.run([cli, "--denoise", *args, source, "-o", result], check=True)
    return np.loadtxt(result)


# --- Tables --------------------------------------------------------------------------------------

def mean_over(scores, column, cases):
    values = [scores[i, column] for i in cases if (i, column) in scores]
    return np.mean(values) if values else float("nan")


def print_table(columns, scores, keys, title):
    signals = list(SIGNALS)
    width = max(len(c) for c in columns)
    print(f"\n{title}\n")
    print(f"| {'method':<{width}} | " + " | ".join(f"{s[:9]:>9}" for s in signals) +
          " | suite |")
    print(f"|{'-' * (width + 2)}|" + "|".join("-" * 11 for _ in signals) + "|-------|")
    for column in columns:
        cells = [mean_over(scores, column, [i for i, k in enumerate(keys) if k[0] == s])
                 for s in signals]
        suite = mean_over(scores, column, range(len(keys)))
        print(f"| {column:<{width}} | " + " | ".join(f"{c:9.2f}" for c in cells) +
              f" | {suite:5.2f} |")


def best_peer_column(scores, keys, peers):
    every = range(len(keys))
    return max(peers, key=lambda column: mean_over(scores, column, every))


def print_margins(columns, scores, keys, peers):
    """Per wshrink column: the goals' figures against the best peer column."""
    best = best_peer_column(scores, keys, peers)
    print(f"\nAgainst {best}: mean margin, cases at or above it, cases below the input\n")
    print("| method | margin (dB) | at or above | below input |\n|---|---|---|---|")
    for column in columns:
        shared = [i for i in range(len(keys)) if (i, best) in scores]
        margin = np.array([scores[i, column] - scores[i, best] for i in shared])
        below = sum(scores[i, column] < scores[i, "input"] for i in range(len(keys)))
        print(f"| {column} | {margin.mean():+.2f} | {np.mean(margin >= 0) * 100:.1f} % | "
              f"{below} |")


def print_goals(scores, keys, peers):
    every = range(len(keys))
    best = best_peer_column(scores, keys, peers)
    shared = [i for i in every if (i, best) in scores]
    ours = np.array([scores[i, DEFAULT] for i in shared])
    theirs = np.array([scores[i, best] for i in shared])
    margin = ours - theirs
    at_or_above = np.mean(margin >= 0) * 100
    per_case_best = np.array([max(scores[i, p] for p in peers if (i, p) in scores)
                              for i in every])
    default_all = np.array([scores[i, DEFAULT] for i in every])
    inputs = np.array([scores[i, "input"] for i in every])
    print(f"\nGoals for the default --denoise ({len(keys)} cases):")
    print(f"- best blind peer column: {best} ({mean_over(scores, best, every):.2f} dB mean)")
    print(f"- mean margin over it: {margin.mean():+.2f} dB (goal >= +0.50): "
          f"{'met' if margin.mean() >= 0.5 else 'NOT met'}")
    print(f"- at or above it in {at_or_above:.1f} % of the cases (goal >= 80 %): "
          f"{'met' if at_or_above >= 80 else 'NOT met'}")
    print(f"- below the input SNR in {int(np.sum(default_all < inputs))} cases (goal 0): "
          f"{'met' if np.all(default_all >= inputs) else 'NOT met'}; "
          f"smallest gain {np.min(default_all - inputs):+.2f} dB")
    print(f"- against the best peer of each case: mean {np.mean(default_all - per_case_best):+.2f}"
          f" dB, at or above in {np.mean(default_all >= per_case_best) * 100:.1f} % of the cases")
    worst = int(np.argmin(margin))
    print(f"- largest shortfall against {best}: {margin[worst]:+.2f} dB on "
          f"{keys[shared[worst]]}")


# --- Timing --------------------------------------------------------------------------------------

def best_time(function, repeats):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        function()
        times.append(time.perf_counter() - start)
    return min(times)


def timing(timer, repeats):
    n = TIMING_LENGTH
    _, noisy = make_case("Doppler", n, 10, 1)
    with tempfile.TemporaryDirectory() as workdir:
        source = os.path.join(workdir, "signal.f64")
        noisy.astype("<f8").tofile(source)

        def ours(*args):
            out = subprocess.run([timer, source, str(repeats), *args], check=True,
                                 capture_output=True, text=True)
            return float(out.stdout)

        # The decimated rules run the job PyWavelets' row does: sym8, periodic, 5 levels.
        like_pywt = ("shifts", "1", "boundary", "periodic", "wavelet", "sym8", "levels", "5")
        rows = [("wshrink --denoise (default)", ours())]
        rows += [(f"wshrink {rule}, decimated, sym8, periodic, 5 levels",
                  ours("rule", rule, *like_pywt))
                 for rule in ("universal", "sure", "bayes", "minimax", "block", "ebayes")]
        rows += [
            ("wshrink universal, decimated, sym6, symmetric, full depth", ours("shifts", "1")),
            ("wshrink universal, stationary, sym8, periodic, 5 levels",
             ours("shifts", "all", *like_pywt[2:])),
            ("PyWavelets wavedec/threshold/waverec, 5 levels",
             best_time(lambda: pywt_visu(noisy, 5, "hard"), repeats)),
            ("scikit-image denoise_wavelet BayesShrink",
             best_time(lambda: skimage_wavelet(noisy, "BayesShrink"), repeats)),
            ("scikit-image cycle_spin 16 shifts, BayesShrink",
             best_time(lambda: skimage_spun(noisy, "BayesShrink"), 1)),
        ]
    print(f"\nTiming at N = 2^20 (fastest of {repeats} runs; cycle_spin once), seconds:\n")
    print("| method | seconds |\n|---|---|")
    for name, seconds in rows:
        print(f"| {name} | {seconds:.3f} |")
    values = dict(rows)
    default = values["wshrink --denoise (default)"]
    spin = values["scikit-image cycle_spin 16 shifts, BayesShrink"]
    plain = values["PyWavelets wavedec/threshold/waverec, 5 levels"]
    decimated = [v for k, v in rows if "decimated, sym8" in k]
    print(f"\n- default --denoise / scikit-image 16-shift cycle_spin: {default / spin:.2f} "
          f"(goal < 1): {'met' if default < spin else 'NOT met'}")
    print(f"- slowest decimated rule / PyWavelets plain: {max(decimated) / plain:.2f} "
          f"(goal < 1): {'met' if max(decimated) < plain else 'NOT met'}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", default=os.path.join(ROOT, "build", "quality", "cli",
                                                      "wshrink-cli"))
    parser.add_argument("--timer", default=os.path.join(ROOT, "build", "quality", "bench",
                                                        "wshrink_quality_timing"))
    parser.add_argument("--seeds", type=int, default=2)
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--repeats", type=int, default=7)
    parser.add_argument("--sweep", action="store_true", help="add wshrink's other settings")
    parser.add_argument("--no-timing", action="store_true")
    parser.add_argument("--timing-only", action="store_true")
    args = parser.parse_args()
    if args.timing_only:
        timing(args.timer, args.repeats)
        return

    keys = [(s, n, snr, seed) for s in SIGNALS for n in LENGTHS for snr in INPUT_SNRS
            for seed in range(args.seeds)]
    cases = [make_case(*key) for key in keys]
    ours = dict(WSHRINK, **(SWEEP if args.sweep else {}))
    print(f"PyWavelets {pywt.__version__}, scikit-image {skimage.__version__}; "
          f"{len(keys)} cases: {len(SIGNALS)} signals x N {LENGTHS} x input SNR {INPUT_SNRS} dB "
          f"x {args.seeds} seeds", flush=True)

    scores = {}
    with tempfile.TemporaryDirectory() as workdir:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            r_results = pool.submit(run_r_peers, cases, workdir)
            futures = {pool.submit(run_wshrink, args.cli, options, cases[i][1], workdir,
                                   f"{i}-{k}"): (i, column)
                       for i in range(len(cases)) for k, (column, options) in
                       enumerate(ours.items())}
            for index, (clean, noisy) in enumerate(cases):
                scores[index, "input"] = snr_db(clean, noisy)
                for column, peer in PYTHON_PEERS.items():
                    scores[index, column] = snr_db(clean, peer(noisy))
            for future, (index, column) in futures.items():
                scores[index, column] = snr_db(cases[index][0], future.result())
            for (index, column), estimate in r_results.result().items():
                scores[index, column] = snr_db(cases[index][0], estimate)

    peers = list(PYTHON_PEERS) + R_PEERS
    print_table(["input", *ours, *peers], scores, keys, "Mean SNR (dB) per signal and over the suite")
    print_goals(scores, keys, peers)
    if args.sweep:
        print_margins(list(ours), scores, keys, peers)
    if not args.no_timing:
        timing(args.timer, args.repeats)


if __name__ == "__main__":
    sys.exit(main())
