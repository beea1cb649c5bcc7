"""The printer disappears while a page is on its way: the page fails with the
library's code, the printer is given back, and it prints again once plugged in."""

from __future__ import annotations

import pytest

import zelusb
from pages import pattern, small_medium


def test_unplugging_during_a_page_raises_and_releases_the_printer(sim):
    with zelusb.open() as lib:
        printer = lib.printers()[0]
        medium = printer.media()[1]  # 1844 x 2492: a hundred pieces
        page = pattern(medium.width * medium.height * 3, 3)
        sent = []

        def unplug_after_the_first_piece(done, total):
            if not sent:
                sim.ctl(0, "unplug")
            sent.append(done)

        with pytest.raises(zelusb.Error) as raised:
            printer.print_image(page, media=medium, progress=unplug_after_the_first_piece,
                                width=medium.width, height=medium.height)
    assert isinstance(raised.value, (zelusb.CommunicationError, zelusb.NotFoundError))
    assert raised.value.code in (2600, 2000)
    assert f"{sent[-1]} of {len(page)} bytes sent" in str(raised.value)
    assert len(sent) < 100

    sim.ctl(0, "plug")
    sim.ctl(0, "abort", check=False)  # the printer still waits for the rest of the page
    sim.mark_captures()  # past what it kept of the page cut off
    with zelusb.open() as lib:
        printer = lib.printers()[0]
        small, page = small_medium(sim, printer)
        printer.print_image(page, media=small, width=small.width, height=small.height)
    assert sim.received(0, len(page)) == page
