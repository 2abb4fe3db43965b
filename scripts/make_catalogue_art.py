#!/usr/bin/env python3
"""Draws the catalogue's pictures and packs the add-on files it delivers.

Everything is computed from formulas and seeded random numbers, so each run
gives the same files and they can be kept in the repository. Only Python's
standard library is used.

    scripts/make_catalogue_art.py [CONTENT_DIR]   (default: content)

It writes:
  Resources/Catalogue/Icons/<Id>.png          one 128x128 icon per record
  Resources/Catalogue/Shots/<Id><N>.png       320x180 screenshots
  Resources/Catalogue/Manuals/<Kind>.png      one illustration per manual kind
  Resources/Flags/<code>.png                  one flag per shipped locale
  Resources/Sprites/Icons/ArrowLeft.png, ArrowRight.png
  StreamingAssets/<ModPath>                   the add-on archives
"""

import io
import json
import math
import os
import random
import struct
import sys
import zipfile
import zlib

# Id, kind, palette seed, screenshot count, archive path: the same records
# as Resources/ModsData/*.json.
RECORDS = [
    ("FurniturePlus", "mod", 11, 3, "Mods/FurniturePlus.shelfmod"),
    ("SkyIslands", "world", 23, 4, "Worlds/SkyIslands.shelfworld"),
    ("KnightsPack", "skin", 35, 2, "Skins/KnightsPack.shelfskin"),
    ("MoreOres", "mod", 47, 5, "Mods/MoreOres.shelfmod"),
    ("DesertTemple", "world", 59, 1, "Worlds/DesertTemple.shelfworld"),
    ("FarmFriends", "mod", 61, 0, "Mods/FarmFriends.shelfmod"),
    ("PixelRobots", "skin", 73, 3, "Skins/PixelRobots.shelfskin"),
    ("MedievalTown", "world", 85, 3, "Worlds/MedievalTown.shelfworld"),
    ("PocketPets", "mod", 97, 2, "Mods/PocketPets.shelfmod"),
    ("ShadowNinjas", "skin", 109, 3, "Skins/ShadowNinjas.shelfskin"),
    ("FrozenCaves", "world", 121, 2, "Worlds/FrozenCaves.shelfworld"),
    ("CircuitHelpers", "mod", 133, 4, "Mods/CircuitHelpers.shelfmod"),
]


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), with y counted from the top row."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(max(0, min(255, int(c))) for c in pixel(x, y)))
    write_raw_png(path, width, height, rows)


def png_bytes(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
            chunk(b"IEND", b""))


def write_raw_png(path, width, height, rows):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png_bytes(width, height, rows))


def palette(seed):
    rng = random.Random(seed)
    hue = rng.random()
    colors = []
    for i in range(5):
        h = (hue + i * 0.13) % 1.0
        colors.append(hsv(h, 0.45 + 0.1 * i % 0.4, 0.55 + 0.08 * i))
    return colors


def hsv(h, s, v):
    i = int(h * 6) % 6
    f = h * 6 - int(h * 6)
    p, q, t = v * (1 - s), v * (1 - f * s), v * (1 - (1 - f) * s)
    r, g, b = [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][i]
    return (r * 255, g * 255, b * 255)


def shade(color, k):
    return tuple(max(0, min(255, c * k)) for c in color)


def landscape(seed, kind, width, height, block):
    """A blocky side view: sky, hills of stacked blocks, and something that
    says what the record is (a chest, a floating island, a figure)."""
    rng = random.Random(seed)
    colors = palette(seed)
    sky_top, sky_bottom = hsv(rng.random() * 0.2 + 0.5, 0.5, 0.95), (235, 240, 250)
    columns = width // block + 1
    base = height * (0.55 + rng.random() * 0.15)
    heights = []
    level = base
    for _ in range(columns):
        level += rng.choice((-1, 0, 0, 1)) * block
        level = max(height * 0.35, min(height * 0.85, level))
        heights.append(level)
    sun = (rng.random() * width, height * (0.12 + rng.random() * 0.15))
    feature_x = int(width * (0.3 + rng.random() * 0.4))

    def pixel(x, y):
        column = x // block
        ground = heights[column]
        edge = (x % block == 0) or (y % block == 0)
        if kind == "world" and abs(x - feature_x) < block * 3 and height * 0.2 < y < height * 0.2 + block * 2:
            return (*shade(colors[1], 0.8 if edge else 1.0), 255)
        if kind == "skin" and abs(x - feature_x) < block and ground - block * 4 < y < ground:
            part = int((ground - y) // block)
            color = colors[3] if part >= 3 else colors[2] if part >= 2 else (60, 70, 120)
            return (*shade(color, 0.8 if edge else 1.0), 255)
        if kind == "mod" and abs(x - feature_x) < block and ground - block < y < ground:
            return (*shade((170, 120, 60), 0.7 if edge else 1.0), 255)
        if y >= ground:
            depth = (y - ground) / block
            color = colors[0] if depth < 1 else colors[4] if depth < 3 else (120, 120, 128)
            return (*shade(color, 0.82 if edge else 1.0), 255)
        if math.hypot(x - sun[0], y - sun[1]) < height * 0.08:
            return (255, 236, 150, 255)
        t = y / height
        return tuple(int(a + (b - a) * t) for a, b in zip(sky_top, sky_bottom)) + (255,)

    return pixel


def icon(seed, kind):
    """A rounded tile with a cube seen from above at an angle."""
    colors = palette(seed)
    size = 128
    top, left, right = colors[1], shade(colors[2], 0.8), shade(colors[3], 0.6)
    accent = {"mod": (250, 210, 80), "world": (120, 200, 250), "skin": (250, 140, 160)}[kind]

    def inside_rounded(x, y, r=22):
        qx = max(r - x, 0, x - (size - 1 - r))
        qy = max(r - y, 0, y - (size - 1 - r))
        return qx * qx + qy * qy <= r * r

    cx, cy, s = 64, 60, 34

    def pixel(x, y):
        if not inside_rounded(x, y):
            return (0, 0, 0, 0)
        # The cube: a top rhombus and two side faces.
        dx, dy = x - cx, y - (cy - s // 2)
        if abs(dx) / s + abs(dy) / (s / 2) <= 1:
            return (*top, 255)
        if 0 <= y - (cy - s // 2) - abs(dx) / 2 <= s and abs(dx) <= s:
            return (*(left if dx < 0 else right), 255)
        if y > 104 and 24 < x < 104 and y < 114:
            return (*accent, 255)
        return (*shade(colors[0], 0.45), 255)

    return pixel


def manual_picture(kind):
    """A phone on the left, an arrow, and a cube on the right."""
    accent = {"Mods": (250, 210, 80), "World": (120, 200, 250), "Skins": (250, 140, 160)}[kind]
    width, height = 480, 200

    def pixel(x, y):
        if 40 <= x <= 140 and 20 <= y <= 180:
            if 50 <= x <= 130 and 34 <= y <= 160:
                return (40, 56, 74, 255)
            return (200, 210, 222, 255)
        if 170 <= x <= 290 and abs(y - 100) <= 10:
            return (*accent, 255)
        if 290 <= x <= 320 and abs(y - 100) <= (320 - x):
            return (*accent, 255)
        if 350 <= x <= 450 and 50 <= y <= 150:
            edge = x in (350, 450) or y in (50, 150) or x == 400 or y == 100
            return (*shade(accent, 0.7 if edge else 1.0), 255)
        return (0, 0, 0, 0)

    return width, height, pixel


def stripes(colors, vertical=False):
    def pixel(x, y):
        t = (x / 240) if vertical else (y / 160)
        index = min(int(t * len(colors)), len(colors) - 1)
        return (*colors[index], 255)

    return pixel


def flag(code):
    """Simplified flags drawn for the app (240x160)."""
    if code == "de":
        return stripes([(20, 20, 20), (210, 30, 40), (250, 200, 30)])
    if code == "fr":
        return stripes([(30, 60, 160), (250, 250, 250), (220, 40, 50)], vertical=True)
    if code == "es":
        return stripes([(200, 20, 30), (250, 195, 0), (250, 195, 0), (200, 20, 30)])
    if code == "pl":
        return stripes([(250, 250, 250), (215, 25, 50)])
    if code == "uk":
        return stripes([(0, 90, 190), (255, 215, 0)])

    # English: a blue field with a white-edged red cross and diagonals.
    def pixel(x, y):
        u, v = x - 120, y - 80
        if abs(u) <= 10 or abs(v) <= 10:
            return (200, 16, 46, 255)
        if abs(u) <= 22 or abs(v) <= 22:
            return (250, 250, 250, 255)
        d1, d2 = abs(u * 160 - v * 240) / 288, abs(u * 160 + v * 240) / 288
        if min(d1, d2) <= 8:
            return (200, 16, 46, 255)
        if min(d1, d2) <= 16:
            return (250, 250, 250, 255)
        return (1, 33, 105, 255)

    return pixel


def arrow(pointing_right):
    def pixel(x, y):
        u = 63 - x if pointing_right else x
        if abs(y - 32) <= u * 0.7 - 6 and 16 <= u <= 48 and u - abs(y - 32) * 1.4 >= 14:
            return (255, 255, 255, 255)
        return (0, 0, 0, 0)

    return pixel


def archive(path, record_id, kind, seed):
    """A zip with a manifest, a texture and seeded content data: a few
    hundred KiB, the same bytes on every run."""
    rng = random.Random(seed * 7919)
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as out:
        def add(name, data):
            info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            out.writestr(info, data)

        manifest = {"format": 1, "id": record_id, "kind": kind, "version": [1, 0, seed % 10]}
        add("manifest.json", json.dumps(manifest, indent=2) + "\n")
        size = 256
        rows = bytearray()
        for y in range(size):
            rows.append(0)
            for x in range(size):
                base = 90 + 40 * math.sin((x + seed) / 9.0) + 40 * math.cos((y - seed) / 7.0)
                rows.extend((int(base + rng.randrange(60)) & 255, int(base * 0.8 + rng.randrange(60)) & 255,
                             int(base * 0.6 + rng.randrange(60)) & 255, 255))
        add("textures/" + record_id.lower() + ".png", png_bytes(size, size, rows))
        blocks = bytes(rng.randrange(256) for _ in range(96 * 1024 + seed * 1024))
        add("data/blocks.bin", blocks)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(buffer.getvalue())


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content")
    resources = os.path.join(content, "Resources")
    for record_id, kind, seed, shots, mod_path in RECORDS:
        write_png(os.path.join(resources, "Catalogue", "Icons", record_id + ".png"), 128, 128, icon(seed, kind))
        for n in range(shots):
            write_png(os.path.join(resources, "Catalogue", "Shots", "%s%d.png" % (record_id, n)), 320, 180,
                      landscape(seed * 10 + n, kind, 320, 180, 10 + 2 * (n % 3)))
        archive(os.path.join(content, "StreamingAssets", mod_path), record_id, kind, seed)
    for kind in ("Mods", "World", "Skins"):
        width, height, pixel = manual_picture(kind)
        write_png(os.path.join(resources, "Catalogue", "Manuals", kind + ".png"), width, height, pixel)
    for code in ("en", "de", "fr", "es", "pl", "uk"):
        write_png(os.path.join(resources, "Flags", code + ".png"), 240, 160, flag(code))
    write_png(os.path.join(resources, "Sprites", "Icons", "ArrowLeft.png"), 64, 64, arrow(False))
    write_png(os.path.join(resources, "Sprites", "Icons", "ArrowRight.png"), 64, 64, arrow(True))
    print("catalogue art written under", content)


if __name__ == "__main__":
    main()
