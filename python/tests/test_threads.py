"""A session belongs to the thread that opened it: another thread is refused
before anything reaches the printer, and opens a session of its own."""

from __future__ import annotations

import threading

import pytest

import zelusb
from pages import small_medium


def in_thread(function):
    """Runs function on a new thread; what it returned or raised."""
    outcome = {}

    def run():
        try:
            outcome["value"] = function()
        except BaseException as error:  # handed to the caller
            outcome["error"] = error

    thread = threading.Thread(target=run, name="second")
    thread.start()
    thread.join()
    return outcome


SECOND_THREAD_CALLS = [
    ("status", lambda lib, printer: printer.status()),
    ("media", lambda lib, printer: printer.media()),
    ("info", lambda lib, printer: printer.info(999)),
    ("print_image", lambda lib, printer: printer.print_image(bytes(64 * 16 * 3), width=64, height=16)),
    ("update_firmware", lambda lib, printer: printer.update_firmware("/nonexistent", zelusb.FirmwarePart.MAIN)),
    ("printers", lambda lib, printer: lib.printers()),
    ("close", lambda lib, printer: lib.close()),
]


@pytest.mark.parametrize("name,call", SECOND_THREAD_CALLS, ids=[c[0] for c in SECOND_THREAD_CALLS])
def test_a_second_thread_is_refused_and_nothing_is_sent(sim, name, call):
    with zelusb.open() as lib:
        printer = lib.printers()[0]
        before = sim.traffic_size()
        outcome = in_thread(lambda: call(lib, printer))
        assert sim.traffic_size() == before
        assert printer.status().ready  # still the first thread's
    error = outcome.get("error")
    assert isinstance(error, zelusb.ThreadError), outcome
    assert error.code == 1501
    assert "belongs to thread 'MainThread'" in str(error) and "'second' must open its own" in str(error)


def test_each_thread_prints_in_a_session_of_its_own(sim):
    def print_page(printer_number):
        with zelusb.open() as lib:
            printer = lib.printers()[printer_number]
            medium, page = small_medium(sim, printer, printer_number)
            printer.print_image(page, media=medium, width=medium.width, height=medium.height)
            return page

    with zelusb.open() as lib:
        outcome = in_thread(lambda: print_page(1))
        assert "error" not in outcome, outcome
        assert lib.printers()[0].status().ready
        page = print_page(0)  # a second open in the same thread shares its session
        assert not lib.closed
    assert sim.received(1, len(outcome["value"])) == outcome["value"]
    assert sim.received(0, len(page)) == page


def test_a_closed_session_is_refused(sim):
    with zelusb.open() as lib:
        printer = lib.printers()[0]
    lib.close()  # again: nothing happens
    with pytest.raises(zelusb.NoSessionError) as raised:
        printer.status()
    assert raised.value.code == 1501 and "closed" in str(raised.value)
