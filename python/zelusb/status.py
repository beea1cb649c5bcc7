"""A printer's state as the status query reports it."""

from __future__ import annotations

from dataclasses import dataclass

from . import _native


@dataclass(frozen=True)
class Status:
    """The printer's state: ready (code 0), or the code of its condition.

    Attributes:
        code: 0 when ready, else the condition's result code (2305 no paper, 2150 stand-by, ...).
        name: the code's name (``"ZELUSB_E_NO_PAPER"``).
        meaning: what it means (``"no paper"``).
    """

    code: int
    name: str
    meaning: str

    @classmethod
    def of(cls, code: int) -> "Status":
        result = _native.zelresult()
        return cls(code, result.zelresult_name(code).decode("ascii", "replace"),
                   result.zelresult_meaning(code).decode("utf-8", "replace"))

    @property
    def ready(self) -> bool:
        """True when the printer is ready to take a page."""
        return self.code == 0

    @property
    def busy(self) -> bool:
        """True while the printer is busy (2100 to 2107)."""
        return 2100 <= self.code <= 2107

    @property
    def standby(self) -> bool:
        """True in stand-by (2150)."""
        return self.code == 2150

    def __str__(self) -> str:
        return f"{self.code} {self.name}: {self.meaning}"


def is_condition(code: int) -> bool:
    """True for a code that tells the printer's state (busy, stand-by, passing, an error
    condition, a printer error, self-diagnosis) rather than a failure to ask it."""
    return code == 0 or 2100 <= code <= 2318 or 3000 <= code <= 4555 or code == 8000
