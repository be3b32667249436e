"""read_ascii / dump_ascii: the engine's text format, and Python's errors for unusable files."""

import os

import errno
import os

import numpy as np
import pytest

import wshrink


def test_reads_every_number_or_the_first_samples(tmp_path):
    path = tmp_path / "signal.txt"
    path.write_bytes(b"1 2.5\r\n-3e2\t.5\n7 x 8")
    assert np.array_equal(wshrink.read_ascii(path), [1, 2.5, -300, 0.5, 7])
    assert np.array_equal(wshrink.read_ascii(str(path), 2), [1, 2.5])
    assert np.array_equal(wshrink.read_ascii(os.fsencode(path), 7), [1, 2.5, -300, 0.5, 7, 0, 0])


def test_writes_the_format_and_appends(tmp_path):
    path = tmp_path / "out.txt"
    wshrink.dump_ascii(path, [0.5, -0.5, 0, 1e100, np.inf, -np.nan])
    wshrink.dump_ascii(path, np.array([3], dtype=np.int8), append=True)
    assert path.read_bytes() == (b"5.000000e-01 \r\n-5.000000e-01 \r\n0.000000e+00 \r\n"
                                 b"1.000000e+100 \r\n+INF \r\n-NAN \r\n3.000000e+00 \r\n")


def test_an_example_reads_back_as_it_was_written(examples, tmp_path):
    source = examples / "doppler-noisy.txt"
    wshrink.dump_ascii(tmp_path / "copy.txt", wshrink.read_ascii(source))
    assert (tmp_path / "copy.txt").read_bytes() == source.read_bytes()


def test_files_that_cannot_be_used(tmp_path):
    with pytest.raises(FileNotFoundError):
        wshrink.read_ascii(tmp_path / "missing.txt")
    with pytest.raises(IsADirectoryError):
        wshrink.read_ascii(tmp_path, 10)
    (tmp_path / "words.txt").write_text("no numbers here")
    with pytest.raises(ValueError, match="holds no number"):
        wshrink.read_ascii(tmp_path / "words.txt")
    with pytest.raises(ValueError, match="samples must lie within 1 .. 2147483647, not 0"):
        wshrink.read_ascii(tmp_path / "words.txt", 0)
    # A failed write is Python's OSError of its errno, with the reason and the file.
    with pytest.raises(FileNotFoundError, match="No such file or directory") as missing:
        wshrink.dump_ascii(tmp_path / "missing" / "out.txt", [1.0])
    assert missing.value.errno == errno.ENOENT
    assert missing.value.filename.endswith("missing/out.txt")
    assert not (tmp_path / "missing").exists()
    if os.path.exists("/dev/full"):
        with pytest.raises(OSError, match="No space left on device") as full:
            wshrink.dump_ascii("/dev/full", np.ones(1 << 16))
        assert full.value.errno == errno.ENOSPC
    with pytest.raises(ValueError, match="NUL"):
        wshrink.read_ascii("a\0b")
    with pytest.raises(TypeError):
        wshrink.read_ascii(3.5)
    with pytest.raises(ValueError, match="one-dimensional"):
        wshrink.dump_ascii(tmp_path / "2d.txt", np.ones((2, 2)))
