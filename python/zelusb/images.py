"""What a page can be made of: bytes, a buffer object such as a numpy array, a Pillow image.

Each becomes :class:`PageImage`: contiguous R G B (or B G R) bytes, 3 per pixel,
rows top to bottom, with the address the library reads them from. Nothing is
copied that need not be: ``bytes``, and writable C-contiguous buffers (a numpy
array, a ``bytearray``) are read where they are.
"""

from __future__ import annotations

import ctypes
from typing import Any, Optional, Union

# bytes, bytearray, memoryview, a numpy array of shape (height, width, 3) and
# dtype uint8, any object with the buffer protocol, or a Pillow image.
ImageLike = Union[bytes, bytearray, memoryview, Any]


def _is_pillow_image(image: object) -> bool:
    return type(image).__module__.startswith("PIL.") and hasattr(image, "tobytes") and hasattr(image, "mode")


class PageImage:
    """The pixels of one image (or one panel) as the library takes them."""

    def __init__(self, image: ImageLike, width: Optional[int] = None, height: Optional[int] = None) -> None:
        if _is_pillow_image(image):
            rgb = image if image.mode == "RGB" else image.convert("RGB")
            self._check_size(rgb.size[0], rgb.size[1], width, height)
            self._use(rgb.tobytes(), rgb.size[0], rgb.size[1])
            return
        try:
            view = memoryview(image)
        except TypeError:
            raise TypeError("an image is bytes, a buffer object (a numpy array of shape "
                            f"height x width x 3, uint8) or a Pillow image, not {type(image).__name__}") from None
        if view.itemsize != 1:
            raise TypeError(f"pixels are 8-bit values, not items of {view.itemsize} bytes ({view.format!r})")
        if view.ndim == 3:
            if view.shape[2] != 3:
                raise ValueError(f"an image array has 3 channels (height x width x 3), not {view.shape[2]}")
            self._check_size(view.shape[1], view.shape[0], width, height)
            width, height = view.shape[1], view.shape[0]
        elif view.ndim > 1:
            raise ValueError(f"an image array has the shape height x width x 3, not {view.shape}")
        if width is None or height is None:
            raise ValueError("width and height are needed for an image given as bytes")
        if view.nbytes != width * height * 3:
            raise ValueError(f"{width} x {height} pixels are {width * height * 3} bytes, not {view.nbytes}")
        if not view.c_contiguous:
            self._use(view.tobytes(), width, height)
        elif isinstance(image, bytes):
            self._use(image, width, height)
        elif view.readonly:
            self._use(view.tobytes(), width, height)
        else:
            self._use(view.cast("B"), width, height)

    @staticmethod
    def _check_size(actual_width: int, actual_height: int, width: Optional[int], height: Optional[int]) -> None:
        if (width is not None and width != actual_width) or (height is not None and height != actual_height):
            raise ValueError(f"the image is {actual_width} x {actual_height} pixels, not {width} x {height}")

    def _use(self, data: Union[bytes, memoryview], width: int, height: int) -> None:
        self.width = width
        self.height = height
        self.size = width * height * 3
        # The object that holds the pixels' address must live as long as the
        # page is written: it pins the buffer.
        if isinstance(data, bytes):
            self._pinned: Any = ctypes.c_char_p(data)
            self.address = ctypes.cast(self._pinned, ctypes.c_void_p).value or 0
        else:
            self._pinned = (ctypes.c_char * self.size).from_buffer(data)
            self.address = ctypes.addressof(self._pinned)
