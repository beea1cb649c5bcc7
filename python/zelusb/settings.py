"""The colour and sharpening settings of a page, given as keyword arguments.

Every page is printed with exactly the settings its call names: what a call
leaves out is set back to the default (no colour matching, no gamma curve, no
sharpening), so nothing carries over from an earlier page.
"""

from __future__ import annotations

import ctypes
import os
from typing import Optional, Sequence, Tuple, Union

from . import _native
from .errors import E_PARAMETER, error_for

PathLike = Union[str, "os.PathLike[str]"]
# A preset name, nine filter coefficients (the filter divides by 100), or a
# text file of nine numbers.
Sharpening = Union[str, Sequence[int], "os.PathLike[str]"]

SHARPENING_PRESETS = {
    "soft": (0, -5, 0, -5, 120, -5, 0, -5, 0),
    "normal": (0, -10, 0, -10, 140, -10, 0, -10, 0),
    "strong": (-10, -10, -10, -10, 180, -10, -10, -10, -10),
}

_Table = ctypes.c_ubyte * 256


def _path(path: PathLike) -> bytes:
    return os.fsencode(path)


def _check(ok: int, code: ctypes.c_ushort, what: str) -> None:
    if not ok:
        raise error_for(code.value, what)


def sharpening_filter(sharpening: Optional[Sharpening]) -> Optional[Tuple[int, ...]]:
    """The nine coefficients of a preset, a sequence, or a filter file read by the library."""
    if sharpening is None:
        return None
    if isinstance(sharpening, str) and sharpening in SHARPENING_PRESETS:
        return SHARPENING_PRESETS[sharpening]
    if isinstance(sharpening, (str, os.PathLike)):
        coefficients = (ctypes.c_int * 9)()
        code = ctypes.c_ushort(0)
        _check(_native.zelusb().zelusb_getMtf(_path(sharpening), coefficients, ctypes.byref(code)), code,
               f"cannot read the sharpening filter {os.fspath(sharpening)} (or preset: "
               + ", ".join(SHARPENING_PRESETS) + ")")
        return tuple(coefficients)
    coefficients = tuple(int(k) for k in sharpening)
    if len(coefficients) != 9:
        raise error_for(E_PARAMETER, f"a sharpening filter has 9 coefficients, not {len(coefficients)}")
    return coefficients


def apply(icc_profiles: Optional[Tuple[PathLike, PathLike]], rendering_intent: int, gamma: Optional[float],
          sharpening: Optional[Sharpening]) -> None:
    """Sets the colour matching, gamma curve and sharpening of the next page of the calling thread's session."""
    library = _native.zelusb()
    if rendering_intent not in (0, 1, 2):
        raise error_for(E_PARAMETER, f"the rendering intent is 0, 1 or 2, not {rendering_intent}")
    curve: Sequence[Optional[ctypes.Array]] = (None, None, None)
    if gamma is not None:
        if not 0.1 <= gamma <= 10:
            raise error_for(E_PARAMETER, f"gamma is from 0.1 to 10, not {gamma}")
        # As image tools mean it: above 1 lightens the mid-tones (the output is
        # the input raised to 1/gamma); the library takes the exponent.
        curve = (_Table(), _Table(), _Table())
        library.zelusb_makeGamma(round(100 / gamma), *curve)
    source = destination = None
    if icc_profiles is not None:
        source, destination = (_path(p) for p in icc_profiles)
    code = ctypes.c_ushort(0)
    what = ("cannot set up colour matching from {} to {}".format(*(os.fspath(p) for p in icc_profiles))
            if icc_profiles is not None else "cannot set the gamma curve")
    _check(library.zelusb_setIcctable(source, destination, rendering_intent, None, None, None, *curve,
                                      ctypes.byref(code)), code, what)
    coefficients = sharpening_filter(sharpening)
    library.zelusb_setmtf((ctypes.c_int * 9)(*coefficients) if coefficients else None)
