"""Firmware update: a firmware file sent to the selected printer, and the wait while it rewrites its flash."""

from __future__ import annotations

import ctypes
import enum
import os
import time
from typing import Callable, Optional, Union

from . import _native
from .errors import BUSY_REWRITING, E_FILE, E_PARAMETER, error_for

# Called with the stage ("sending", "rewriting" or "done"), the work done in it
# and its whole: bytes of the file while sending, seconds while the printer
# rewrites its flash (the whole being the time limit).
Progress = Callable[[str, float, float], None]

_RESET_FLAG = 0x10
_POLL_SECONDS = 0.5  # the printer tells its state only when asked


class Part(enum.IntEnum):
    """The firmware parts a printer takes; any other number is sent as the update target itself."""

    USB = 1    #: the USB controller's firmware (exactly 49,152 bytes)
    MAIN = 2   #: the main program
    DSP = 3    #: the DSP program
    TABLE = 4  #: table data


def update(path: str, part: Union[Part, int], reset: bool, progress: Optional[Progress], timeout: float) -> None:
    """Sends the firmware file at path to the selected printer of the calling thread's session.

    The library holds the printer for the whole transfer. With reset (not for
    the USB part) the printer restarts and rewrites its flash memory: the call
    then waits, at most timeout seconds, until the printer stops reporting
    that it rewrites (busy state 2107), telling the seconds waited to progress;
    any other answer ends the wait (a printer that restarts may be gone for a
    moment).
    Without reset the printer rewrites its flash later; nothing waits for it.
    """
    if not 0 <= part <= 0x0F:
        raise error_for(E_PARAMETER, f"firmware parts are 0 to 15, not {part}")
    try:
        size = os.path.getsize(path)
    except OSError as error:
        raise error_for(E_FILE, f"cannot read the firmware file {path}: {error.strerror}") from None
    report = progress or (lambda stage, done, whole: None)
    report("sending", 0, size)
    code = ctypes.c_ushort(0)
    kind = int(part) | (_RESET_FLAG if reset else 0)
    if not _native.zelusb().zelusb_updateFirmware(kind, os.fsencode(path), ctypes.byref(code)):
        raise error_for(code.value, f"cannot update the firmware from {path}")
    report("sending", size, size)
    if reset and part != Part.USB:
        _wait_while_rewriting(report, timeout)
    report("done", 1, 1)


def _wait_while_rewriting(report: Progress, timeout: float) -> None:
    # Asked half a second after the last byte at the earliest, as fwtool does:
    # a printer that restarts takes a moment before it reports the rewrite.
    status = _native.zelusb().zelusb_status
    start = time.monotonic()
    code = ctypes.c_ushort(0)
    while True:
        report("rewriting", min(time.monotonic() - start, timeout), timeout)
        time.sleep(_POLL_SECONDS)
        status(ctypes.byref(code))
        if code.value != BUSY_REWRITING:
            return
        if time.monotonic() - start > timeout:
            raise error_for(BUSY_REWRITING, f"the printer did not finish rewriting its firmware in {timeout:g} s")
