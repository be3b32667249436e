"""Shared fixtures of the module's tests: the example signals and the built wshrink-cli."""

import os
import pathlib

import pytest

REPOSITORY = pathlib.Path(__file__).resolve().parents[2]


@pytest.fixture
def examples():
    return REPOSITORY / "examples"


@pytest.fixture
def cli():
    """The wshrink-cli that CMake built beside the module (WSHRINK_CLI)."""
    path = os.environ.get("WSHRINK_CLI")
    if not path:
        pytest.skip("WSHRINK_CLI is not set: the build has no command-line tool")
    return path
