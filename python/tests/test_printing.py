"""Pages end to end: what the emulated printer received, byte for byte, from
every kind of image the binding takes, with the page settings as keywords."""

from __future__ import annotations

import math
import re
import os

import pytest

import zelusb
from pages import add_medium, pattern, small_medium


def as_bytearray(data: bytes, width: int, height: int):
    return bytearray(data)


def as_readonly_view(data: bytes, width: int, height: int):
    return memoryview(data)


def as_numpy(data: bytes, width: int, height: int):
    numpy = pytest.importorskip("numpy")
    return numpy.frombuffer(data, dtype=numpy.uint8).reshape(height, width, 3).copy()


def as_strided_numpy(data: bytes, width: int, height: int):
    # Every second column of an image twice as wide: not contiguous.
    numpy = pytest.importorskip("numpy")
    wide = numpy.zeros((height, width * 2, 3), dtype=numpy.uint8)
    wide[:, ::2, :] = numpy.frombuffer(data, dtype=numpy.uint8).reshape(height, width, 3)
    return wide[:, ::2, :]


def as_pillow(data: bytes, width: int, height: int):
    image = pytest.importorskip("PIL.Image")
    return image.frombytes("RGB", (width, height), data)


def as_pillow_rgba(data: bytes, width: int, height: int):
    image = pytest.importorskip("PIL.Image")
    return image.frombytes("RGB", (width, height), data).convert("RGBA")


@pytest.mark.parametrize("convert", [as_bytearray, as_readonly_view, as_numpy, as_strided_numpy, as_pillow,
                                     as_pillow_rgba], ids=lambda f: f.__name__)
def test_every_kind_of_image_reaches_the_printer_byte_for_byte(sim, convert):
    with zelusb.open() as lib:
        printer = lib.printers()[0]
        medium, page = small_medium(sim, printer)
        image = convert(page, medium.width, medium.height)
        sizes = {"width": 64, "height": 16} if isinstance(image, (bytes, bytearray, memoryview)) else {}
        printer.print_image(image, media=medium, **sizes)
    assert sim.received(0, len(page)) == page


def test_a_whole_page_in_pieces_with_progress_and_the_medium_found_by_size(sim):
    add_medium(sim, 0, ord("D"), 64, 400, 0)
    with zelusb.open() as lib:
        printer = lib.printers()[0]
        page = pattern(64 * 400 * 3, 1)
        seen = []
        job = printer.print_image(page, width=64, height=400, progress=lambda sent, total: seen.append((sent, total)))
    assert sim.received(0, len(page)) == page
    assert job & 0xFF00 == printer.index << 8
    assert len(seen) == 100 and seen[-1] == (len(page), len(page))
    assert [s for s, _ in seen] == sorted(s for s, _ in seen)


def test_channel_order_bgr_reaches_the_printer_as_rgb(sim):
    with zelusb.open() as lib:
        printer = lib.printers()[0]
        medium, page = small_medium(sim, printer)
        printer.print_image(page, width=medium.width, height=medium.height, channel_order="BGR")
    expected = bytearray(page)
    expected[0::3], expected[2::3] = page[2::3], page[0::3]
    assert sim.received(0, len(page)) == expected


def test_panels_of_a_sheet_are_stacked_the_last_on_top(sim):
    width, panel, gap = 8, 1236, 22
    add_medium(sim, 0, 0x30, width, 2 * panel + gap, 2)
    with zelusb.open() as lib:
        printer = lib.printers()[0]
        medium = [m for m in printer.media() if m.width == width][0]
        assert (medium.panels, medium.height) == (2, panel)
        panels = [pattern(width * panel * 3, 10 + p) for p in range(2)]
        printer.print_image(panels, width=width, height=panel, media=medium)
    expected = panels[1] + b"\xff" * (width * 3 * gap) + panels[0]
    assert sim.received(0, len(expected)) == expected


def gamma_table(gamma: float):
    # What the library's gamma curve gives for a gamma as image tools mean it.
    exponent = round(100 / gamma) / 100
    return [min(255, max(0, math.floor(i ** exponent / 255 ** exponent * 255))) for i in range(256)]


def test_gamma_reaches_the_printer_and_does_not_stay_for_the_next_page(sim):
    with zelusb.open() as lib:
        printer = lib.printers()[0]
        medium, page = small_medium(sim, printer)
        printer.print_image(page, media=medium, width=medium.width, height=medium.height, gamma=2.0)
        table = gamma_table(2.0)
        assert sim.received(0, len(page)) == bytes(table[b] for b in page)
        printer.print_image(page, media=medium, width=medium.width, height=medium.height)
        assert sim.received(0, len(page)) == page


def test_sharpening_presets_coefficients_and_files_agree(sim, tmp_path):
    kernel = (0, -10, 0, -10, 140, -10, 0, -10, 0)
    text = tmp_path / "normal.txt"
    text.write_text("0 -10 0,\n-10 140 -10,\n0 -10 0\n")
    with zelusb.open() as lib:
        printer = lib.printers()[0]
        medium, page = small_medium(sim, printer)
        received = []
        for sharpening in (None, "normal", kernel, text):
            printer.print_image(page, media=medium, width=medium.width, height=medium.height, sharpening=sharpening)
            received.append(sim.received(0, len(page)))
    assert received[0] == page
    assert received[1] != page
    assert received[1] == received[2] == received[3]


def test_copies_reach_the_print_command(sim):
    with zelusb.open() as lib:
        printer = lib.printers()[0]
        medium, page = small_medium(sim, printer)
        job = printer.print_image(page, media=medium, width=medium.width, height=medium.height, copies=3)
        shown = sim.ctl(0, "show")
    assert re.search(rf"print ID {job & 0xFF}, 64 x 16, copies \d/3", shown), shown


def test_colour_matching_between_two_rgb_profiles(sim):
    srgb = "/usr/share/color/icc/colord/sRGB.icc"
    if not os.path.exists(srgb):
        pytest.skip("no sRGB profile (Debian colord-data)")
    with zelusb.open() as lib:
        printer = lib.printers()[0]
        medium, page = small_medium(sim, printer)
        printer.print_image(page, media=medium, width=medium.width, height=medium.height,
                            icc_profiles=(srgb, srgb), rendering_intent=1)
    received = sim.received(0, len(page))
    assert len(received) == len(page)
    assert max(abs(a - b) for a, b in zip(received, page)) <= 3  # the same space: hardly changed


def test_the_acceptance_snippet_as_written(sim):
    import zelusb
    with zelusb.open() as lib:
        printer = lib.printers()[0]
        medium = [m for m in printer.media() if m.panels in (0, 1)][0]   # a single-image medium
        printer.print_image(bytes(medium.width * medium.height * 3), width=medium.width,
                            height=medium.height, media=medium)
        with pytest.raises(zelusb.Error) as raised:
            printer.info(65535)   # raises zelusb.Error with .code set (an unknown tag)
    assert raised.value.code == 1006
    assert sim.received(0, medium.width * medium.height * 3) == bytes(medium.width * medium.height * 3)


def numpy_image(shape, dtype):
    numpy = pytest.importorskip("numpy")
    return numpy.zeros(shape, dtype=dtype)


# (name, image, keywords, exception, words of its message)
REFUSED = [
    ("bytes without a size", lambda: bytes(64 * 16 * 3), {}, ValueError, "width and height are needed"),
    ("bytes of another size", lambda: bytes(100), {"width": 64, "height": 16}, ValueError, "not 100"),
    ("not an image", lambda: 42, {}, TypeError, "not int"),
    ("16-bit pixels", lambda: numpy_image((16, 64, 3), "uint16"), {}, TypeError, "8-bit"),
    ("four channels", lambda: numpy_image((16, 64, 4), "uint8"), {}, ValueError, "3 channels"),
    ("a size that disagrees", lambda: numpy_image((16, 64, 3), "uint8"), {"width": 32}, ValueError, "64 x 16"),
    ("panels of two sizes", lambda: [numpy_image((16, 64, 3), "uint8"), numpy_image((8, 64, 3), "uint8")], {},
     zelusb.ParameterError, "one size"),
    ("channel order", lambda: bytes(64 * 16 * 3), {"width": 64, "height": 16, "channel_order": "GRB"},
     zelusb.ParameterError, "RGB or BGR"),
    ("no copies", lambda: bytes(64 * 16 * 3), {"width": 64, "height": 16, "copies": 0}, zelusb.ParameterError,
     "copies are 1 to 65535"),
]


@pytest.mark.parametrize("name,image,keywords,exception,words", REFUSED, ids=[c[0] for c in REFUSED])
def test_images_that_cannot_be_printed_are_refused_before_anything_is_sent(sim, name, image, keywords, exception,
                                                                          words):
    with zelusb.open() as lib:
        printer = lib.printers()[0]
        before = sim.traffic_size()
        with pytest.raises(exception) as raised:
            printer.print_image(image(), **keywords)
        assert sim.traffic_size() == before
    assert words in str(raised.value)
