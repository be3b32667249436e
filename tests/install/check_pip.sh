#!/usr/bin/env bash
# Installs the Python package from a copy of the source tree with pip into a fresh venv, as the
# README says (Debian's setuptools and pybind11 seen through --system-site-packages, no package
# index), and uses it from outside the tree: the package, its stub and marker, a computation,
# the dask module.
# Usage: check_pip.sh SOURCE_DIR
set -euo pipefail
source=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/src"
tar -C "$source" --exclude=./build --exclude=./out --exclude=./.git -cf - . | tar -C "$scratch/src" -xf -
/usr/bin/python3 -m venv --system-site-packages "$scratch/venv"
CMAKE_BUILD_PARALLEL_LEVEL=${WSHRINK_JOBS:-$(nproc)} PIP_NO_INDEX=1 \
    "$scratch/venv/bin/pip" install --no-build-isolation --no-input -q "$scratch/src"
cd "$scratch"
"$scratch/venv/bin/python" - <<'PY'
import pathlib, pickle, sys
import numpy as np
import wshrink, wshrink.dask
package = pathlib.Path(wshrink.__file__).parent
assert package.is_relative_to(sys.prefix), package
assert {"py.typed", "_wshrink.pyi", "dask.py"} <= {p.name for p in package.iterdir()}, package
x = np.sin(np.linspace(0, 9, 512, dtype=np.float32))
assert wshrink.denoise(x).dtype == np.float32
assert pickle.loads(pickle.dumps(wshrink.denoise)) is wshrink.denoise
print("pip-installed wshrink", wshrink.__version__, "at", package)
PY
