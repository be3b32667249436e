"""Reading a 10^7-row, 3-column CSV with wshrink-cli's reader against numpy.loadtxt and
pandas.read_csv (same file, same run, values compared bit for bit), and a batch of 1000 files of
10^4 samples with -j 1 and -j = cores, on the build directory's file system and in /dev/shm where
there is one. Prints medians over the rounds, the ratios and the goals."""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np
import pandas as pd

ROWS = 10_000_000
FILES = 1000
FILE_SAMPLES = 10_000
ALONE = 100  # files run one process each, for the rate of single runs


def make_table(path):
    if os.path.exists(path):
        return
    rng = np.random.default_rng(7)
    t = np.arange(ROWS) * 1e-3
    columns = np.column_stack([t, np.sin(t) + rng.normal(0, 0.3, ROWS), rng.normal(0, 1e3, ROWS)])
    np.savetxt(path + ".part", columns, fmt="%.17g", delimiter=",")
    os.rename(path + ".part", path)


def make_batch(directory):
    if os.path.isdir(directory) and len(os.listdir(directory)) == FILES:
        return
    os.makedirs(directory, exist_ok=True)
    rng = np.random.default_rng(3)
    for i in range(FILES):
        x = np.sin(np.arange(FILE_SAMPLES) * 1e-2) + rng.normal(0, 0.3, FILE_SAMPLES)
        with open(os.path.join(directory, f"s{i:04d}.txt"), "w") as f:
            f.write("\n".join("%.17g" % v for v in x) + "\n")


def timed(work):
    start = time.perf_counter()
    result = work()
    return time.perf_counter() - start, result


def read_ours(reader, table, raw):
    report = json.loads(subprocess.run([reader, table, raw], check=True, capture_output=True,
                                       text=True).stdout)
    values = np.fromfile(raw).reshape(3, -1).T
    return report, values


def fresh(directory):
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)


def run_batch(cli, inputs, out, jobs):
    fresh(out)
    seconds, _ = timed(lambda: subprocess.run([cli, "-j", str(jobs), *inputs, "-o", out],
                                              check=True))
    return seconds


def run_alone(cli, inputs, out):
    fresh(out)

    def each():
        for name in inputs:
            subprocess.run([cli, name, "-o", os.path.join(out, os.path.basename(name))],
                           check=True)
    return timed(each)[0]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    reader = os.path.join(args.build, "bench", "wshrink_table_read")
    cli = os.path.join(args.build, "cli", "wshrink-cli")
    data = os.path.join(args.build, "data")
    os.makedirs(data, exist_ok=True)
    table, raw = os.path.join(data, "table.csv"), os.path.join(data, "table.raw")
    make_table(table)
    batch_in = os.path.join(data, "batch")
    make_batch(batch_in)
    inputs = sorted(os.path.join(batch_in, n) for n in os.listdir(batch_in))
    cores = os.cpu_count()
    load = os.getloadavg()[0]

    # The same batch in memory (tmpfs), where the disk's flushes take no time: the program's own
    # scaling, beside the one on the build directory's file system.
    memory = tempfile.mkdtemp(dir="/dev/shm") if os.path.isdir("/dev/shm") else None
    if memory:
        shutil.copytree(batch_in, os.path.join(memory, "batch"))
        memory_inputs = sorted(os.path.join(memory, "batch", n) for n in os.listdir(batch_in))

    ours, numpy_s, pandas_s, batch1, batchN, alone = [], [], [], [], [], []
    memory1, memoryN = [], []
    equal_numpy = equal_pandas = True
    pandas_differ = 0
    peak = 0
    for _ in range(args.rounds):
        seconds, (report, values) = timed(lambda: read_ours(reader, table, raw))
        ours.append(report["seconds"])
        peak = max(peak, report["peak_rss_bytes"])
        t, theirs = timed(lambda: np.loadtxt(table, delimiter=","))
        numpy_s.append(t)
        equal_numpy = equal_numpy and np.array_equal(values, theirs)
        del theirs
        t, frame = timed(lambda: pd.read_csv(table, header=None).to_numpy())
        pandas_s.append(t)
        pandas_differ = int((frame != values).sum())
        equal_pandas = equal_pandas and pandas_differ == 0
        del frame, values
        batch1.append(run_batch(cli, inputs, os.path.join(data, "out1"), 1))
        batchN.append(run_batch(cli, inputs, os.path.join(data, "outN"), cores))
        if memory:
            memory1.append(run_batch(cli, memory_inputs, os.path.join(memory, "out1"), 1))
            memoryN.append(run_batch(cli, memory_inputs, os.path.join(memory, "outN"), cores))
        alone.append(run_alone(cli, inputs[:ALONE], os.path.join(data, "alone")) / ALONE)
    if memory:
        shutil.rmtree(memory, ignore_errors=True)
    exact = pd.read_csv(table, header=None, float_precision="round_trip").to_numpy()
    equal_round_trip = np.array_equal(np.fromfile(raw).reshape(3, -1).T, exact)

    med = statistics.median
    samples_bytes = 3 * ROWS * 8
    rate1, rateN = FILES / med(batch1), FILES / med(batchN)
    rate_alone = 1 / med(alone)
    print(f"machine: {cores} cores, load average {load:.1f} at the start; "
          f"{args.rounds} rounds, medians")
    print()
    print("| reading a 10^7 x 3 CSV | seconds | peer / ours | goal | values equal to ours |")
    print("|---|---|---|---|---|")
    print(f"| wshrink-cli's reader | {med(ours):.2f} | 1 | | |")
    print(f"| numpy.loadtxt | {med(numpy_s):.2f} | {med(numpy_s) / med(ours):.2f} | >= 2 | "
          f"{'yes' if equal_numpy else 'NO'} |")
    print(f"| pandas.read_csv | {med(pandas_s):.2f} | {med(pandas_s) / med(ours):.2f} | >= 1 | "
          f"{'yes' if equal_pandas else f'{pandas_differ} differ by an ulp or so'}; "
          f"with float_precision='round_trip': {'yes' if equal_round_trip else 'NO'} |")
    print(f"peak resident memory of the reader: {peak / 1e6:.0f} MB for "
          f"{samples_bytes / 1e6:.0f} MB of samples ({peak / samples_bytes:.2f} x)")
    print()
    print(f"| batch of {FILES} files of {FILE_SAMPLES} samples | seconds | files/s |")
    print("|---|---|---|")
    print(f"| -j 1 | {med(batch1):.3f} | {rate1:.0f} |")
    print(f"| -j {cores} | {med(batchN):.3f} | {rateN:.0f} |")
    print(f"| one process per file | {med(alone) * FILES:.3f} | {rate_alone:.0f} |")
    goal = 0.8 * cores
    print(f"-j {cores} over -j 1: {rateN / rate1:.2f} x (goal >= {goal:.1f} = 0.8 x cores; "
          f"{cores - load:.1f} cores were free by the load average)")
    print(f"-j {cores} over one process per file: {rateN / rate_alone:.2f} x (goal >= {goal:.1f})")
    if memory:
        print(f"in /dev/shm: -j 1 {med(memory1):.3f} s, -j {cores} {med(memoryN):.3f} s, "
              f"{med(memory1) / med(memoryN):.2f} x")
    met = (med(numpy_s) >= 2 * med(ours) and med(pandas_s) >= med(ours) and equal_numpy)
    print("reading goals met" if met else "reading goals NOT met")
    return 0


if __name__ == "__main__":
    sys.exit(main())
