"""wshrink as an installed package is seen by its users' tools: the compiled module's stub names
its parameters, the wrappers keep them and show real signatures, the functions pickle, and mypy
type-checks a program against the package."""

import ast
import inspect
import pathlib
import pickle
import re
import subprocess
import sys

import pytest

import wshrink
from wshrink import _wshrink
from conftest import REPOSITORY

STUB = REPOSITORY / "python" / "wshrink" / "_wshrink.pyi"


def stub_parameters():
    found = {}
    for node in ast.parse(STUB.read_text()).body:
        if isinstance(node, ast.FunctionDef):
            found[node.name] = [a.arg for a in node.args.args + node.args.kwonlyargs]
    return found


def compiled_parameters():
    found = {}
    for name in dir(_wshrink):
        function = getattr(_wshrink, name)
        if callable(function) and not isinstance(function, type):
            signature = function.__doc__.splitlines()[0]
            inside = signature[signature.index("(") + 1:signature.rindex(")")]
            found[name] = re.findall(r"(\w+):", inside)
    return found


def test_the_stub_matches_the_compiled_module():
    assert stub_parameters() == compiled_parameters()


def test_every_function_keeps_its_parameters_shows_its_signature_and_pickles():
    compiled = compiled_parameters()
    for name in wshrink.__all__:
        function = getattr(wshrink, name)
        if not inspect.isfunction(function):
            continue
        parameters = list(inspect.signature(function).parameters)
        assert set(compiled.get(name, [])) <= set(parameters), name
        assert function.__doc__.count("\n") > 3, name
        assert pickle.loads(pickle.dumps(function)) is function
    assert inspect.signature(wshrink.denoise).parameters["wavelet"].default == \
        _wshrink.DENOISE_DEFAULTS["wavelet"]
    assert pickle.loads(pickle.dumps(wshrink.EngineWarning("w"))).args == ("w",)


TYPED_PROGRAM = """
import numpy as np
import wshrink

x = np.zeros((4, 256), dtype=np.float32)
estimate, info = wshrink.denoise(x, rule="sure", return_info=True)
levels: int = info["levels"]
bands = wshrink.wavedec(estimate, "sym8", level=3)
wshrink.dump_ascii("out.txt", wshrink.waverec(bands, "sym8")[0])
"""

WRONG_PROGRAM = """
import wshrink

wshrink.denoise([1.0, 2.0], rule=3)
wshrink.wavelist(kind=None)
"""


def test_mypy_checks_programs_against_the_installed_package(tmp_path):
    pytest.importorskip("mypy", reason="mypy is not installed (python3-mypy)")
    site = pathlib.Path(wshrink.__file__).parents[1]
    (tmp_path / "good.py").write_text(TYPED_PROGRAM)
    (tmp_path / "wrong.py").write_text(WRONG_PROGRAM)
    common = [sys.executable, "-m", "mypy", "--no-incremental", "--cache-dir", str(tmp_path / "cache"),
              "--python-executable", sys.executable]
    # No MYPYPATH: mypy finds the package on the interpreter's path by its py.typed, as installed.
    environment = {"PATH": "/usr/bin:/bin", "PYTHONPATH": str(site)}
    good = subprocess.run(common + ["--strict", str(tmp_path / "good.py")], capture_output=True,
                          text=True, env=environment, cwd=tmp_path, timeout=240)
    assert good.returncode == 0, good.stdout
    wrong = subprocess.run(common + [str(tmp_path / "wrong.py")], capture_output=True, text=True,
                           env=environment, cwd=tmp_path, timeout=240)
    assert wrong.returncode == 1 and "wrong.py:4: error" in wrong.stdout, wrong.stdout
    assert "wrong.py:5: error" in wrong.stdout, wrong.stdout
    package = subprocess.run(common + ["-p", "wshrink"], capture_output=True, text=True,
                             env=environment, cwd=tmp_path, timeout=240)
    assert package.returncode == 0, package.stdout
