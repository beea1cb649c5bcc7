"""A printer of an opened library: its state, its media, its information, pages and firmware."""

from __future__ import annotations

import ctypes
import os
from typing import TYPE_CHECKING, Callable, List, Optional, Sequence, Tuple, Union

from . import _native, firmware, settings
from .errors import E_NOT_RECOGNISED, E_PAPER_SIZE, E_PARAMETER, E_PRINTER_IN_USE, E_USB, error_for
from .images import ImageLike, PageImage
from .media import MEDIA_LIST_SIZE, MEDIA_TAG, Medium, parse_media_list
from .status import Status, is_condition

if TYPE_CHECKING:
    from .session import Library

# Called while a page is sent with the bytes sent so far and the page's bytes.
PageProgress = Callable[[int, int], None]

_FORMATS = {"RGB": 3, "BGR": 4}
_UNTOUCHED = 0xFFFFFFFF


class Printer:
    """A printer listed by :meth:`Library.printers`.

    Every call selects the printer in the library's session first, so several
    printers of one session can be used in turn; like the session, a printer
    object belongs to the thread that opened the library.
    """

    def __init__(self, library: "Library", index: int, serial: Optional[bytes]) -> None:
        self._library = library
        self.index = index
        self._serial = serial

    @property
    def serial(self) -> Optional[str]:
        """The printer's 8-character serial number; None when it could not be read at listing."""
        return None if self._serial is None else self._serial.decode("ascii", "replace")

    def __repr__(self) -> str:
        return f"<zelusb.Printer {self.serial or '(unread)'} at {self.index}>"

    def _select(self) -> None:
        self._library.check_thread()
        library = _native.zelusb()
        code = ctypes.c_ushort(0)
        if self._serial is not None:
            selected = library.zelusb_selectPrinterSN(self._serial, ctypes.byref(code)) is not None
        else:
            selected = library.zelusb_selectPrinter(self.index, ctypes.byref(code)) == self.index
        if not selected:
            raise error_for(code.value or E_NOT_RECOGNISED, f"cannot select printer {self!r}")

    def status(self) -> Status:
        """The printer's state: ready, or the condition it reports (busy, stand-by, out of paper, ...).

        A printer's condition is returned, not raised; a printer that cannot be
        asked (gone, held by another program, not answering) raises :class:`Error`.
        """
        self._select()
        code = ctypes.c_ushort(0)
        _native.zelusb().zelusb_status(ctypes.byref(code))
        if not is_condition(code.value):
            raise error_for(code.value, f"cannot ask {self!r} for its status")
        return Status.of(code.value)

    def info(self, tag: int) -> bytes:
        """The printer information of a tag, as the library returns it (``zelusb.h`` lists the tags).

        Raises :class:`ParameterError` for an unknown tag.
        """
        if not 0 <= tag <= 0xFFFF:
            raise error_for(E_PARAMETER, f"printer information tags are 0 to 65535, not {tag}")
        self._select()
        library = _native.zelusb()
        length = ctypes.c_uint(_UNTOUCHED)
        if not library.zelusb_getPrinterInfo(tag, None, ctypes.byref(length)):
            raise self._info_failure(tag, length.value, unknown_tag=True)
        buffer = ctypes.create_string_buffer(length.value)
        if not library.zelusb_getPrinterInfo(tag, buffer, ctypes.byref(length)):
            raise self._info_failure(tag, length.value, unknown_tag=False)
        return buffer.raw[:length.value]

    def _info_failure(self, tag: int, length: int, unknown_tag: bool) -> Exception:
        # Reading printer information gives no result code: the lock leaves the
        # length untouched, and the printer's state tells the other reasons.
        what = f"cannot read printer information tag {tag} of {self!r}"
        if length == _UNTOUCHED:
            return error_for(E_PRINTER_IN_USE, what)
        code = ctypes.c_ushort(0)
        _native.zelusb().zelusb_status(ctypes.byref(code))
        if code.value in (E_NOT_RECOGNISED, E_USB) or not is_condition(code.value):
            return error_for(code.value, what)
        return error_for(E_PARAMETER if unknown_tag else E_USB, f"{what} (unknown tag)" if unknown_tag else what)

    def media(self) -> List[Medium]:
        """The media the printer offers now."""
        return parse_media_list(self.info(MEDIA_TAG).ljust(MEDIA_LIST_SIZE, b"\0"))

    def medium_for(self, width: int, height: int, panels: int = 1) -> Medium:
        """The first medium for images of width x height pixels, panels images to a sheet."""
        for medium in self.media():
            if (medium.width, medium.height, medium.panels) == (width, height, panels):
                return medium
        layout = "one image" if panels == 1 else f"{panels} panels"
        raise error_for(E_PAPER_SIZE, f"{self!r} has no medium for {width}x{height} pixels, {layout} to a sheet")

    def print_image(self, image: Union[ImageLike, Sequence[ImageLike]], *, width: Optional[int] = None,
                    height: Optional[int] = None, media: Optional[Medium] = None, copies: int = 1,
                    icc_profiles: Optional[Tuple[settings.PathLike, settings.PathLike]] = None,
                    rendering_intent: int = 0, gamma: Optional[float] = None,
                    sharpening: Optional[settings.Sharpening] = None, channel_order: str = "RGB",
                    progress: Optional[PageProgress] = None) -> int:
        """Prints one page and returns its job id.

        Args:
            image: the pixels: bytes (with width and height), a buffer object
                such as a numpy array of shape height x width x 3 and dtype
                uint8, or a Pillow image; on a panel medium a list of one image
                per panel, the first written going to the bottom of the sheet.
                The image has the medium's size: nothing is scaled.
            width, height: the image's size in pixels; needed for bytes.
            media: a medium of :meth:`media`; by default the first of the image's size.
            copies: the number of copies the printer makes.
            icc_profiles: two RGB ICC profiles, (source, destination), to match colours through.
            rendering_intent: 0, 1 or 2, passed to the colour matching.
            gamma: a gamma curve as image tools mean it: above 1 lightens the mid-tones.
            sharpening: "soft", "normal", "strong", nine filter coefficients
                (divided by 100), or a file that holds nine numbers.
            channel_order: "RGB", or "BGR" for pixels stored blue first.
            progress: called with the bytes sent so far and the page's bytes.

        Raises :class:`Error` (its family's subclass) when the printer cannot
        take the page: :class:`BusyError`, :class:`StandbyError`,
        :class:`OutOfMediaError`, :class:`InUseError`, ...
        """
        if channel_order not in _FORMATS:
            raise error_for(E_PARAMETER, f"the channel order is RGB or BGR, not {channel_order!r}")
        if not 1 <= copies <= 0xFFFF:
            raise error_for(E_PARAMETER, f"copies are 1 to 65535, not {copies}")
        images = image if isinstance(image, (list, tuple)) else [image]
        pages = [PageImage(i, width, height) for i in images]
        first = pages[0]
        if any((p.width, p.height) != (first.width, first.height) for p in pages):
            raise error_for(E_PARAMETER, "the panels of a sheet have one size")
        self._select()
        if media is None:
            media = self.medium_for(first.width, first.height, len(pages))
        elif (media.width, media.height) != (first.width, first.height) or media.panels != len(pages):
            raise error_for(E_PAPER_SIZE, f"medium {media} takes {media.panels} image(s) of "
                            f"{media.width}x{media.height}, not {len(pages)} of {first.width}x{first.height}")
        library = _native.zelusb()
        code = ctypes.c_ushort(0)

        def check(ok: int, what: str) -> None:
            if not ok:
                raise error_for(code.value, what)

        entry = media.entry
        length = ctypes.c_uint(len(entry))
        check(library.zelusb_setPrinterInfo(MEDIA_TAG, entry, ctypes.byref(length), ctypes.byref(code)),
              f"cannot select medium {media}")
        check(library.zelusb_imageformat(_FORMATS[channel_order], 3, 8, media.width, media.height, None,
                                         ctypes.byref(code)), f"the printer does not take images of {media}")
        settings.apply(icc_profiles, rendering_intent, gamma, sharpening)
        check(library.zelusb_copies(copies, ctypes.byref(code)), "cannot set the copies")
        job = ctypes.c_ushort(0)
        check(library.zelusb_startpage(0, ctypes.byref(job), ctypes.byref(code)), "cannot start the page")
        try:
            self._send(pages, media, progress)
        finally:
            library.zelusb_endpage(None)
        return job.value

    @staticmethod
    def _send(pages: List[PageImage], media: Medium, progress: Optional[PageProgress]) -> None:
        # A panel goes in one write, as the library takes it; a single image in
        # pieces of about a hundredth, whole rows each, so progress can be told.
        total = sum(p.size for p in pages)
        row = media.width * 3
        piece = total if media.panels > 1 else row * max(1, media.height // 100)
        piece = min(piece, pages[0].size)
        write = _native.zelusb().zelusb_write
        sent = 0
        code = ctypes.c_ushort(0)
        for page in pages:
            for offset in range(0, page.size, piece):
                length = ctypes.c_uint(min(piece, page.size - offset))
                if not write(page.address + offset, ctypes.byref(length), ctypes.byref(code)):
                    raise error_for(code.value, f"the page could not be sent ({sent} of {total} bytes sent)")
                sent += length.value
                if progress:
                    progress(sent, total)

    def update_firmware(self, path: settings.PathLike, part: Union[firmware.Part, int], *, reset: bool = False,
                        progress: Optional[firmware.Progress] = None, timeout: float = 120.0) -> None:
        """Sends a firmware file to the printer; see :func:`zelusb.firmware.update`."""
        self._select()
        firmware.update(os.fspath(path), part, reset, progress, timeout)
