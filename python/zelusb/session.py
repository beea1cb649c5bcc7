"""An opened library: the calling thread's session, and the rule that binds it to that thread."""

from __future__ import annotations

import ctypes
import threading
from typing import Dict, List, Optional

from . import _native
from .errors import E_NO_SESSION, NoSessionError, ThreadError, error_for

_SERIAL_SIZE = 8

# The threads of this process that have the library open, with the number of
# open Library objects each; open and close of all threads go through _lock.
_lock = threading.Lock()
_open_in_thread: Dict[int, int] = {}


class Library:
    """The library opened by one thread: a session of that thread.

    A session belongs to the thread that opened it, as the library's sessions
    do: every call on it, and on the printers it lists, must come from that
    thread (another thread gets :class:`ThreadError`). Threads that print at
    the same time each open the library for themselves. Use it as a context
    manager, which closes it on exit, or call :meth:`close`.
    """

    def __init__(self) -> None:
        self._owner = threading.get_ident()
        self._owner_name = threading.current_thread().name
        self._closed = False
        library = _native.zelusb()
        with _lock:
            if self._owner not in _open_in_thread:
                # One session slot per thread: raise the count when every slot is taken.
                bound, slots = ctypes.c_ushort(0), ctypes.c_ushort(0)
                library.zelusb_AttachThreadCount(ctypes.byref(bound), ctypes.byref(slots))
                if bound.value >= slots.value and slots.value < 100:
                    library.zelusb_MakeThread(bound.value + 1)
            code = ctypes.c_ushort(0)
            if not library.zelusb_open(ctypes.byref(code)):
                if self._owner not in _open_in_thread:
                    library.zelusb_close()
                raise error_for(code.value, "cannot open the printers")
            _open_in_thread[self._owner] = _open_in_thread.get(self._owner, 0) + 1

    def check_thread(self) -> None:
        """Raises unless the calling thread is the one that opened this session and it is open."""
        if threading.get_ident() != self._owner:
            raise ThreadError(E_NO_SESSION,
                              f"this zelusb session belongs to thread {self._owner_name!r}, which opened it; "
                              f"thread {threading.current_thread().name!r} must open its own (zelusb.open())")
        if self._closed:
            raise NoSessionError(E_NO_SESSION, "this zelusb session is closed")

    def close(self) -> None:
        """Closes the session (from the thread that opened it); closing again does nothing."""
        if self._closed:
            return
        self.check_thread()
        self._closed = True
        with _lock:
            _open_in_thread[self._owner] -= 1
            if _open_in_thread[self._owner] == 0:
                del _open_in_thread[self._owner]
                _native.zelusb().zelusb_close()

    @property
    def closed(self) -> bool:
        return self._closed

    def __enter__(self) -> "Library":
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()

    def printers(self) -> List["Printer"]:
        """The attached printers, in the library's order.

        A printer that another program was printing on while it was listed may
        show no serial number (``serial`` is None); a later listing reads it.
        """
        self.check_thread()
        library = _native.zelusb()
        indexes = (ctypes.c_ubyte * 128)()
        serials = (ctypes.c_ubyte * (128 * _SERIAL_SIZE))()
        # Two listings, of device indexes and of serial numbers: once more when
        # a printer came or went between them.
        for _ in range(2):
            count = library.zelusb_listupPrinter(indexes)
            listed = library.zelusb_listupPrinterSN(serials)
            if listed == count:
                break
        count = min(count, listed)
        printers = []
        for i in range(max(count, 0)):
            serial = bytes(serials[i * _SERIAL_SIZE:(i + 1) * _SERIAL_SIZE])
            printers.append(Printer(self, indexes[i], None if serial == bytes(_SERIAL_SIZE) else serial))
        return printers

    def printer(self, serial: Optional[str] = None) -> "Printer":
        """The printer with this serial number (in either case), or the first one."""
        printers = self.printers()
        for printer in printers:
            if serial is None or (printer.serial or "").upper() == serial.upper():
                return printer
        raise error_for(1008 if printers else 1004,
                        f"no printer {serial}" if serial is not None else "no printer attached")

    def __repr__(self) -> str:
        state = "closed" if self._closed else "open"
        return f"<zelusb.Library {state}, thread {self._owner_name!r}>"


from .printer import Printer  # noqa: E402  (Printer refers back to Library)
