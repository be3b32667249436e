#!/usr/bin/python3
"""Peak memory and time of wshrink-cli --denoise on a long sound file.

Writes a 5-minute 48 kHz mono 16-bit WAV (a tone with noise) and runs wshrink-cli --denoise on it
with the given extra options, then prints the wall time and the peak resident memory per sample
(the goal: at most 40 bytes per sample). Usage: bench/long_sound.py [WSHRINK-CLI [OPTION...]]
"""
import os
import resource
import subprocess
import sys
import tempfile
import time
import wave

import numpy as np

RATE, SECONDS = 48000, 300


def write_wav(path):
    n = RATE * SECONDS
    t = np.arange(n) / RATE
    x = 0.3 * np.sin(2 * np.pi * 440 * t) + 0.05 * np.random.default_rng(1).standard_normal(n)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes((np.clip(x, -1, 1) * 32767).astype("<i2").tobytes())
    return n


def main():
    cli = sys.argv[1] if len(sys.argv) > 1 else "build/release/cli/wshrink-cli"
    extra = sys.argv[2:]
    with tempfile.TemporaryDirectory() as folder:
        source, target = os.path.join(folder, "long.wav"), os.path.join(folder, "out.wav")
        n = write_wav(source)
        start = time.perf_counter()
        subprocess.run([cli, "--denoise", *extra, source, "-o", target], check=True)
        seconds = time.perf_counter() - start
        peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss * 1024
    print(f"| {SECONDS // 60}-minute {RATE // 1000} kHz mono WAV, --denoise {' '.join(extra)} "
          f"| {seconds:.2f} s | {peak / 2**20:.0f} MiB | {peak / n:.0f} bytes/sample (goal 40) |")


if __name__ == "__main__":
    main()
