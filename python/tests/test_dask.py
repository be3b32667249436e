"""The Dask example on a LocalCluster of worker processes gives the single process's bits."""

import sys

import dask.array as da
import numpy as np
from dask.distributed import Client, LocalCluster

import wshrink
from conftest import REPOSITORY

EXAMPLE = REPOSITORY / "python" / "examples" / "dask_denoise.py"
sys.path.insert(0, str(EXAMPLE.parent))
import dask_denoise  # noqa: E402


def test_blocks_on_worker_processes_equal_one_process():
    signals = dask_denoise.noisy_doppler(3000, 256, seed=5)
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        # The workers import the example's task function as any cluster's would.
        client.upload_file(str(EXAMPLE))
        # Blocks split along the samples too are joined before they are denoised.
        blocks = da.from_array(signals, chunks=(400, 128))
        options = dict(wavelet="db4", rule="sure", shifts=4)
        result = client.compute(dask_denoise.denoise(blocks, **options)).result(timeout=120)
        assert len(client.scheduler_info()["workers"]) == 2
    assert np.array_equal(result, wshrink.denoise(signals, **options))
