#!/usr/bin/env python3
"""Draws the gallery's pictures and writes them as PNG files.

Only the standard library is used (zlib for the PNG data stream), so the
pictures can be made again anywhere:

    scripts/make_art.py            # writes content/Resources/Gallery/*.png

Every picture is computed from a formula, so the output is the same on each
run and the files can be kept in the repository.
"""
import math
import pathlib
import struct
import zlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "content" / "Resources" / "Gallery"


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), with y counted from the top row."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(bytes(max(0, min(255, int(round(c)))) for c in pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    path.write_bytes(png)
    print(path)


def quadrants(x, y):
    """Four flat colours, so that a wrong texture orientation shows at once:
    red top left, green top right, blue bottom left, yellow bottom right."""
    top, left = y < 32, x < 32
    if top:
        return (224, 64, 64, 255) if left else (64, 192, 96, 255)
    return (64, 96, 224, 255) if left else (240, 200, 48, 255)


def frame(x, y):
    """A 48x48 light panel for nine-slicing and tinting: a 12-pixel rim that
    darkens towards the outside, a white inner line, and a flat middle that
    stretches."""
    edge = min(x, y, 47 - x, 47 - y)
    if edge < 10:
        return (150 + 8 * edge, 150 + 8 * edge, 150 + 8 * edge, 255)
    if edge < 12:
        return (255, 255, 255, 255)
    return (235, 235, 235, 255)


def ring(x, y):
    """A 128x128 disc with a soft edge, for the radial fill."""
    dx, dy = x + 0.5 - 64, y + 0.5 - 64
    d = math.hypot(dx, dy)
    alpha = max(0.0, min(1.0, 62 - d))
    return (250, 170, 40, 255 * alpha)


def spark(x, y):
    """A 16x16 round dot that fades to its edge: one particle."""
    d = math.hypot(x + 0.5 - 8, y + 0.5 - 8) / 8
    alpha = max(0.0, 1.0 - d) ** 1.5
    return (255, 255, 255, 255 * alpha)


def bar(x, y):
    """A 256x32 left-to-right ramp from teal to violet, for the horizontal fill."""
    t = x / 255
    return (40 + 160 * t, 180 - 120 * t, 170 + 60 * t, 255)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    write_png(OUT / "Quadrants.png", 64, 64, quadrants)
    write_png(OUT / "Frame.png", 48, 48, frame)
    (OUT / "Frame.sprite.json").write_text('{"border": [12, 12, 12, 12]}\n')
    write_png(OUT / "Ring.png", 128, 128, ring)
    write_png(OUT / "Spark.png", 16, 16, spark)
    write_png(OUT / "Bar.png", 256, 32, bar)


if __name__ == "__main__":
    main()
