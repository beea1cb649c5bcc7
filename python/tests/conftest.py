"""The emulator for the binding's tests: one `zelsim serve` per test run, with
two printers put back into their first state before every test.

The build tree is found through ZELUSB_LIBRARY_DIR (the libraries, read by the
binding itself) and ZELUSB_TEST_BIN_DIR (zelsim); ctest sets both.
"""

from __future__ import annotations

import os
import pathlib
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from typing import Iterator, List

import pytest

PRINTERS = 2
_WAIT_SECONDS = 15


def _zelsim() -> str:
    directory = os.environ.get("ZELUSB_TEST_BIN_DIR")
    if not directory:
        pytest.exit("ZELUSB_TEST_BIN_DIR names the directory of zelsim (ctest sets it)", returncode=2)
    return os.path.join(directory, "zelsim")


class Zelsim:
    """`zelsim serve` in a private directory, stopped by its process id."""

    def __init__(self, printers: int, *extra: str) -> None:
        self.root = pathlib.Path(tempfile.mkdtemp(prefix="zelusb-python-"))
        self.dir = self.root / "sim"
        self.out = self.root / "out"
        self.log = self.root / "traffic.log"
        self.changed = set()  # printers whose state a test changed through ctl
        self.process = subprocess.Popen(
            [_zelsim(), "serve", "--dir", str(self.dir), "--printers", str(printers), "--log", str(self.log),
             "--out", str(self.out), *extra], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        ready, _, _ = select.select([self.process.stdout], [], [], _WAIT_SECONDS)
        if not ready or self.process.stdout.readline().strip() != "ready":
            self.stop()
            raise RuntimeError("zelsim serve did not start")

    def ctl(self, printer: int, *words: str, check: bool = True) -> str:
        self.changed.add(printer)
        done = subprocess.run([_zelsim(), "ctl", "--dir", str(self.dir), str(printer), *words],
                              capture_output=True, text=True, timeout=_WAIT_SECONDS)
        if check and done.returncode != 0:
            raise RuntimeError(f"zelsim ctl {printer} {' '.join(words)}: {done.stderr.strip()}")
        return done.stdout

    def captured(self, printer: int, extension: str) -> List[pathlib.Path]:
        """The files the emulator saved for printer with this extension, in order."""
        return sorted((self.out / f"printer{printer}").glob("*" + extension))

    def mark_captures(self) -> None:
        """From now on received() returns only what the emulator saves after this call."""
        self._taken = {}
        for printer in range(PRINTERS):
            for extension in (".raw", ".bin"):
                self._taken[printer, extension] = len(self.captured(printer, extension))

    def received(self, printer: int, size: int, extension: str = ".raw") -> bytes:
        """The next capture of printer (a page or a firmware file), once it holds size bytes
        or five seconds passed."""
        number = self._taken[printer, extension]
        deadline = time.monotonic() + 5
        while True:
            files = self.captured(printer, extension)
            data = files[number].read_bytes() if len(files) > number else b""
            if len(data) >= size or time.monotonic() > deadline:
                self._taken[printer, extension] = number + 1
                return data
            time.sleep(0.02)

    def traffic_size(self) -> int:
        """The size of the traffic log: it grows with every transfer."""
        return self.log.stat().st_size if self.log.exists() else 0

    def stop(self) -> None:
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(_WAIT_SECONDS)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self.process.stdout:
            self.process.stdout.close()
        shutil.rmtree(self.root, ignore_errors=True)


@pytest.fixture(scope="session")
def zelsim() -> Iterator[Zelsim]:
    # Pages print at once, so a test's pages never fill the
    # printer's two job records; a page cut off by an unplug ends by itself.
    sim = Zelsim(PRINTERS, "--print-time", "0", "--data-timeout", "1000")
    # libusbport reads these once, when the binding first loads the libraries.
    os.environ.update(ZELUSB_BACKEND="sim", ZELUSB_SIM_DIR=str(sim.dir), ZELUSB_IO_TIMEOUT_MS="2000")
    yield sim
    sim.stop()


@pytest.fixture
def sim(zelsim: Zelsim) -> Zelsim:
    """The emulator with every printer plugged in, ready, awake, idle and with its default media."""
    for printer in sorted(zelsim.changed):
        zelsim.ctl(printer, "plug", check=False)
        zelsim.ctl(printer, "clear")
        zelsim.ctl(printer, "media", "default")
        zelsim.ctl(printer, "set", "rewrite-time", "5000")
    zelsim.changed.clear()
    zelsim.mark_captures()
    return zelsim


@pytest.fixture
def python() -> str:
    """The interpreter that runs the tests, for programs run as their own process."""
    return sys.executable
