"""Printing on the USB dye-sublimation photo printers from Python.

A binding of ``libzelusb`` (through ctypes, so it works with every Python 3)::

    import zelusb

    with zelusb.open() as lib:
        printer = lib.printers()[0]
        print(printer.serial, printer.status())
        medium = [m for m in printer.media() if m.panels == 1][0]
        printer.print_image(photo, media=medium)      # bytes, a numpy array or a Pillow image

Every failure raises :class:`Error` (or the subclass of its family) with the
library's result code, its name and its meaning. A session belongs to the
thread that opened it: each thread that prints opens the library itself.

The libraries are found through the environment variable
``ZELUSB_LIBRARY_DIR`` when it is set, else by the dynamic loader.
"""

from .errors import (BusyError, CommunicationError, Error, FileError, InUseError, NoSessionError, NotFoundError,
                     OutOfMediaError, ParameterError, PrinterFaultError, StandbyError, ThreadError, describe)
from .firmware import Part as FirmwarePart
from .firmware import Progress as FirmwareProgress
from .media import Medium
from .printer import PageProgress, Printer
from .session import Library
from .settings import SHARPENING_PRESETS
from .status import Status

__all__ = [
    "open", "Library", "Printer", "Medium", "Status", "FirmwarePart", "FirmwareProgress", "PageProgress",
    "SHARPENING_PRESETS", "describe", "Error", "NotFoundError", "InUseError", "NoSessionError", "ThreadError",
    "ParameterError", "FileError", "BusyError", "StandbyError", "PrinterFaultError", "OutOfMediaError",
    "CommunicationError",
]


def open() -> Library:  # noqa: A001  (zelusb.open, as the library's zelusb_open)
    """Opens the library in the calling thread and returns its session, a context manager.

    Raises :class:`NotFoundError` (1004) when no printer can be opened.
    """
    return Library()
