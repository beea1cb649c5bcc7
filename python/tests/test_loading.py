"""Where the binding finds the libraries, each case in a Python of its own
(a process loads them once)."""

from __future__ import annotations

import os
import pathlib
import shutil
import subprocess

import pytest


def run(python, code, **environment):
    env = dict(os.environ, **environment)
    return subprocess.run([python, "-c", code], capture_output=True, text=True, env=env, timeout=60)


def test_importing_needs_no_library(python, tmp_path):
    done = run(python, "import zelusb; print(zelusb.FirmwarePart.MAIN.value)", ZELUSB_LIBRARY_DIR=str(tmp_path))
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == "2"


def test_a_directory_without_the_libraries_is_named_in_the_error(python, tmp_path):
    done = run(python, "import zelusb; zelusb.open()", ZELUSB_LIBRARY_DIR=str(tmp_path))
    assert done.returncode != 0
    assert f"cannot load libzelresult.so in ZELUSB_LIBRARY_DIR={tmp_path}" in done.stderr \
        or f"cannot load libzelusb.so in ZELUSB_LIBRARY_DIR={tmp_path}" in done.stderr, done.stderr


@pytest.mark.parametrize("suffix", [".so.1", ".so"])
def test_the_versioned_name_first_then_the_plain_one(python, tmp_path, suffix):
    # The built libraries under one name; beside a versioned one, the plain
    # name holds no library at all, so only the versioned name can be taken.
    built = pathlib.Path(os.environ["ZELUSB_LIBRARY_DIR"])
    for library in built.glob("lib*.so*"):
        shutil.copy(library, tmp_path / library.name)
    other = ".so" if suffix == ".so.1" else ".so.1"
    for stem in ("libzelusb", "libzelresult"):
        (tmp_path / (stem + suffix)).write_bytes((built / (stem + ".so")).read_bytes())
        (tmp_path / (stem + other)).unlink(missing_ok=True)
        if suffix == ".so.1":
            (tmp_path / (stem + ".so")).write_bytes(b"not a library")
    done = run(python, "import zelusb; print(zelusb.describe(2305))", ZELUSB_LIBRARY_DIR=str(tmp_path))
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == "2305 ZELUSB_E_NO_PAPER: no paper"


def test_the_dynamic_loader_finds_them_without_the_variable(python):
    env = {k: v for k, v in os.environ.items() if k != "ZELUSB_LIBRARY_DIR"}
    env["LD_LIBRARY_PATH"] = os.environ["ZELUSB_LIBRARY_DIR"]
    done = subprocess.run([python, "-c", "import zelusb; print(zelusb.describe(1006))"], capture_output=True,
                          text=True, env=env, timeout=60)
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == "1006 ZELUSB_E_PARAMETER: parameter error"
