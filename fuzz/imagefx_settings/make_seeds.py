#!/usr/bin/env python3
"""Writes the seed records of the imagefx_settings target (fuzz/corpus/imagefx_settings/):
a plain record, and records with the thermal model, sharpening, heat steps and each
overcoat texture on, each followed by a few image levels."""
import pathlib
import struct
import sys

SIZE = 0x3094


def record(width, rows, head, x_offset=0, sharpening=0, thermal=0, steps=False, texture=0, mode=0):
    r = bytearray(SIZE)
    for p in range(4):
        for v in range(256):
            struct.pack_into('<H', r, 0x0000 + (p * 256 + v) * 2, v * 4)       # energy
            struct.pack_into('<H', r, 0x0800 + (p * 256 + v) * 2, 256 - v)     # heat weight
            struct.pack_into('<h', r, 0x1248 + (p * 256 + v) * 2, 64)          # rising gain
            struct.pack_into('<h', r, 0x1A48 + (p * 256 + v) * 2, 32)          # falling gain
        struct.pack_into('<H', r, 0x2248 + p * 2, 1023)                        # emax
        struct.pack_into('<H', r, 0x2250 + p * 2, 16)                          # kx
        struct.pack_into('<H', r, 0x2258 + p * 2, 16)                          # ky
        struct.pack_into('<H', r, 0x2260 + p * 2, 4)                           # threshold
        if steps:
            struct.pack_into('<H', r, 0x1000 + p * 2, 3)
            struct.pack_into('<H', r, 0x1008 + p * 2, 2)
            struct.pack_into('<H', r, 0x1010 + p * 2, 5)
            struct.pack_into('<i', r, 0x1018 + p * 4, 900)
            struct.pack_into('<i', r, 0x1028 + p * 4, 300)
            struct.pack_into('<i', r, 0x1038 + p * 4, 1000)
        f = [4000, 3000, 2000, 100, 100, 100, 50, 40, 30, 20, 300, 200, 100, 0, 0, 0, 128, 10]
        struct.pack_into('<18i', r, 0x1048 + p * 0x80, *f)
    struct.pack_into('<hhhh', r, 0x2268, sharpening, thermal, 0x40, texture)
    struct.pack_into('<4h', r, 0x2270, 10, 60, 120, 200)
    struct.pack_into('<h', r, 0x2278, mode)
    struct.pack_into('<hH', r, 0x2280, x_offset, head)
    struct.pack_into('<HH', r, 0x3090, width, rows)
    return bytes(r) + bytes((i * 37) % 256 for i in range(97))


seeds = {
    'plain.bin': record(40, 3, 64),
    'thermal_sharpening.bin': record(64, 4, 80, sharpening=1, thermal=1),
    'heat_steps.bin': record(32, 2, 48, steps=True, thermal=1),
    'matte_texture.bin': record(50, 5, 64, texture=1, mode=128),
    'cells_texture.bin': record(50, 3, 64, texture=1, mode=2),
    'wider_than_head.bin': record(2100, 2, 2060, x_offset=-20, sharpening=1),
}
out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else 'fuzz/corpus/imagefx_settings')
out.mkdir(parents=True, exist_ok=True)
for name, data in seeds.items():
    (out / name).write_bytes(data)
