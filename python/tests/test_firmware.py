"""Firmware update: the file reaches the printer unchanged, the wait while it
rewrites its flash is told to the progress callback, and refusals raise."""

from __future__ import annotations

import pytest

import zelusb
from pages import pattern


def test_an_update_with_reset_sends_the_file_and_waits_for_the_rewrite(sim, tmp_path):
    firmware = tmp_path / "main.bin"
    firmware.write_bytes(pattern(10000, 5))
    sim.ctl(0, "set", "rewrite-time", "700")
    stages = []
    with zelusb.open() as lib:
        printer = lib.printers()[0]
        printer.update_firmware(firmware, zelusb.FirmwarePart.MAIN, reset=True,
                                progress=lambda stage, done, whole: stages.append((stage, done, whole)))
        assert printer.status().ready
    assert sim.received(0, 10000, ".bin") == firmware.read_bytes()
    assert stages[:2] == [("sending", 0, 10000), ("sending", 10000, 10000)]
    rewriting = [s for s in stages if s[0] == "rewriting"]
    assert len(rewriting) >= 2 and all(whole == 120.0 for _, _, whole in rewriting)
    assert stages[-1] == ("done", 1, 1)


def test_an_update_without_reset_does_not_wait(sim, tmp_path):
    firmware = tmp_path / "table.bin"
    firmware.write_bytes(pattern(100, 6))
    stages = []
    with zelusb.open() as lib:
        lib.printers()[0].update_firmware(str(firmware), zelusb.FirmwarePart.TABLE,
                                          progress=lambda *stage: stages.append(stage))
    assert sim.received(0, 100, ".bin") == firmware.read_bytes()
    assert [s[0] for s in stages] == ["sending", "sending", "done"]


@pytest.mark.parametrize("size,part", [(20, zelusb.FirmwarePart.MAIN), (100, zelusb.FirmwarePart.USB)])
def test_a_file_the_part_does_not_take_is_refused(sim, tmp_path, size, part):
    firmware = tmp_path / "short.bin"
    firmware.write_bytes(bytes(size))
    before = sim.captured(0, ".bin")
    with zelusb.open() as lib:
        with pytest.raises(zelusb.FileError) as raised:
            lib.printers()[0].update_firmware(firmware, part)
    assert raised.value.code == 1005
    assert sim.captured(0, ".bin") == before


def test_a_printer_that_rewrites_too_long_is_busy(sim, tmp_path):
    firmware = tmp_path / "dsp.bin"
    firmware.write_bytes(pattern(61339, 7))
    sim.ctl(0, "set", "rewrite-time", "5000")
    with zelusb.open() as lib:
        with pytest.raises(zelusb.BusyError) as raised:
            lib.printers()[0].update_firmware(firmware, zelusb.FirmwarePart.DSP, reset=True, timeout=0.6)
    assert raised.value.code == 2107
    assert "did not finish rewriting its firmware in 0.6 s" in str(raised.value)
    assert sim.received(0, 61339, ".bin") == firmware.read_bytes()
