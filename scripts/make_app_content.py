#!/usr/bin/env python3
"""Draws the app's pictures and makes its click sound.

Everything the app shows or plays is generated here from simple shapes, so the
content is ours and can be remade: run this script and commit its output.
Only Python's standard library is used.

    scripts/make_app_content.py [OUTPUT_DIR]   (default: content/Resources)
"""

import math
import os
import struct
import sys
import wave
import zlib

WHITE = (255, 255, 255)


def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(
        b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def coverage(distance):
    """Anti-aliased coverage of a pixel whose centre is `distance` from an edge (negative inside)."""
    return max(0.0, min(1.0, 0.5 - distance))


def sd_round_rect(x, y, cx, cy, half_w, half_h, radius):
    qx = abs(x - cx) - (half_w - radius)
    qy = abs(y - cy) - (half_h - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    inside = min(max(qx, qy), 0.0)
    return outside + inside - radius


def sd_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def sd_segment(x, y, ax, ay, bx, by, half_width):
    px, py = x - ax, y - ay
    dx, dy = bx - ax, by - ay
    h = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * h, py - dy * h) - half_width


def sd_polygon(x, y, points):
    """Signed distance to a simple polygon (even-odd inside test)."""
    d = float("inf")
    inside = False
    n = len(points)
    for i in range(n):
        ax, ay = points[i]
        bx, by = points[(i + 1) % n]
        d = min(d, sd_segment(x, y, ax, ay, bx, by, 0.0))
        if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
            inside = not inside
    return -d if inside else d


def render(size, shape, color=WHITE, supersample=1):
    """shape(x, y) -> signed distance in pixels; returns a size x size RGBA image."""
    width, height = size
    rows = []
    for j in range(height):
        row = []
        for i in range(width):
            a = coverage(shape(i + 0.5, j + 0.5))
            row.append((color[0], color[1], color[2], int(round(a * 255))))
        rows.append(row)
    return rows


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def make_sprites(out):
    sprites = os.path.join(out, "Sprites")
    # Nine-slice button: a rounded square whose corners keep their radius.
    write_png(os.path.join(sprites, "RoundedButton.png"), 96, 96,
              render((96, 96), lambda x, y: sd_round_rect(x, y, 48, 48, 47, 47, 32)))
    write_json(os.path.join(sprites, "RoundedButton.sprite.json"), {"border": [40, 40, 40, 40]})
    write_png(os.path.join(sprites, "Panel.png"), 128, 128,
              render((128, 128), lambda x, y: sd_round_rect(x, y, 64, 64, 63, 63, 48)))
    write_json(os.path.join(sprites, "Panel.sprite.json"), {"border": [56, 56, 56, 56]})
    write_png(os.path.join(sprites, "Pill.png"), 128, 64,
              render((128, 64), lambda x, y: sd_round_rect(x, y, 64, 32, 63, 31, 31)))
    write_json(os.path.join(sprites, "Pill.sprite.json"), {"border": [32, 32, 32, 32]})
    write_png(os.path.join(sprites, "Circle.png"), 128, 128, render((128, 128), lambda x, y: sd_circle(x, y, 64, 64, 62)))
    # Soft dot for the touch sparks.
    soft = []
    for j in range(64):
        row = []
        for i in range(64):
            d = math.hypot(i + 0.5 - 32, j + 0.5 - 32) / 30.0
            a = max(0.0, 1.0 - d) ** 1.6
            row.append((255, 255, 255, int(round(a * 255))))
        soft.append(row)
    write_png(os.path.join(sprites, "Spark.png"), 64, 64, soft)

    icons = os.path.join(sprites, "Icons")
    s = 128
    # Speaker body shared by the two sound icons.
    speaker = union(lambda x, y: sd_round_rect(x, y, 34, 64, 14, 18, 4),
                    lambda x, y: sd_polygon(x, y, [(40, 46), (70, 22), (70, 106), (40, 82)]))
    def arc(radius):
        def shape(x, y):
            dist = math.hypot(x - 62, y - 64)
            ring = abs(dist - radius) - 5
            wedge = (abs(math.atan2(y - 64, x - 62)) - 0.75) * dist
            return max(ring, wedge)
        return shape

    waves = union(arc(24), arc(42))
    write_png(os.path.join(icons, "SoundOn.png"), s, s, render((s, s), union(speaker, waves)))
    cross = union(lambda x, y: sd_segment(x, y, 84, 46, 116, 82, 6), lambda x, y: sd_segment(x, y, 116, 46, 84, 82, 6))
    write_png(os.path.join(icons, "SoundOff.png"), s, s, render((s, s), union(speaker, cross)))
    write_png(os.path.join(icons, "Close.png"), s, s,
              render((s, s), union(lambda x, y: sd_segment(x, y, 36, 36, 92, 92, 8),
                                   lambda x, y: sd_segment(x, y, 92, 36, 36, 92, 8))))
    write_png(os.path.join(icons, "Back.png"), s, s,
              render((s, s), union(lambda x, y: sd_segment(x, y, 40, 64, 96, 64, 8),
                                   lambda x, y: sd_segment(x, y, 40, 64, 66, 38, 8),
                                   lambda x, y: sd_segment(x, y, 40, 64, 66, 90, 8))))
    star = []
    for k in range(10):
        r = 54 if k % 2 == 0 else 24
        a = -math.pi / 2 + k * math.pi / 5
        star.append((64 + r * math.cos(a), 66 + r * math.sin(a)))
    write_png(os.path.join(icons, "Star.png"), s, s, render((s, s), lambda x, y: sd_polygon(x, y, star)))
    share = union(lambda x, y: sd_circle(x, y, 92, 34, 14), lambda x, y: sd_circle(x, y, 36, 64, 14),
                  lambda x, y: sd_circle(x, y, 92, 94, 14), lambda x, y: sd_segment(x, y, 36, 64, 92, 34, 5),
                  lambda x, y: sd_segment(x, y, 36, 64, 92, 94, 5))
    write_png(os.path.join(icons, "Share.png"), s, s, render((s, s), share))
    write_png(os.path.join(icons, "Shield.png"), s, s,
              render((s, s), lambda x, y: sd_polygon(x, y, [(64, 16), (104, 32), (100, 76), (64, 112), (28, 76),
                                                             (24, 32)])))
    gear_teeth = [lambda x, y, k=k: sd_round_rect(
        (x - 64) * math.cos(k * math.pi / 4) + (y - 64) * math.sin(k * math.pi / 4) + 64,
        -(x - 64) * math.sin(k * math.pi / 4) + (y - 64) * math.cos(k * math.pi / 4) + 64, 64, 64, 12, 52, 4)
        for k in range(4)]
    gear = subtract(union(lambda x, y: sd_circle(x, y, 64, 64, 38), *gear_teeth), lambda x, y: sd_circle(x, y, 64, 64, 16))
    write_png(os.path.join(icons, "Gear.png"), s, s, render((s, s), gear))
    write_png(os.path.join(icons, "Exit.png"), s, s,
              render((s, s), union(subtract(lambda x, y: abs(sd_circle(x, y, 64, 70, 40)) - 7,
                                            lambda x, y: sd_round_rect(x, y, 64, 34, 22, 30, 4)),
                                   lambda x, y: sd_segment(x, y, 64, 18, 64, 62, 7))))
    # A block made of three faces, for the logo; drawn large, it is shown big.
    big = 512
    k = big / 128.0
    top = [(64 * k, 14 * k), (112 * k, 38 * k), (64 * k, 62 * k), (16 * k, 38 * k)]
    left = [(16 * k, 44 * k), (60 * k, 68 * k), (60 * k, 118 * k), (16 * k, 92 * k)]
    right = [(68 * k, 68 * k), (112 * k, 44 * k), (112 * k, 92 * k), (68 * k, 118 * k)]
    logo = []
    for j in range(big):
        row = []
        for i in range(big):
            x, y = i + 0.5, j + 0.5
            faces = [(sd_polygon(x, y, top), (120, 200, 90)), (sd_polygon(x, y, left), (134, 96, 62)),
                     (sd_polygon(x, y, right), (104, 72, 46))]
            best = min(faces, key=lambda f: f[0])
            a = coverage(best[0])
            c = best[1]
            row.append((c[0], c[1], c[2], int(round(a * 255))))
        logo.append(row)
    write_png(os.path.join(sprites, "Logo.png"), big, big, logo)


def write_json(path, data):
    import json
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=2)
        f.write("\n")


def make_click(out):
    """A short, soft click: a pitched blip with a fast decay, 16-bit mono."""
    rate = 44100
    length = int(rate * 0.05)
    frames = bytearray()
    for n in range(length):
        t = n / rate
        envelope = math.exp(-t * 90.0)
        sample = 0.55 * envelope * math.sin(2 * math.pi * 1800 * t) + 0.25 * envelope * math.sin(2 * math.pi * 900 * t)
        frames += struct.pack("<h", int(max(-1.0, min(1.0, sample)) * 32767))
    path = os.path.join(out, "Audio", "Click.wav")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "Resources")
    make_sprites(out)
    make_click(out)
    print("content written to", out)


if __name__ == "__main__":
    main()
