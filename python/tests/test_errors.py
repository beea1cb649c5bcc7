"""Each family of result codes is raised as its own subclass of zelusb.Error,
with the code, its name and its meaning from libzelresult."""

from __future__ import annotations

import threading

import pytest

import zelusb
from pages import small_medium

SRGB = "/usr/share/color/icc/colord/sRGB.icc"
GREY = "/usr/share/color/icc/Gray.icc"


def print_small(sim, printer, **settings):
    medium, page = small_medium(sim, printer)
    printer.print_image(page, media=medium, width=medium.width, height=medium.height, **settings)


# (name, what puts the printer into the condition, what is done, family, code)
CASES = [
    ("busy", ["busy", "on"], lambda sim, p: print_small(sim, p), zelusb.BusyError, 2100),
    ("standby", ["standby"], lambda sim, p: print_small(sim, p), zelusb.StandbyError, 2150),
    ("no paper", ["error", "6", "8"], lambda sim, p: print_small(sim, p), zelusb.OutOfMediaError, 2305),
    ("no ribbon", ["error", "6", "4"], lambda sim, p: print_small(sim, p), zelusb.OutOfMediaError, 2306),
    ("cover open", ["error", "6", "1"], lambda sim, p: print_small(sim, p), zelusb.PrinterFaultError, 2309),
    ("unknown tag", [], lambda sim, p: p.info(65535), zelusb.ParameterError, 1006),
    ("tag out of range", [], lambda sim, p: p.info(70000), zelusb.ParameterError, 1006),
    ("no such medium", [], lambda sim, p: p.print_image(bytes(12), width=2, height=2), zelusb.ParameterError, 2301),
    ("one filter number short", [], lambda sim, p: print_small(sim, p, sharpening=[0] * 8),
     zelusb.ParameterError, 1006),
    ("missing profile", [], lambda sim, p: print_small(sim, p, icc_profiles=("/nonexistent/a.icc", SRGB)),
     zelusb.FileError, 1005),
    ("grey profile", [], lambda sim, p: print_small(sim, p, icc_profiles=(GREY, SRGB)), zelusb.ParameterError, 1006),
    ("no such serial", [], lambda sim, p: p._library.printer("NOSUCH00"), zelusb.NotFoundError, 1008),
]


@pytest.mark.parametrize("name,condition,action,family,code", CASES, ids=[c[0] for c in CASES])
def test_each_family_is_raised_with_its_code(sim, name, condition, action, family, code):
    with zelusb.open() as lib:
        printer = lib.printers()[0]
        if condition:
            sim.ctl(0, *condition)
        with pytest.raises(family) as raised:
            action(sim, printer)
    error = raised.value
    assert isinstance(error, zelusb.Error)
    assert error.code == code
    assert error.name.startswith("ZELUSB_") and error.name != "ZELUSB_UNKNOWN"
    assert error.meaning and error.meaning != "unknown result code"
    assert f"{code} {error.name}: {error.meaning}" in str(error)


def test_a_printer_condition_is_a_status_not_an_error(sim):
    with zelusb.open() as lib:
        printer = lib.printers()[0]
        assert printer.status().ready
        sim.ctl(0, "error", "6", "8")
        status = printer.status()
    assert (status.code, status.name, status.meaning) == (2305, "ZELUSB_E_NO_PAPER", "no paper")
    assert not status.ready


def test_no_printer_at_all_is_not_found(sim):
    for printer in range(2):
        sim.ctl(printer, "unplug")
    with pytest.raises(zelusb.NotFoundError) as raised:
        zelusb.open()
    assert raised.value.code == 1004


def test_a_printer_held_by_another_thread_is_in_use(sim):
    # The first thread stops in the middle of its page, holding the printer,
    # while the second asks for it.
    medium_ready, holding, done = threading.Event(), threading.Event(), threading.Event()
    failures = []

    def hold_the_printer():
        try:
            with zelusb.open() as lib:
                printer = lib.printers()[0]
                medium, page = small_medium(sim, printer)
                medium_ready.set()
                first = True

                def pause(sent, total):
                    nonlocal first
                    if first:
                        first = False
                        holding.set()
                        done.wait(10)

                printer.print_image(page, media=medium, width=medium.width, height=medium.height, progress=pause)
        except Exception as error:  # reported by the main thread
            failures.append(error)
            holding.set()

    holder = threading.Thread(target=hold_the_printer)
    holder.start()
    try:
        assert holding.wait(10) and medium_ready.is_set()
        with zelusb.open() as lib:
            with pytest.raises(zelusb.InUseError) as raised:
                print_small(sim, lib.printers()[0])
    finally:
        done.set()
        holder.join()
    assert raised.value.code == 1500
    assert not failures
