"""The example program prints a JPEG on the emulator."""

from __future__ import annotations

import os
import pathlib
import subprocess

import pytest

EXAMPLE = pathlib.Path(__file__).resolve().parent.parent / "examples" / "print_photo.py"


def test_print_photo_prints_a_jpeg_fitted_to_a_medium(sim, python, tmp_path):
    image = pytest.importorskip("PIL.Image")
    photo = tmp_path / "photo.jpg"
    image.new("RGB", (200, 300), (200, 30, 40)).save(photo)  # portrait: turned for the landscape medium
    sim.ctl(0, "media", "clear")
    sim.ctl(0, "media", "add", str(ord("D")), "330", "200", "0")
    done = subprocess.run([python, str(EXAMPLE), str(photo), "--sharpen", "soft"], capture_output=True, text=True,
                          env=dict(os.environ), timeout=120)
    assert done.returncode == 0, done.stderr
    assert "printed" in done.stdout and "medium D (330x200" in done.stdout, done.stdout
    sheet = image.frombytes("RGB", (330, 200), sim.received(0, 330 * 200 * 3))
    assert sheet.getpixel((0, 100)) == (255, 255, 255)  # white beside the photo, 300 wide
    assert all(abs(a - b) < 12 for a, b in zip(sheet.getpixel((165, 100)), (200, 30, 40)))


def test_print_photo_says_why_it_cannot_print(sim, python, tmp_path):
    image = pytest.importorskip("PIL.Image")
    photo = tmp_path / "photo.jpg"
    image.new("RGB", (30, 20)).save(photo)
    sim.ctl(0, "error", "6", "8")
    done = subprocess.run([python, str(EXAMPLE), str(photo)], capture_output=True, text=True, env=dict(os.environ),
                          timeout=120)
    assert done.returncode == 1
    assert done.stderr.startswith("print_photo: ") and "2305 ZELUSB_E_NO_PAPER: no paper" in done.stderr
