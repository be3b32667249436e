"""The real-recordings suite of bench/quality: recorded signals that nobody here made, from Debian
packages, cut into segments, with added noise of four kinds.

Sources: R's datasets (r-base-core), wavethresh's and waveslim's data (r-cran-wavethresh,
r-cran-waveslim), scipy's bundled electrocardiogram (python3-scipy) and the speech of alsa-utils'
/usr/share/sounds/alsa. Every segment has its mean removed (the SNR then measures the signal's
variation, not its offset). The split is fixed: whole recordings go to one half, never a segment
to each, and the two halves use different seeds. Methods and constants are chosen on the tune
half; the README reports the held-out half.
"""

import os
import subprocess

import numpy as np

R_DUMP = r"""
suppressMessages({library(wavethresh); library(waveslim)})
dir <- commandArgs(TRUE)[1]
data(BabyECG); data(BabySS); data(ipd); data(kobe); data(nile); data(exchange); data(unemploy)
series <- list(BabyECG = BabyECG, BabySS = BabySS, ipd = ipd, kobe = kobe, nile = nile,
               exchange = exchange[, 1], unemploy = unemploy, sunspot.month = sunspot.month,
               treering = treering, co2 = co2, DAX = EuStockMarkets[, "DAX"],
               FTSE = EuStockMarkets[, "FTSE"])
for (name in names(series))
  write(as.numeric(series[[name]]), file.path(dir, paste0(name, ".txt")), ncolumns = 1)
"""

SPEECH = "/usr/share/sounds/alsa"

# (recording, kind, [(start, length), ...]) per half. Lengths of powers of two and others.
TUNE = [
    ("ecg", "biomedical", [(0, 65536), (70000, 5000)]),
    ("BabyECG", "biomedical", [(0, 2048)]),
    ("Front_Center", "speech", [(8000, 16384), (30000, 3000)]),
    ("Rear_Left", "speech", [(10000, 8192)]),
    ("kobe", "geophysical", [(0, 3048), (0, 1024)]),
    ("sunspot.month", "geophysical", [(0, 3177)]),
    ("DAX", "economic", [(0, 1860)]),
    ("exchange", "economic", [(0, 348)]),
]
HELD_OUT = [
    ("ipd", "biomedical", [(0, 4096)]),
    ("BabySS", "biomedical", [(0, 2048)]),
    ("Front_Right", "speech", [(8000, 16384), (30000, 5000)]),
    ("Side_Right", "speech", [(10000, 8192)]),
    ("treering", "geophysical", [(0, 7980), (0, 4096)]),
    ("nile", "geophysical", [(0, 663)]),
    ("FTSE", "economic", [(0, 1860)]),
    ("unemploy", "economic", [(0, 624)]),
    ("co2", "geophysical", [(0, 468)]),
]
HALVES = {"tune": TUNE, "held-out": HELD_OUT}
SEEDS = {"tune": 0, "held-out": 1000}  # the first seed of each half

NOISES = ("white", "student-t", "drift", "ar1")
INPUT_SNRS = (5, 10, 20)
AR_PHI = 0.8
STUDENT_DEGREES = 3


def load_recordings(cache):
    """{name: samples} of every recording of both halves, dumped once into cache."""
    os.makedirs(cache, exist_ok=True)
    if not os.path.exists(os.path.join(cache, "co2.txt")):
        script = os.path.join(cache, "dump.R")
        with open(script, "w", encoding="utf-8") as out:
            out.write(R_DUMP)
        subprocess.run(["Rscript", script, cache], check=True)
    import scipy.io.wavfile
    import warnings
    # scipy.misc ships the recording inside the package; scipy.datasets downloads it.
    from scipy.misc import electrocardiogram
    recordings = {}
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        recordings["ecg"] = np.asarray(electrocardiogram(), dtype=float)
    for name, _, _ in TUNE + HELD_OUT:
        path = os.path.join(cache, name + ".txt")
        wav = os.path.join(SPEECH, name + ".wav")
        if os.path.exists(path):
            recordings[name] = np.loadtxt(path)
        elif os.path.exists(wav):
            recordings[name] = scipy.io.wavfile.read(wav)[1].astype(float)
    return recordings


def segments(half):
    """[(recording, kind, start, length)] of one half."""
    return [(name, kind, start, length) for name, kind, cuts in HALVES[half]
            for start, length in cuts]


def drift(n, rng):
    """A slow wave: three cosines of 1 to 4 periods over the segment, random phases."""
    t = np.arange(n) / n
    cycles = rng.uniform(1, 4, 3)
    phases = rng.uniform(0, 2 * np.pi, 3)
    return np.cos(2 * np.pi * cycles[:, None] * t + phases[:, None]).sum(axis=0)


def noise_of(kind, n, rng):
    """Noise of unit variance (in expectation) of one kind."""
    if kind == "white":
        return rng.standard_normal(n)
    if kind == "student-t":
        return rng.standard_t(STUDENT_DEGREES, n) / np.sqrt(STUDENT_DEGREES / (STUDENT_DEGREES - 2))
    if kind == "drift":
        slow = drift(n, rng)
        return np.sqrt(0.5) * (slow / np.std(slow) + rng.standard_normal(n))
    if kind == "ar1":
        innovations = rng.standard_normal(n) * np.sqrt(1 - AR_PHI**2)
        out = np.empty(n)
        out[0] = rng.standard_normal()
        for i in range(1, n):
            out[i] = AR_PHI * out[i - 1] + innovations[i]
        return out
    raise ValueError(kind)


def make_case(recordings, key):
    """(clean, noisy) of key = (recording, kind, start, length, noise, snr, seed)."""
    name, _, start, length, noise, snr, seed = key
    clean = recordings[name][start:start + length]
    clean = clean - clean.mean()
    rng = np.random.default_rng([seed, length, snr, NOISES.index(noise), sum(map(ord, name))])
    sigma = np.sqrt(np.mean(clean**2)) / 10 ** (snr / 20)
    return clean, clean + sigma * noise_of(noise, length, rng)


def keys(half, seeds):
    first = SEEDS[half]
    return [(name, kind, start, length, noise, snr, seed)
            for name, kind, start, length in segments(half) for noise in NOISES
            for snr in INPUT_SNRS for seed in range(first, first + seeds)]


def check():
    """The split's invariants and the noise's scale, without the recordings: for the test run."""
    tune = {name for name, _, _ in TUNE}
    held = {name for name, _, _ in HELD_OUT}
    assert not tune & held, f"recordings in both halves: {sorted(tune & held)}"
    assert SEEDS["tune"] + 100 <= SEEDS["held-out"], "the halves' seeds overlap"
    rng = np.random.default_rng(0)
    for kind in NOISES:
        variance = np.var(noise_of(kind, 1 << 16, rng))
        assert 0.8 < variance < 1.2, f"{kind} noise has variance {variance}"
    clean = np.sin(np.arange(1 << 17) * 0.01)  # longer than every segment's end
    recordings = {name: clean for name in tune | held}
    for half in HALVES:
        for key in keys(half, 1)[:len(NOISES) * len(INPUT_SNRS)]:
            signal, noisy = make_case(recordings, key)
            snr = 10 * np.log10(np.sum(signal**2) / np.sum((noisy - signal) ** 2))
            assert abs(snr - key[5]) < 1.5, f"{key}: input SNR {snr:.2f} dB"
    print("quality_recordings: split and noise checked")


if __name__ == "__main__":
    import sys
    if sys.argv[1:] != ["--check"]:
        sys.exit("usage: quality_recordings.py --check (the benchmark is bench/quality)")
    check()
