"""Pages for the tests: patterned pixels and small media added to the emulator."""

from __future__ import annotations

from typing import Tuple

import zelusb

SMALL = (ord("C"), 64, 16)  # code, width, height: a single-image medium of 64 x 16 pixels


def pattern(size: int, seed: int) -> bytes:
    """size bytes that differ from byte to byte, row to row and seed to seed: a run of
    1021 bytes (a prime, so no row width divides it) over and over."""
    run = bytes((i * 131 + seed * 7 + i // 13) & 0xFF for i in range(1021))
    return (run * (size // len(run) + 1))[:size]


def add_medium(sim, printer: int, code: int, width: int, sheet_height: int, layout: int) -> None:
    sim.ctl(printer, "media", "add", str(code), str(width), str(sheet_height), str(layout))


def small_medium(sim, printer_object: zelusb.Printer, printer: int = 0) -> Tuple[zelusb.Medium, bytes]:
    """Adds the small medium to printer; it and a page for it."""
    code, width, height = SMALL
    add_medium(sim, printer, code, width, height, 0)
    medium = [m for m in printer_object.media() if m.code == code][0]
    return medium, pattern(width * height * 3, code)
