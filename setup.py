"""Builds the compiled part of the Python package, wshrink._wshrink, with this project's CMake
build, so that the module's sources and flags are listed once (CMakeLists.txt, python/).
pyproject.toml holds the rest of the package's description; the version is the CMake project's.
"""

import os
import pathlib
import re
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = pathlib.Path(__file__).resolve().parent


def project_version():
    text = (SOURCE / "CMakeLists.txt").read_text()
    return re.search(r"project\(wshrink VERSION (\S+)", text).group(1)


class CMakeBuild(build_ext):
    """Configures an engine-and-module build for the interpreter running pip, builds the one
    target and puts the module where setuptools packs the package."""

    def build_extension(self, extension):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        configure = ["cmake", "-S", str(SOURCE), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                     "-DWSHRINK_BUILD_TESTS=OFF", "-DWSHRINK_BUILD_UI=OFF",
                     "-DWSHRINK_BUILD_CLI=OFF", "-DWSHRINK_BUILD_PYTHON=ON",
                     f"-DPython_EXECUTABLE={sys.executable}"]
        try:
            import pybind11
            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass  # CMake looks for Debian's pybind11-dev itself
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 1))
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "wshrink_python", "-j", jobs],
                       check=True)
        built = next((build / "python" / "site" / "wshrink").glob("_wshrink*.so"))
        target = pathlib.Path(self.get_ext_fullpath(extension.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        self.copy_file(str(built), str(target))


setup(version=project_version(), ext_modules=[Extension("wshrink._wshrink", sources=[])],
      cmdclass={"build_ext": CMakeBuild})
