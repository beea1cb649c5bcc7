#!/usr/bin/env python3
"""Prints a photo (JPEG, PNG, ... whatever Pillow reads) on the first printer.

    python3 print_photo.py photo.jpg [--printer SERIAL] [--copies N]
                                     [--sharpen soft|normal|strong] [--gamma G]

The photo is turned upright by its EXIF orientation, turned a quarter when
that suits the medium, and scaled to fit inside the single-image medium whose
shape is closest to it, on white.
"""

import argparse
import sys

from PIL import Image, ImageOps

import zelusb


def best_medium(media, width, height):
    """The single-image medium closest in shape to a width x height photo, and whether to turn the photo."""
    candidates = []
    for medium in media:
        if medium.panels != 1:
            continue
        for turn in (False, True):
            w, h = (height, width) if turn else (width, height)
            candidates.append((abs(w / h - medium.width / medium.height), turn, medium))
    if not candidates:
        raise SystemExit("print_photo: the printer offers no single-image medium")
    _, turn, medium = min(candidates, key=lambda c: c[0])
    return medium, turn


def main():
    parser = argparse.ArgumentParser(description="Prints a photo on the first printer.")
    parser.add_argument("photo")
    parser.add_argument("--printer", help="serial number of the printer (default: the first)")
    parser.add_argument("--copies", type=int, default=1)
    parser.add_argument("--sharpen", choices=sorted(zelusb.SHARPENING_PRESETS))
    parser.add_argument("--gamma", type=float)
    args = parser.parse_args()

    photo = ImageOps.exif_transpose(Image.open(args.photo)).convert("RGB")
    try:
        with zelusb.open() as lib:
            printer = lib.printer(args.printer)
            medium, turn = best_medium(printer.media(), *photo.size)
            if turn:
                photo = photo.transpose(Image.Transpose.ROTATE_90)
            sheet = Image.new("RGB", (medium.width, medium.height), "white")
            fitted = ImageOps.contain(photo, sheet.size, Image.Resampling.LANCZOS)
            sheet.paste(fitted, ((sheet.width - fitted.width) // 2, (sheet.height - fitted.height) // 2))
            job = printer.print_image(sheet, media=medium, copies=args.copies, sharpening=args.sharpen,
                                      gamma=args.gamma)
            print(f"printed {args.photo} on {printer.serial}, medium {medium}, job {job}")
    except zelusb.Error as error:
        print(f"print_photo: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
