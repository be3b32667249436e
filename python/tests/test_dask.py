"""wshrink's functions on a LocalCluster of worker processes give the single process's bits:
through dask's map_blocks and apply_gufunc, xarray's apply_ufunc, wshrink.dask on signals that
the workers read from zarr and HDF5, and the example."""

import subprocess
import sys

import dask.array as da
import numpy as np
import pytest
import xarray as xr
from dask.distributed import Client, LocalCluster

import wshrink
import wshrink.dask
from conftest import REPOSITORY

EXAMPLE = REPOSITORY / "python" / "examples" / "dask_denoise.py"
sys.path.insert(0, str(EXAMPLE.parent))
import dask_denoise  # noqa: E402


@pytest.fixture(scope="module")
def client():
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        yield client


SIGNALS = dask_denoise.noisy_doppler(600, 256, seed=5)
OPTIONS = dict(wavelet="db4", rule="sure", shifts=4)

# (name, the dask computation of the estimate of SIGNALS with OPTIONS)
COMPUTATIONS = {
    "map_blocks": lambda: da.from_array(SIGNALS, chunks=(100, -1)).map_blocks(
        wshrink.denoise, **OPTIONS, dtype=np.float64),
    "apply_gufunc": lambda: da.apply_gufunc(
        wshrink.denoise, "(n)->(n)", da.from_array(SIGNALS, chunks=(150, -1)),
        output_dtypes=np.float64, **OPTIONS),
    "xarray apply_ufunc": lambda: xr.apply_ufunc(
        wshrink.denoise, xr.DataArray(SIGNALS, dims=("signal", "time")).chunk({"signal": 200}),
        input_core_dims=[["time"]], output_core_dims=[["time"]], dask="parallelized",
        output_dtypes=[np.float64], kwargs=OPTIONS).data,
    # Chunks split along the samples are joined before they are denoised.
    "wshrink.dask, split signals": lambda: wshrink.dask.denoise(
        da.from_array(SIGNALS, chunks=(400, 128)), **OPTIONS),
    "wshrink.dask, along the first axis": lambda: wshrink.dask.denoise(
        da.from_array(SIGNALS.T, chunks=(-1, 250)), axis=0, **OPTIONS).T,
}


@pytest.mark.parametrize("case", COMPUTATIONS)
def test_worker_processes_give_the_bits_of_one(client, case):
    result = client.compute(COMPUTATIONS[case](), sync=True)
    assert len(client.scheduler_info()["workers"]) == 2
    assert np.array_equal(result, wshrink.denoise(SIGNALS, **OPTIONS))


@pytest.mark.parametrize("kind", ["zarr", "hdf5"])
def test_signals_read_on_the_workers_with_their_noise(client, kind, tmp_path):
    pytest.importorskip("zarr" if kind == "zarr" else "h5py")
    signals = SIGNALS[:250].astype(np.float32)
    path, name = dask_denoise.store(signals, tmp_path, kind == "hdf5", rows_per_chunk=60)
    stored = wshrink.dask.read_signals(path, name)
    assert stored.chunks[0] == (60, 60, 60, 60, 10) and stored.dtype == np.float32
    estimate, sigma = client.compute(wshrink.dask.denoise(stored, return_sigma=True), sync=True)
    expected, info = wshrink.denoise(signals, return_info=True)
    assert estimate.dtype == np.float32 and np.array_equal(estimate, expected)
    assert np.array_equal(sigma, info["sigma"][:, 0])


def test_options_that_wshrink_dask_sets_itself():
    with pytest.raises(TypeError, match="sets workers itself"):
        wshrink.dask.denoise(da.from_array(SIGNALS), workers=2)


def test_the_example_runs_on_its_own_cluster():
    run = subprocess.run([sys.executable, str(EXAMPLE), "--workers", "2", "--signals", "300",
                          "--length", "512", "--chunk", "100", "--hdf5"],
                         capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, run.stderr
    assert "identical results" in run.stdout
