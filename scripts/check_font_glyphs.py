#!/usr/bin/env python3
"""Checks that the shipped fonts have a glyph for every character of every
localization table, so that no translation shows empty boxes.

    scripts/check_font_glyphs.py [CONTENT_DIR]   (default: content)

Reads the font files named by Resources/Fonts/*.json and the character maps
in them (TrueType 'cmap' formats 4 and 12). Exits 0 when every character is
covered, 1 with one line per missing character and table, 2 for a file that
cannot be read.
"""

import glob
import json
import os
import struct
import sys

# Markup of the rich-text labels, not shown as text.
MARKUP = ("<b>", "</b>", "<i>", "</i>", "<br>")


def cmap_characters(path):
    with open(path, "rb") as f:
        data = f.read()
    num_tables = struct.unpack(">H", data[4:6])[0]
    cmap = None
    for i in range(num_tables):
        tag, _, offset, _ = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        if tag == b"cmap":
            cmap = offset
    if cmap is None:
        raise ValueError("no character map")
    characters = set()
    count = struct.unpack(">H", data[cmap + 2:cmap + 4])[0]
    for i in range(count):
        platform, encoding, offset = struct.unpack(">HHI", data[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
        if platform not in (0, 3):
            continue
        table = cmap + offset
        kind = struct.unpack(">H", data[table:table + 2])[0]
        if kind == 4:
            segments = struct.unpack(">H", data[table + 6:table + 8])[0] // 2
            ends = struct.unpack(">%dH" % segments, data[table + 14:table + 14 + 2 * segments])
            starts_at = table + 16 + 2 * segments
            starts = struct.unpack(">%dH" % segments, data[starts_at:starts_at + 2 * segments])
            deltas_at = starts_at + 2 * segments
            deltas = struct.unpack(">%dh" % segments, data[deltas_at:deltas_at + 2 * segments])
            offsets_at = deltas_at + 2 * segments
            offsets = struct.unpack(">%dH" % segments, data[offsets_at:offsets_at + 2 * segments])
            for s in range(segments):
                for code in range(starts[s], ends[s] + 1):
                    if code == 0xFFFF:
                        continue
                    if offsets[s] == 0:
                        glyph = (code + deltas[s]) & 0xFFFF
                    else:
                        at = offsets_at + 2 * s + offsets[s] + 2 * (code - starts[s])
                        glyph = struct.unpack(">H", data[at:at + 2])[0]
                        glyph = (glyph + deltas[s]) & 0xFFFF if glyph else 0
                    if glyph:
                        characters.add(code)
        elif kind == 12:
            groups = struct.unpack(">I", data[table + 12:table + 16])[0]
            for g in range(groups):
                start, end, _ = struct.unpack(">III", data[table + 16 + 12 * g:table + 28 + 12 * g])
                characters.update(range(start, end + 1))
    return characters


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content")
    fonts = []
    try:
        for description in sorted(glob.glob(os.path.join(content, "Resources", "Fonts", "*.json"))):
            with open(description, encoding="utf-8") as f:
                font = json.load(f)
            for key in ("file", "boldFile"):
                if key in font:
                    fonts.append((description, font[key], cmap_characters(font[key])))
    except (OSError, ValueError, struct.error) as error:
        print("cannot read a font: %s" % error, file=sys.stderr)
        return 2
    missing = 0
    for table in sorted(glob.glob(os.path.join(content, "Localization", "*", "*.json"))):
        try:
            with open(table, encoding="utf-8") as f:
                entries = json.load(f)["entries"]
        except (OSError, ValueError, KeyError) as error:
            print("%s: cannot read the table: %s" % (table, error), file=sys.stderr)
            return 2
        for name, text in entries.items():
            for tag in MARKUP:
                text = text.replace(tag, "")
            for character in sorted(set(text)):
                for description, file, characters in fonts:
                    if ord(character) not in characters and not character.isspace():
                        print("%s: entry '%s': U+%04X '%s' has no glyph in %s" %
                              (table, name, ord(character), character, file))
                        missing += 1
    if missing:
        return 1
    print("every character of %d tables has a glyph in %d font files" %
          (len(glob.glob(os.path.join(content, "Localization", "*", "*.json"))), len(fonts)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
