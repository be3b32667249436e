"""shrink_layers: the CLI's bytes, its warnings, signals along any axis, threads, conversions."""

import collections
import concurrent.futures
import subprocess
import threading
import time
import tracemalloc
import warnings

import numpy as np
import pytest

import wshrink

# (example, CLI arguments, the same as keywords): defaults, other orders and parameters, layer
# counts beyond the deepest level (warnings), none at all, and -n shorter and longer than the file.
CLI_CASES = {
    "defaults": ("doppler-noisy.txt", [], {}),
    "order 4, 3 layers, 3.5": ("bumps-noisy.txt", ["-k", "4", "-l", "3", "-p", "3.5"],
                               dict(order=4, layers=3, parameter=3.5)),
    "order 30, 2 layers": ("blocks-noisy.txt", ["-k", "30", "-l", "2"], dict(order=30, layers=2)),
    "beyond the deepest level": ("heavisine-noisy.txt", ["-l", "12"], dict(layers=12)),
    "every level, no layer": ("doppler-noisy.txt", ["-l", "-1"], dict(layers=-1)),
    "parameter 0": ("bumps-noisy.txt", ["-l", "4", "-p", "0"], dict(layers=4, parameter=0.0)),
    "first 1000 samples": ("blocks-noisy.txt", ["-n", "1000", "-l", "5"],
                           dict(samples=1000, layers=5)),
    "zeros after the file": ("doppler-noisy.txt", ["-n", "3000", "-l", "3"],
                             dict(samples=3000, layers=3)),
    "shorter than the filter": ("doppler-noisy.txt", ["-n", "6", "-k", "4", "-p", "1.5"],
                                dict(samples=6, order=4, parameter=1.5)),
}


@pytest.mark.parametrize("case", CLI_CASES)
def test_writes_the_bytes_and_warnings_of_the_cli(case, cli, examples, tmp_path):
    name, arguments, keywords = CLI_CASES[case]
    source = examples / name
    run = subprocess.run([cli, *arguments, str(source), "-o", str(tmp_path / "cli.txt")],
                         capture_output=True, text=True, check=True)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        result = wshrink.shrink_layers(wshrink.read_ascii(source), **keywords)
    wshrink.dump_ascii(tmp_path / "module.txt", result)
    assert (tmp_path / "module.txt").read_bytes() == (tmp_path / "cli.txt").read_bytes()

    written = collections.Counter(run.stderr.replace("\r\n", "\n").splitlines())
    expected = [line if count == 1 else f"{line} (written {count} times)"
                for line, count in written.items()]
    assert [str(w.message) for w in caught] == expected
    assert all(w.category is wshrink.EngineWarning for w in caught)


def noisy(shape, seed=3):
    return np.random.default_rng(seed).standard_normal(shape)


def test_each_signal_along_the_axis_is_shrunk_alone():
    x = noisy((3, 40, 300))
    rows = np.stack([[wshrink.shrink_layers(s, 6, 3) for s in plane] for plane in x])
    assert np.array_equal(wshrink.shrink_layers(x, 6, 3), rows)
    for axis in (0, 1, -2, -3):
        moved = np.moveaxis(x, -1, axis)
        assert np.array_equal(np.moveaxis(wshrink.shrink_layers(moved, 6, 3, axis=axis), axis, -1),
                              rows), axis
    padded = wshrink.shrink_layers(x, 6, 3, samples=400)
    assert padded.shape == (3, 40, 400)
    assert np.array_equal(padded[1, 2], wshrink.shrink_layers(x[1, 2], 6, 3, samples=400))


def test_threads_give_the_bits_and_warnings_of_one():
    x = noisy((64, 200))
    results = []
    for workers in (1, 3, 8, -1):
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            results.append((wshrink.shrink_layers(x, 8, 7, workers=workers),
                            [str(w.message) for w in caught]))
    for result, messages in results[1:]:
        assert np.array_equal(result, results[0][0])
        assert messages == results[0][1]
    # 200 samples allow 4 levels: layers 5 to 7 of each of the 64 signals warn.
    assert results[0][1][0].endswith("(written 192 times)")


def test_python_threads_run_side_by_side():
    signals = [noisy(4096, seed) for seed in range(16)]
    alone = [wshrink.shrink_layers(s, 8, 5) for s in signals]
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        together = list(pool.map(lambda s: wshrink.shrink_layers(s, 8, 5), signals))
    for a, b in zip(alone, together):
        assert np.array_equal(a, b)


LAYOUTS = {
    "float32": lambda x: x.astype(np.float32),
    "int64": lambda x: (x * 1000).astype(np.int64),
    "uint8": lambda x: (x * 10 + 100).astype(np.uint8),
    "bool": lambda x: x > 0,
    "big-endian": lambda x: x.astype(">f8"),
    "every second sample": lambda x: np.repeat(x, 2)[::2],
    "reversed": lambda x: x[::-1].copy()[::-1],
    "list": lambda x: x.tolist(),
    "read-only": lambda x: np.frombuffer(x.tobytes()),
}


@pytest.mark.parametrize("layout", LAYOUTS)
def test_takes_every_real_dtype_and_layout_as_float64(layout):
    x = LAYOUTS[layout](noisy(1024))
    expected = wshrink.shrink_layers(np.ascontiguousarray(x, dtype=np.float64), 8, 3)
    result = wshrink.shrink_layers(x, 8, 3)
    kept = np.float32 if layout == "float32" else np.float64
    assert result.dtype == kept and result.flags.c_contiguous
    assert np.array_equal(result, expected.astype(kept))


def test_fortran_ordered_signals_along_either_axis():
    x = np.asfortranarray(noisy((50, 256)))
    assert np.array_equal(wshrink.shrink_layers(x, 4, 2),
                          wshrink.shrink_layers(np.ascontiguousarray(x), 4, 2))
    for axis in (0, -2):
        assert np.array_equal(wshrink.shrink_layers(x, 4, 2, axis=axis),
                              wshrink.shrink_layers(x.T.copy(), 4, 2).T)


def test_float64_contiguous_input_is_not_copied():
    x = noisy(1 << 21)  # 16 MiB
    tracemalloc.start()
    try:
        wshrink.shrink_layers(x, 8, 2)
        _, peak = tracemalloc.get_traced_memory()
    finally:
        tracemalloc.stop()
    # The result is the one array numpy allocates; a copy of x would double the peak.
    assert peak < 1.5 * x.nbytes


def test_a_huge_layer_count_costs_one_warning_per_line():
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        wshrink.shrink_layers(noisy(512), 8, 2**31 - 1)
    tail = " warning: Selected layer with maximum number 6. (written 2147483641 times)"
    assert [str(w.message) for w in caught] == ["statisticsLayer()" + tail, "getLayer()" + tail]


TEXT_FILE = "signal.txt"


@pytest.mark.parametrize("call", [
    lambda x: wshrink.shrink_layers(x, 8, 6, workers=1),
    lambda x: wshrink.denoise(x, workers=1),
    lambda x: wshrink.waverec(wshrink.wavedec(x, "sym8"), "sym8"),
    lambda x: wshrink.dump_ascii(TEXT_FILE, x[0]),
    lambda x: wshrink.read_ascii(TEXT_FILE),
    lambda x: wshrink.read_ascii(TEXT_FILE, 1 << 17),
], ids=["shrink_layers", "denoise", "wavedec+waverec", "dump_ascii", "read_ascii",
        "read_ascii of samples"])
def test_other_python_threads_run_while_the_engine_works(call, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    wshrink.dump_ascii(TEXT_FILE, noisy(1 << 16))
    x = noisy((32, 1 << 16))
    spins, stop = [0], threading.Event()

    def spin():
        while not stop.is_set():
            spins[0] += 1

    def spinner_share():
        start, before = time.perf_counter(), spins[0]
        time.sleep(0.05)
        rate = (spins[0] - before) / (time.perf_counter() - start)
        start, before = time.perf_counter(), spins[0]
        while time.perf_counter() - start < 0.1:
            call(x)  # 25 ms or more each
        return (spins[0] - before) / (rate * (time.perf_counter() - start))

    spinner = threading.Thread(target=spin)
    spinner.start()
    try:
        # Were the GIL held, the spinner would run only in the interpreter's switch interval (5 ms)
        # between the calls, under a fifth of the time; on one core it gets half. A machine busy
        # with other work can starve the spinner in one round; a held GIL starves it in every one.
        shares = []
        while len(shares) < 3 and (not shares or shares[-1] <= 0.3):
            shares.append(spinner_share())
    finally:
        stop.set()
        spinner.join()
    assert shares[-1] > 0.3, shares
