"""The package as `cmake --install` installs it: found without the build tree,
with the libraries found by the dynamic loader, the acceptance example works."""

from __future__ import annotations

import os
import subprocess
import textwrap

import pytest

ACCEPTANCE = textwrap.dedent("""\
    import zelusb
    assert zelusb.__file__.startswith({prefix!r}), zelusb.__file__
    with zelusb.open() as lib:
        printer = lib.printers()[0]
        medium = [m for m in printer.media() if m.panels in (0, 1)][0]   # a single-image medium
        printer.print_image(bytes(medium.width * medium.height * 3), width=medium.width,
                            height=medium.height, media=medium)
        try:
            printer.info(65535)   # raises zelusb.Error with .code set (an unknown tag)
        except zelusb.Error as error:
            print(error.code)
    """)


def test_the_installed_package_prints(sim, python, tmp_path):
    build = os.environ.get("ZELUSB_BUILD_DIR")
    package_dir = os.environ.get("ZELUSB_PYTHON_INSTALL_DIR", "")
    if not build or os.path.isabs(package_dir):
        pytest.skip("needs the build tree and a package directory under the prefix")
    prefix = tmp_path / "prefix"
    subprocess.run(["cmake", "--install", build, "--prefix", str(prefix)], check=True, capture_output=True,
                   timeout=120)
    installed = prefix / package_dir / "zelusb"
    assert (installed / "py.typed").exists() and (installed / "__init__.py").exists()
    assert not list(installed.glob("__pycache__"))

    env = {k: v for k, v in os.environ.items() if k not in ("ZELUSB_LIBRARY_DIR", "PYTHONPATH")}
    env.update(PYTHONPATH=str(prefix / package_dir), LD_LIBRARY_PATH=str(prefix / "lib"))
    done = subprocess.run([python, "-c", ACCEPTANCE.format(prefix=str(prefix))], capture_output=True, text=True,
                          env=env, cwd=tmp_path, timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == "1006"
    page = sim.received(0, 1844 * 1240 * 3)
    assert page == bytes(1844 * 1240 * 3)
