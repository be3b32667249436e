#!/usr/bin/python3
"""Quality benchmark of the blind denoiser: SNR of wshrink's methods and of the peers, and timing.

Run through bench/quality, which builds wshrink-cli and the timing tool first:
    bench/quality [--suite synthetic|real] [--half tune|held-out] [--seeds N] [--jobs N]
                  [--lengths N,...] [--sweep] [--column NAME=ARGS]... [--no-timing | --timing-only]

Two suites. synthetic: a clean test signal f of length N, white Gaussian noise scaled to an input
SNR (5, 10 or 20 dB) and a seed. real (bench/quality_recordings.py): segments of recordings from
Debian packages with white, Student-t(3), AR(1) (phi 0.8) or slow drift + white noise. Each suite
is split once, here and in quality_recordings.py, into a tune half (its own signals and seeds) on
which wshrink's `auto` and every constant were chosen, and a held-out half that the README
reports; --half picks one (held-out unless told). Every method sees only the noisy signal y.
SNR = 10 log10(sum f^2 / sum (f - estimate)^2), the formula wshrink-cli -c prints. wshrink runs
as users run it, through wshrink-cli; PyWavelets and scikit-image run in worker processes of this
script, wavethresh and waveslim in one Rscript process. wavethresh takes power-of-two lengths
only: its columns are empty for the other lengths, and averages against it are taken over the
cases it has.

Printed: the mean SNR of every column per group (signal, or noise kind) and over the suite, the
goals for the default --denoise against the best blind peer column (the peer column that it
beats by the least mean margin over the cases both cover, in the group), and the timing table
at N = 2^20. --sweep adds wshrink's other settings (every rule, transform and boundary);
--column adds one wshrink-cli setting.
"""

import argparse
import concurrent.futures
import multiprocessing
import os
import subprocess
import sys
import tempfile
import time
import warnings

import numpy as np
import pywt

import quality_recordings
import skimage
from skimage.restoration import cycle_spin, denoise_wavelet

# PyWavelets warns when a level leaves no coefficient free of the boundary; the peers run as set.
warnings.filterwarnings("ignore", category=UserWarning, module="pywt")
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
LENGTHS = (1000, 2048, 4096, 10000)
INPUT_SNRS = (5, 10, 20)
SYNTHETIC_SEEDS = {"tune": 0, "held-out": 1000}  # the first seed of each half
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


def nyquist_chirp(t):
    """A chirp whose frequency sweeps from 0 to the Nyquist rate over the last 30 %."""
    n = len(t)
    start = 0.7
    phase = np.where(t < start, 0.0, np.pi * n / 2 * (t - start) ** 2 / (1 - start))
    return np.sin(phase + 2 * np.pi * 5 * t)


def spike_ecg(t):
    """An ECG-like wave: 12 beats, each a narrow R spike (deviation 1/1000 of the record) between
    slow P and T waves."""
    beats = (t * 12) % 1.0
    spikes = 4 * np.exp(-0.5 * ((beats - 0.4) / 0.012) ** 2)
    waves = 0.5 * np.exp(-0.5 * ((beats - 0.2) / 0.03) ** 2) + \
        0.8 * np.exp(-0.5 * ((beats - 0.65) / 0.05) ** 2)
    return spikes + waves


SIGNALS = {
    "Blocks": blocks, "Bumps": bumps, "HeaviSine": heavisine, "Doppler": doppler,
    "PiecePoly": piecewise_polynomial, "Ramp": ramp, "Cusp": cusp, "LinChirp": linear_chirp,
    "QuadChirp": quadratic_chirp, "MishMash": mishmash, "PieceSmooth": piecewise_smooth,
    "NyqChirp": nyquist_chirp, "SpikeECG": spike_ecg,
}
# The fixed split of the synthetic suite: `auto` and the constants were chosen on "tune".
SYNTHETIC_HALVES = {
    "tune": ("Blocks", "HeaviSine", "PiecePoly", "Cusp", "QuadChirp", "PieceSmooth", "NyqChirp"),
    "held-out": ("Bumps", "Doppler", "Ramp", "LinChirp", "MishMash", "SpikeECG"),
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


def pywt_swt(y, levels=6, wavelet="sym8"):
    """PyWavelets' stationary transform, universal hard: y padded symmetrically to a multiple of
    2^L (L at most what the padded length allows), the padding cut off after."""
    n = len(y)
    level = min(levels, max(1, int(np.log2(n)) - 3))
    padded = np.pad(y, (0, -n % 2**level), mode="symmetric")
    coeffs = pywt.swt(padded, wavelet, level=level)
    sigma = np.median(np.abs(coeffs[-1][1])) / 0.6745
    t = sigma * np.sqrt(2 * np.log(n))
    coeffs = [(a, pywt.threshold(d, t, mode="hard")) for a, d in coeffs]
    return pywt.iswt(coeffs, wavelet)[:n]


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
PYTHON_PEERS["pywt swt hard L6"] = pywt_swt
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
    # Its notes (coloured noise) would bury the tables; the estimates alone are compared.
    subprocess.run([cli, "--denoise", *args, source, "-o", result], check=True,
                   stderr=subprocess.DEVNULL)
    return np.loadtxt(result)


# --- Tables --------------------------------------------------------------------------------------

def mean_over(scores, column, cases):
    values = [scores[i, column] for i in cases if (i, column) in scores]
    return np.mean(values) if values else float("nan")


def print_table(columns, scores, groups, title):
    """Mean SNR of every column per group ({name: case indices}) and over all of them."""
    every = sorted(i for cases in groups.values() for i in cases)
    width = max(len(c) for c in columns)
    print(f"\n{title}\n")
    print(f"| {'method':<{width}} | " + " | ".join(f"{g[:9]:>9}" for g in groups) + " | all |")
    print(f"|{'-' * (width + 2)}|" + "|".join("-" * 11 for _ in groups) + "|-------|")
    for column in columns:
        cells = [mean_over(scores, column, cases) for cases in groups.values()]
        print(f"| {column:<{width}} | " + " | ".join(f"{c:9.2f}" for c in cells) +
              f" | {mean_over(scores, column, every):5.2f} |")


def margin_over(scores, column, peer, cases):
    shared = [i for i in cases if (i, peer) in scores]
    return np.mean([scores[i, column] - scores[i, peer] for i in shared])


def best_peer_column(scores, column, cases, peers):
    """The peer column that column beats by the least on the cases both cover: the best peer
    for the comparison. (The best mean alone would favour wavethresh, whose columns cover only
    the powers of two, which happen to be easier.)"""
    return min(peers, key=lambda peer: margin_over(scores, column, peer, cases))


def against_best(scores, column, cases, peers):
    """(best peer column, mean margin, % at or above it, cases below the input: ours, peer)."""
    best = best_peer_column(scores, column, cases, peers)
    shared = [i for i in cases if (i, best) in scores]
    margin = np.array([scores[i, column] - scores[i, best] for i in shared])
    # Both counted on the cases both cover.
    below = sum(scores[i, column] < scores[i, "input"] for i in shared)
    peer_below = sum(scores[i, best] < scores[i, "input"] for i in shared)
    return best, margin.mean(), np.mean(margin >= 0) * 100, below, peer_below


def print_margins(columns, scores, groups, peers):
    """Per wshrink column and group: the goals' figures against the group's best peer column."""
    print("\nAgainst each group's best peer column (the one each method beats by the least): mean "
          "margin (dB), % of cases at or above it, cases below the input (ours / the peer's)\n")
    print("| method | " + " | ".join(groups) + " |\n|---|" + "---|" * len(groups))
    for column in columns:
        cells = []
        for cases in groups.values():
            _, margin, above, below, peer_below = against_best(scores, column, cases, peers)
            cells.append(f"{margin:+.2f}, {above:.0f} %, {below}/{peer_below}")
        print(f"| {column} | " + " | ".join(cells) + " |")


def verdict(ok):
    return "met" if ok else "NOT met"


def print_goals(scores, groups, peers, suite):
    print(f"\nGoals for the default --denoise:")
    for name, cases in groups.items():
        best, margin, above, below, peer_below = against_best(scores, DEFAULT, cases, peers)
        ours = mean_over(scores, DEFAULT, cases)
        inputs = mean_over(scores, "input", cases)
        line = (f"- {name} ({len(cases)} cases): best peer {best} "
                f"{mean_over(scores, best, cases):.2f} dB, ours {ours:.2f}, input {inputs:.2f}; "
                f"margin {margin:+.2f} dB, at or above in {above:.1f} %, below the input "
                f"{below} (peer {peer_below})")
        if suite == "synthetic":
            continue
        if name == "ar1":
            line += (f": above the input {verdict(ours > inputs)}, above the peer "
                     f"{verdict(margin > 0)}")
        else:
            line += (f": +0.5 dB {verdict(margin >= 0.5)}, 80 % {verdict(above >= 80)}, "
                     f"half the peer's below-input cases {verdict(2 * below <= peer_below)}")
        print(line)
    if suite == "synthetic":
        every = sorted(i for cases in groups.values() for i in cases)
        best, margin, above, below, _ = against_best(scores, DEFAULT, every, peers)
        gains = [scores[i, DEFAULT] - scores[i, "input"] for i in every]
        print(f"- {len(every)} cases, best peer column {best} "
              f"({mean_over(scores, best, every):.2f} dB): margin {margin:+.2f} dB (goal >= +1): "
              f"{verdict(margin >= 1)}; at or above it in {above:.1f} % (goal >= 85 %): "
              f"{verdict(above >= 85)}; below the input in {below} (goal 0): "
              f"{verdict(below == 0)}, smallest gain {min(gains):+.2f} dB")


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
        rows = [("wshrink --denoise (default)", ours()),
                ("wshrink --denoise (default), 4 threads", ours("threads", "4")),
                ("wshrink universal, MAD noise (the default before `auto`)",
                 ours("rule", "universal", "noise", "mad"))]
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
    threaded = values["wshrink --denoise (default), 4 threads"]
    print(f"\n- default --denoise / scikit-image 16-shift cycle_spin: {default / spin:.2f}, "
          f"with 4 threads {threaded / spin:.2f} (goal <= 0.25): "
          f"{'met' if default <= spin / 4 else 'NOT met'} on one thread, "
          f"{'met' if threaded <= spin / 4 else 'NOT met'} on four")
    print(f"- slowest decimated rule / PyWavelets plain: {max(decimated) / plain:.2f} "
          f"(goal < 1): {'met' if max(decimated) < plain else 'NOT met'}")


def python_peers(case):
    """Every Python peer's SNR on one (clean, noisy) case: run in a worker process."""
    clean, noisy = case
    return {column: snr_db(clean, peer(noisy)) for column, peer in PYTHON_PEERS.items()}


def suite_cases(args):
    """(keys, [(clean, noisy)], {group: case indices}) of the suite's chosen half."""
    if args.suite == "synthetic":
        first = SYNTHETIC_SEEDS[args.half]
        keys = [(s, n, snr, seed) for s in SYNTHETIC_HALVES[args.half] for n in args.lengths
                for snr in INPUT_SNRS for seed in range(first, first + args.seeds)]
        cases = [make_case(*key) for key in keys]
        group_of = 0
    else:
        recordings = quality_recordings.load_recordings(os.path.join(ROOT, "build", "quality",
                                                                     "recordings"))
        keys = quality_recordings.keys(args.half, args.seeds)
        cases = [quality_recordings.make_case(recordings, key) for key in keys]
        group_of = 4
    groups = {}
    for index, key in enumerate(keys):
        groups.setdefault(key[group_of], []).append(index)
    return keys, cases, groups


def column_option(text):
    name, _, options = text.partition("=")
    return name, options.split()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[1])
    parser.add_argument("--cli", default=os.path.join(ROOT, "build", "quality", "cli",
                                                      "wshrink-cli"))
    parser.add_argument("--timer", default=os.path.join(ROOT, "build", "quality", "bench",
                                                        "wshrink_quality_timing"))
    parser.add_argument("--suite", choices=("synthetic", "real"), default="synthetic")
    parser.add_argument("--half", choices=("tune", "held-out"), default="held-out")
    parser.add_argument("--seeds", type=int, default=2)
    parser.add_argument("--lengths", type=lambda text: [int(n) for n in text.split(",")],
                        default=list(LENGTHS),
                        help="the synthetic suite's signal lengths, comma-separated (past 2^16 "
                             "`auto` weighs its candidates on stretches)")
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--repeats", type=int, default=7)
    parser.add_argument("--sweep", action="store_true", help="add wshrink's other settings")
    parser.add_argument("--column", action="append", default=[], type=column_option,
                        help="NAME=ARGS: a wshrink-cli --denoise setting as one more column")
    parser.add_argument("--no-r", action="store_true", help="leave the R peers out")
    parser.add_argument("--no-timing", action="store_true")
    parser.add_argument("--timing-only", action="store_true")
    args = parser.parse_args()
    if args.timing_only:
        timing(args.timer, args.repeats)
        return

    keys, cases, groups = suite_cases(args)
    ours = dict(WSHRINK, **(SWEEP if args.sweep else {}), **dict(args.column))
    print(f"PyWavelets {pywt.__version__}, scikit-image {skimage.__version__}; {args.suite} suite, "
          f"{args.half} half: {len(keys)} cases in {len(groups)} groups, {args.seeds} seeds",
          flush=True)

    scores = {}
    with tempfile.TemporaryDirectory() as workdir:
        # Worker processes start from a fork server: forking this process while its threads run
        # wshrink-cli can leave a child holding a lock that no thread will release.
        with concurrent.futures.ProcessPoolExecutor(
                args.jobs, mp_context=multiprocessing.get_context("forkserver")) as workers, \
                concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            r_results = None if args.no_r else pool.submit(run_r_peers, cases, workdir)
            futures = {pool.submit(run_wshrink, args.cli, options, cases[i][1], workdir,
                                   f"{i}-{k}"): (i, column)
                       for i in range(len(cases)) for k, (column, options) in
                       enumerate(ours.items())}
            for index, peer_scores in enumerate(workers.map(python_peers, cases, chunksize=4)):
                scores[index, "input"] = snr_db(*cases[index][:2])
                for column, value in peer_scores.items():
                    scores[index, column] = value
            for future, (index, column) in futures.items():
                scores[index, column] = snr_db(cases[index][0], future.result())
            for (index, column), estimate in (r_results.result().items() if r_results else ()):
                scores[index, column] = snr_db(cases[index][0], estimate)

    peers = list(PYTHON_PEERS) + ([] if args.no_r else R_PEERS)
    print_table(["input", *ours, *peers], scores, groups,
                "Mean SNR (dB) per group and over the half")
    print_goals(scores, groups, peers, args.suite)
    if len(ours) > 1:
        print_margins(list(ours), scores, groups, peers)
    if not args.no_timing:
        timing(args.timer, args.repeats)


if __name__ == "__main__":
    sys.exit(main())
