"""Loading libzelusb and libzelresult, and the C signatures of the functions used.

The libraries are looked up, in this order, in the directory named by the
environment variable ``ZELUSB_LIBRARY_DIR`` (a build tree, or an installation
the dynamic loader does not search), then by the dynamic loader under their
versioned names (``libzelusb.so.1``), their plain names (``libzelusb.so``) and
whatever ``ctypes.util.find_library`` reports. ``libzelusb`` loads its three
run-time libraries from its own directory by itself.
"""

from __future__ import annotations

import ctypes
import ctypes.util
import os
from ctypes import POINTER, c_char_p, c_int, c_short, c_ubyte, c_uint, c_ushort, c_void_p
from typing import Optional

LIBRARY_DIR_VARIABLE = "ZELUSB_LIBRARY_DIR"

_ushort_p = POINTER(c_ushort)

# name: (return type, argument types)
_ZELUSB_FUNCTIONS = {
    "zelusb_MakeThread": (c_int, [c_ushort]),
    "zelusb_open": (c_int, [_ushort_p]),
    "zelusb_close": (None, []),
    "zelusb_AttachThreadCount": (c_int, [_ushort_p, _ushort_p]),
    "zelusb_listupPrinter": (c_short, [POINTER(c_ubyte)]),
    "zelusb_listupPrinterSN": (c_short, [POINTER(c_ubyte)]),
    "zelusb_selectPrinter": (c_ubyte, [c_ubyte, _ushort_p]),
    "zelusb_selectPrinterSN": (c_void_p, [c_char_p, _ushort_p]),
    "zelusb_getPrinterInfo": (c_int, [c_ushort, c_void_p, POINTER(c_uint)]),
    "zelusb_setPrinterInfo": (c_int, [c_ushort, c_void_p, POINTER(c_uint), _ushort_p]),
    "zelusb_status": (c_int, [_ushort_p]),
    "zelusb_imageformat": (c_int, [c_ushort, c_ushort, c_ushort, c_ushort, c_ushort, c_void_p, _ushort_p]),
    "zelusb_copies": (c_int, [c_ushort, _ushort_p]),
    "zelusb_startpage": (c_int, [c_ushort, _ushort_p, _ushort_p]),
    "zelusb_endpage": (c_int, [_ushort_p]),
    "zelusb_write": (c_int, [c_void_p, POINTER(c_uint), _ushort_p]),
    "zelusb_setmtf": (None, [c_void_p]),
    "zelusb_getMtf": (c_int, [c_char_p, POINTER(c_int), _ushort_p]),
    "zelusb_makeGamma": (None, [c_ushort, c_void_p, c_void_p, c_void_p]),
    "zelusb_setIcctable": (c_int, [c_char_p, c_char_p, c_ushort] + [c_void_p] * 6 + [_ushort_p]),
    "zelusb_updateFirmware": (c_int, [c_ubyte, c_char_p, _ushort_p]),
}

_ZELRESULT_FUNCTIONS = {
    "zelresult_name": (c_char_p, [c_ushort]),
    "zelresult_meaning": (c_char_p, [c_ushort]),
    "zelresult_describe": (c_int, [c_ushort, c_char_p, ctypes.c_size_t]),
}


def _candidates(stem: str) -> list:
    directory = os.environ.get(LIBRARY_DIR_VARIABLE)
    if directory:
        return [os.path.join(directory, stem + ".so.1"), os.path.join(directory, stem + ".so")]
    names = [stem + ".so.1", stem + ".so"]
    found = ctypes.util.find_library(stem[3:])
    if found:
        names.append(found)
    return names


def _load(stem: str, functions: dict) -> ctypes.CDLL:
    errors = []
    for name in _candidates(stem):
        try:
            library = ctypes.CDLL(name)
        except OSError as error:
            errors.append(str(error))
            continue
        for function, (restype, argtypes) in functions.items():
            entry = getattr(library, function)
            entry.restype = restype
            entry.argtypes = argtypes
        return library
    where = os.environ.get(LIBRARY_DIR_VARIABLE)
    hint = (f" in {LIBRARY_DIR_VARIABLE}={where}" if where else
            f" (install it, or name its directory in {LIBRARY_DIR_VARIABLE})")
    raise OSError(f"cannot load {stem}.so{hint}: " + "; ".join(errors))


_zelusb: Optional[ctypes.CDLL] = None
_zelresult: Optional[ctypes.CDLL] = None


def zelusb() -> ctypes.CDLL:
    """libzelusb, loaded on first use."""
    global _zelusb
    if _zelusb is None:
        _zelusb = _load("libzelusb", _ZELUSB_FUNCTIONS)
    return _zelusb


def zelresult() -> ctypes.CDLL:
    """libzelresult, loaded on first use."""
    global _zelresult
    if _zelresult is None:
        _zelresult = _load("libzelresult", _ZELRESULT_FUNCTIONS)
    return _zelresult
