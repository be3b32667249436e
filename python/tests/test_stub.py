"""The type stub names every function of the module with the module's own parameters."""

import ast
import re

import wshrink
from conftest import REPOSITORY


def stub_parameters():
    tree = ast.parse((REPOSITORY / "python" / "wshrink.pyi").read_text())
    found = {}
    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            arguments = node.args
            found[node.name] = [a.arg for a in arguments.args + arguments.kwonlyargs]
    return found


def module_parameters():
    found = {}
    for name in dir(wshrink):
        function = getattr(wshrink, name)
        if callable(function) and not isinstance(function, type):
            signature = function.__doc__.splitlines()[0]
            inside = signature[signature.index("(") + 1:signature.rindex(")")]
            found[name] = [p for p in re.findall(r"(\w+):", inside)]
    return found


def test_the_stub_matches_the_module():
    assert stub_parameters() == module_parameters()
    assert all(wshrink.__dict__[name].__doc__.count("\n") > 3 for name in module_parameters())
