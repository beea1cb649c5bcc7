"""The library's result codes as exceptions.

Every code other than 0 that a call reports is raised as :class:`Error`, or as
the subclass of its family, carrying the code with its name and meaning as
libzelresult gives them.
"""

from __future__ import annotations

import ctypes
from typing import Optional

from . import _native

E_FILE = 1005
E_PARAMETER = 1006
E_PRINTER_IN_USE = 1500
E_NO_SESSION = 1501
E_NOT_RECOGNISED = 2000
E_PAPER_SIZE = 2301
E_USB = 2600
BUSY_REWRITING = 2107  # the busy state a printer reports while it rewrites its firmware


def describe(code: int) -> str:
    """One line for a person: ``"2305 ZELUSB_E_NO_PAPER: no paper"``."""
    line = ctypes.create_string_buffer(256)
    _native.zelresult().zelresult_describe(code, line, len(line))
    return line.value.decode("utf-8", "replace")


class Error(Exception):
    """A result code other than 0.

    Attributes:
        code: the library's result code (``2305``).
        name: its name, the constant of ``zelusb.h`` or its family (``"ZELUSB_E_NO_PAPER"``).
        meaning: what it means, in a few words (``"no paper"``).
    """

    code: int
    name: str
    meaning: str

    def __init__(self, code: int, context: Optional[str] = None) -> None:
        result = _native.zelresult()
        self.code = code
        self.name = result.zelresult_name(code).decode("ascii", "replace")
        self.meaning = result.zelresult_meaning(code).decode("utf-8", "replace")
        self.context = context
        super().__init__(f"{context}: {describe(code)}" if context else describe(code))


class NotFoundError(Error):
    """No printer found, none with that serial number, or the printer is gone (1004, 1008, 2000)."""


class InUseError(Error):
    """Another program or thread holds the printer (1500)."""


class NoSessionError(Error):
    """The calling thread has no open session (1501)."""


class ThreadError(NoSessionError):
    """A session was used from a thread other than the one that opened it.

    The library keeps one session per thread: a session belongs to the thread
    that opened it, and every call on it must come from that thread. Open the
    library in each thread that uses it (``with zelusb.open() as lib:``).
    """


class ParameterError(Error, ValueError):
    """The library refused a value: parameter error (1006), or a paper size the printer lacks (2301)."""


class FileError(Error):
    """A named file (profile, filter, firmware) cannot be opened or read completely (1005)."""


class BusyError(Error):
    """The printer is busy (2100 to 2107)."""


class StandbyError(Error):
    """The printer is in stand-by (2150)."""


class PrinterFaultError(Error):
    """The printer reports an error condition (2303 to 2310, 2315 to 2318): a jam, an open cover, ..."""


class OutOfMediaError(PrinterFaultError):
    """The printer is out of paper (2305) or of ink ribbon (2306)."""


class CommunicationError(Error):
    """A USB transfer failed, timed out or brought a malformed answer (2600), or an undefined answer (2504)."""


_FAMILIES = (
    (lambda c: c in (1004, 1008, E_NOT_RECOGNISED), NotFoundError),
    (lambda c: c == E_PRINTER_IN_USE, InUseError),
    (lambda c: c == E_NO_SESSION, NoSessionError),
    (lambda c: c in (E_PARAMETER, E_PAPER_SIZE), ParameterError),
    (lambda c: c == E_FILE, FileError),
    (lambda c: 2100 <= c <= 2107, BusyError),
    (lambda c: c == 2150, StandbyError),
    (lambda c: c in (2305, 2306), OutOfMediaError),
    (lambda c: 2303 <= c <= 2310 or 2315 <= c <= 2318, PrinterFaultError),
    (lambda c: c in (2504, E_USB), CommunicationError),
)


def error_for(code: int, context: Optional[str] = None) -> Error:
    """The exception for a result code: the class of its family, else :class:`Error`."""
    for belongs, family in _FAMILIES:
        if belongs(code):
            return family(code, context)
    return Error(code, context)
