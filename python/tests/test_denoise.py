"""denoise: the CLI's --denoise bytes and estimates, signals along any axis, threads, errors."""

import re
import subprocess

import numpy as np
import pytest

import wshrink

# (example, CLI options, the same as keywords)
CLI_CASES = {
    "auto": ("doppler-noisy.txt", [], {}),
    "sure, db4, symmetric, decimated": (
        "bumps-noisy.txt",
        ["--wavelet", "db4", "--rule", "sure", "--boundary", "symmetric", "--shifts", "1",
         "--levels", "4", "--noise", "0.1"],
        dict(wavelet="db4", rule="sure", boundary="symmetric", shifts=1, levels=4, noise=0.1)),
    "bayes, coif2, level-mad, 8 shifts": (
        "blocks-noisy.txt",
        ["--wavelet", "coif2", "--rule", "bayes", "--noise", "level-mad", "--shifts", "8",
         "--thresholding", "garrote"],
        dict(wavelet="coif2", rule="bayes", noise="level-mad", shifts=8,
             thresholding="garrote")),
    "ebayes, haar, 3 levels": ("heavisine-noisy.txt",
                               ["--wavelet", "haar", "--rule", "ebayes", "--levels", "3"],
                               dict(wavelet="haar", rule="ebayes", levels=3)),
    "a given threshold on levels 2-5": (
        "doppler-noisy.txt", ["--threshold", "0.2", "--treat-levels", "2-5", "--levels", "5"],
        dict(threshold=0.2, treat_levels=(2, 5), levels=5)),
    "sure with levels 1 and 3 given": (
        "blocks-noisy.txt", ["--rule", "sure", "--level-thresholds", "1.5,,0.8"],
        dict(rule="sure", level_thresholds=[1.5, None, 0.8])),
}


@pytest.mark.parametrize("case", CLI_CASES)
def test_writes_the_bytes_and_estimates_of_the_cli(case, cli, examples, tmp_path):
    name, options, keywords = CLI_CASES[case]
    source = examples / name
    run = subprocess.run([cli, "--denoise", "--verbose", *options, str(source), "-o",
                          str(tmp_path / "cli.txt")], capture_output=True, text=True, check=True)
    result, info = wshrink.denoise(wshrink.read_ascii(source), **keywords, return_info=True)
    wshrink.dump_ascii(tmp_path / "module.txt", result)
    assert (tmp_path / "module.txt").read_bytes() == (tmp_path / "cli.txt").read_bytes()

    levels = re.findall(r"level (\d+): sigma (\S+), threshold (\S+)", run.stderr)
    assert info["levels"] == len(levels)
    assert [f"{s:e}" for s in info["sigma"]] == [s for _, s, _ in levels]
    assert [f"{t:e}" for t in info["threshold"]] == [t for _, _, t in levels]


def noisy(shape, seed=11):
    rng = np.random.default_rng(seed)
    return np.sin(np.linspace(0, 20, shape[-1])) + 0.3 * rng.standard_normal(shape)


def test_each_signal_along_the_axis_is_denoised_alone():
    x = noisy((2, 3, 500))
    rows = [[wshrink.denoise(s, rule="sure", return_info=True) for s in plane] for plane in x]
    result, info = wshrink.denoise(x, rule="sure", return_info=True)
    assert np.array_equal(result, np.array([[r for r, _ in plane] for plane in rows]))
    assert info["sigma"].shape == (2, 3, info["levels"])
    assert np.array_equal(info["threshold"],
                          np.array([[i["threshold"] for _, i in plane] for plane in rows]))
    for axis in (0, 1, -2, -3):
        moved = wshrink.denoise(np.moveaxis(x, -1, axis), rule="sure", axis=axis)
        assert np.array_equal(np.moveaxis(moved, axis, -1), result), axis


def test_threads_give_the_bits_of_one():
    x = noisy((40, 1000))
    one = wshrink.denoise(x, shifts=4, workers=1)
    for workers in (2, 7, -1):
        assert np.array_equal(wshrink.denoise(x, shifts=4, workers=workers), one)
    # One long signal: the workers share out its levels.
    long = noisy((300_000,))
    one = wshrink.denoise(long, workers=1)
    for workers in (3, -1):
        assert np.array_equal(wshrink.denoise(long, workers=workers), one)


BAD_OPTIONS = {
    "rule": (dict(rule="visu"), ValueError, "visu"),
    "boundary": (dict(boundary="zero"), ValueError, "zero"),
    "thresholding": (dict(thresholding="firm"), ValueError, "firm"),
    "block with a function": (dict(rule="block", thresholding="soft"), ValueError,
                              "thresholding: the block rule"),
    "levels too deep": (dict(levels=30), ValueError, "levels: 30 is outside"),
    "levels 0": (dict(levels=0), ValueError, "levels must lie within 1"),
    "shifts 0": (dict(shifts=0), ValueError, "shifts must lie within 1"),
    "shifts a word": (dict(shifts="many"), TypeError, "shifts must be 'all'"),
    "noise a word": (dict(noise="median"), ValueError,
                     "noise must be 'auto', 'mad', 'level-mad'"),
    "noise negative": (dict(noise=-1.0), ValueError, "noise: the given deviation"),
    "noise a flag": (dict(noise=True), TypeError, "noise must be"),
    "wavelet": (dict(wavelet="db99"), ValueError, "unknown wavelet 'db99'"),
}


@pytest.mark.parametrize("case", BAD_OPTIONS)
def test_options_the_signal_does_not_allow(case):
    keywords, exception, pattern = BAD_OPTIONS[case]
    with pytest.raises(exception, match=pattern):
        wshrink.denoise(noisy((3, 1024)), **keywords)


def test_a_single_sample_is_refused():
    with pytest.raises(ValueError, match="at least 2 samples"):
        wshrink.denoise([1.0])
