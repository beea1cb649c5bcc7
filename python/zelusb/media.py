"""The media a printer offers: its media list (printer information tag 0)."""

from __future__ import annotations

import struct
from dataclasses import dataclass
from typing import List

MEDIA_TAG = 0
MEDIA_LIST_SIZE = 103
_ENTRY = struct.Struct("<BHHBB3x")  # code, width, height, 0, layout


@dataclass(frozen=True)
class Medium:
    """One medium of a printer's media list.

    Attributes:
        code: the medium's code, a character (``ord("A")``) or a byte (``0x40``).
        width: image width in pixels.
        height: image height in pixels; on panel media that of one panel.
        panels: images per sheet: 1, or 2 or 3 on panel media.
        layout: the layout byte as the printer reports it (0 single image, 2 or 3 panels).
    """

    code: int
    width: int
    height: int
    panels: int
    layout: int

    @property
    def entry(self) -> bytes:
        """The 10 bytes of the media list that select this medium."""
        return _ENTRY.pack(self.code, self.width, self.height, 0, self.layout)

    @property
    def label(self) -> str:
        """The code as people write it: ``"A"``, ``"0"``, ``"0x40"``."""
        return chr(self.code) if 0x21 <= self.code < 0x40 or 0x41 <= self.code < 0x7F else f"0x{self.code:02X}"

    def __str__(self) -> str:
        kind = "one image" if self.panels == 1 else f"{self.panels} panels"
        return f"{self.label} ({self.width}x{self.height}, {kind})"


def parse_media_list(data: bytes) -> List[Medium]:
    """The entries of a media list of ``MEDIA_LIST_SIZE`` bytes."""
    count = min(data[2], 10) if len(data) > 2 else 0
    media = []
    for i in range(count):
        code, width, height, _, layout = _ENTRY.unpack_from(data, 3 + 10 * i)
        media.append(Medium(code, width, height, layout if layout in (2, 3) else 1, layout))
    return media
