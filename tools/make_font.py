#!/usr/bin/env python3
"""Generates machine/display/font_cp437.cpp, the 8 × 8 glyphs of the 256 codes of code page 437.

Each code's glyph is taken, by the Unicode character the code shows, from the 8 × 8 VGA
console fonts of Debian's console-setup-linux package (PSF files with Unicode tables).
The few characters those fonts lack are drawn below as data. Codes 0, 32 and 255 are blank.

    tools/make_font.py                 writes machine/display/font_cp437.cpp
    tools/make_font.py --check         exits 1 when the committed file differs
    tools/make_font.py --preview F.png also draws the 16 × 16 table of glyphs into F.png
"""

import argparse
import gzip
import struct
import subprocess
import sys
import zlib
from pathlib import Path

PACKAGE = "console-setup-linux"
FONT_DIR = Path("/usr/share/consolefonts")
# Searched in order; the first font whose Unicode table holds the character gives its glyph.
# FullGreek has the PC's double-line box pieces, which Uni2 folds into single lines; Uni2 adds
# the letters FullGreek lacks (å Å ì ò).
FONT_FILES = ["FullGreek-VGA8.psf.gz", "Uni2-VGA8.psf.gz"]
OUTPUT = Path(__file__).resolve().parent.parent / "machine" / "display" / "font_cp437.cpp"

# Codes 1 to 31 show these symbols; 128 to 254 are Python's cp437 codec.
CONTROL_SYMBOLS = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
BLANK_CODES = (0, 32, 255)
# How the generated comments name these codes; a backslash ending a line would continue it.
COMMENT_NAMES = {0: "blank", 32: "blank", 255: "blank", 92: "backslash"}

# The fonts keep the PC's pointer glyphs under the solid triangle characters.
SAME_GLYPH = {"►": "▶", "◄": "◀"}

# Drawn by hand, row 0 first, "#" lit: the characters the fonts lack, and those whose glyph
# there is wrong. In the 8-row fonts the Greek letters and ⌠ ⌡ carry other shapes (box corners,
# ß, ≤), and the box pieces that mix single and double lines use 1-pixel strokes that do not
# meet the 2-pixel single lines; these follow the font's own ─ │ ═ ║ instead.
HAND_DRAWN = {
    "₧": "#####... ##..##.. ##..##.. #####.#. ##...##. ##..#### ##...##. ##...###",
    "⌐": "........ ........ ........ #######. ##...... ##...... ........ ........",
    "╡": "...##... ...##... #####... ...##... #####... ...##... ...##... ...##...",
    "╢": "..##.##. ..##.##. ..##.##. ..##.##. ####.##. ..##.##. ..##.##. ..##.##.",
    "╖": "........ ........ ........ ........ #######. ..##.##. ..##.##. ..##.##.",
    "╕": "........ ........ #####... ...##... #####... ...##... ...##... ...##...",
    "╜": "..##.##. ..##.##. ..##.##. ..##.##. #######. ........ ........ ........",
    "╛": "...##... ...##... #####... ...##... #####... ........ ........ ........",
    "╞": "...##... ...##... ...##### ...##... ...##### ...##... ...##... ...##...",
    "╟": "..##.##. ..##.##. ..##.##. ..##.##. ..##.### ..##.##. ..##.##. ..##.##.",
    "╧": "...##... ...##... ######## ........ ######## ........ ........ ........",
    "╨": "..##.##. ..##.##. ..##.##. ..##.##. ######## ........ ........ ........",
    "╤": "........ ........ ######## ........ ######## ...##... ...##... ...##...",
    "╥": "........ ........ ........ ........ ######## ..##.##. ..##.##. ..##.##.",
    "╙": "..##.##. ..##.##. ..##.##. ..##.##. ..###### ........ ........ ........",
    "╘": "...##... ...##... ...##### ...##... ...##### ........ ........ ........",
    "╒": "........ ........ ...##### ...##... ...##### ...##... ...##... ...##...",
    "╓": "........ ........ ........ ........ ..###### ..##.##. ..##.##. ..##.##.",
    "╫": "..##.##. ..##.##. ..##.##. ..##.##. ######## ..##.##. ..##.##. ..##.##.",
    "╪": "...##... ...##... ######## ...##... ######## ...##... ...##... ...##...",
    "α": "........ ........ .###.##. ##.###.. ##..#... ##.###.. .###.##. ........",
    "Γ": "#######. .##...#. .##..... .##..... .##..... .##..... ####.... ........",
    "π": "........ #######. .##.##.. .##.##.. .##.##.. .##.##.. .##.##.. ........",
    "Σ": "#######. ##...##. .##..... ..##.... .##..... ##...##. #######. ........",
    "σ": "........ ........ .######. ##.##... ##.##... ##.##... .###.... ........",
    "τ": "........ .###.##. ##.###.. ...##... ...##... ...##... ...##... ........",
    "Φ": ".######. ...##... ..####.. .##..##. .##..##. ..####.. ...##... .######.",
    "Θ": "..###... .##.##.. ##...##. #######. ##...##. .##.##.. ..###... ........",
    "Ω": "..###... .##.##.. ##...##. ##...##. .##.##.. .##.##.. ###.###. ........",
    "δ": "...####. ..##.... ...##... .#####.. ##..##.. ##..##.. .####... ........",
    "∞": "........ ........ .######. ##.##.## ##.##.## .######. ........ ........",
    "φ": ".....##. ....##.. .######. ##.##.## ##.##.## .######. .##..... ##......",
    "ε": "..###... .##..... ##...... #####... ##...... .##..... ..###... ........",
    "∩": ".####... ##..##.. ##..##.. ##..##.. ##..##.. ##..##.. ##..##.. ........",
    "≡": "........ #######. ........ #######. ........ #######. ........ ........",
    "⌠": "....###. ...##.## ...##.## ...##... ...##... ...##... ...##... ...##...",
    "⌡": "...##... ...##... ...##... ...##... ...##... ##.##... ##.##... .###....",
}


def character_of(code):
    if code == 0:
        return " "
    if code < 32:
        return CONTROL_SYMBOLS[code - 1]
    if code == 127:
        return "⌂"
    if code == 255:
        return "\u00a0"
    return bytes([code]).decode("cp437")


def read_psf1(path):
    """Returns (glyph rows by index, {code point: first glyph index}) of an 8-row PSF1 font."""
    data = gzip.open(path).read()
    if data[:2] != b"\x36\x04":
        sys.exit(f"{path}: not a PSF1 font")
    mode, height = data[2], data[3]
    if height != 8 or not mode & 0x02:
        sys.exit(f"{path}: not an 8-row font with a Unicode table")
    count = 512 if mode & 0x01 else 256
    glyphs = [list(data[4 + i * 8 : 12 + i * 8]) for i in range(count)]
    table = {}
    position = 4 + count * 8
    for index in range(count):
        in_sequence = False  # entries after 0xFFFE are combining sequences: not used
        while True:
            (value,) = struct.unpack_from("<H", data, position)
            position += 2
            if value == 0xFFFF:
                break
            if value == 0xFFFE:
                in_sequence = True
            elif not in_sequence:
                table.setdefault(value, index)
    return glyphs, table


def rows_of_drawing(drawing):
    rows = [int(row.replace("#", "1").replace(".", "0"), 2) for row in drawing.split()]
    assert len(rows) == 8 and all(len(row) == 8 for row in drawing.split()), drawing
    return rows


def build_glyphs():
    fonts = [(name, *read_psf1(FONT_DIR / name)) for name in FONT_FILES]
    glyphs, sources = [], []
    for code in range(256):
        character = character_of(code)
        if code in BLANK_CODES:
            glyphs.append([0] * 8)
            sources.append("blank")
            continue
        if character in HAND_DRAWN:
            glyphs.append(rows_of_drawing(HAND_DRAWN[character]))
            sources.append("drawn")
            continue
        wanted = ord(SAME_GLYPH.get(character, character))
        for name, font_glyphs, table in fonts:
            if wanted in table:
                glyphs.append(font_glyphs[table[wanted]])
                sources.append(name)
                break
        else:
            sys.exit(f"no glyph for code {code} U+{ord(character):04X}")
    return glyphs, sources


def package_version():
    return subprocess.run(["dpkg-query", "-W", "-f=${Version}", PACKAGE],
                          check=True, capture_output=True, text=True).stdout


def generate(glyphs, sources):
    used = [name for name in FONT_FILES if name in sources]
    drawn = "".join(character_of(c) for c in range(256) if sources[c] == "drawn")
    lines = [
        "// Generated by tools/make_font.py: do not edit.",
        "//",
        f"// Glyphs from Debian's package {PACKAGE}, version {package_version()}, files",
        f"// {FONT_DIR}/" + ", ".join(used) + ";",
        "// each code's glyph is looked up by the Unicode character the code shows.",
        "// Licence: the package's copyright file says \"All console fonts are public domain",
        "// by nature.\"",
        "// Drawn by hand in tools/make_font.py, missing or wrong in those fonts:",
        "// " + drawn,
        "// Codes 0, 32 and 255 are blank.",
        '#include "machine/display/font.h"',
        "",
        "namespace zerlo {",
        "",
        "const std::array<std::array<std::uint8_t, 8>, 256> glyphRows{{",
    ]
    for code, rows in enumerate(glyphs):
        shown = COMMENT_NAMES.get(code, character_of(code))
        values = ", ".join(f"0x{row:02X}" for row in rows)
        lines.append(f"    {{{values}}},  // {code:3d} {shown}")
    lines += ["}};", "", "}  // namespace zerlo", ""]
    return "\n".join(lines)


def write_preview(path, glyphs):
    """A 16 × 16 table of the glyphs, code = 16·row + column, each pixel 3 × 3, grey gaps."""
    scale, gap = 3, 2
    cell = 8 * scale + gap
    size = 16 * cell + gap
    image = [bytearray([128] * size) for _ in range(size)]
    for code, rows in enumerate(glyphs):
        left, top = gap + (code % 16) * cell, gap + (code // 16) * cell
        for y in range(8 * scale):
            for x in range(8 * scale):
                lit = rows[y // scale] >> (7 - x // scale) & 1
                image[top + y][left + x] = 255 if lit else 0
    raw = b"".join(b"\x00" + bytes(row) for row in image)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body)))

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 0, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    Path(path).write_bytes(png)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed file")
    parser.add_argument("--preview", metavar="PNG", help="also draw all glyphs into this file")
    arguments = parser.parse_args()
    glyphs, sources = build_glyphs()
    text = generate(glyphs, sources)
    if arguments.preview:
        write_preview(arguments.preview, glyphs)
    if arguments.check:
        if OUTPUT.read_text(encoding="utf-8") != text:
            sys.exit(f"{OUTPUT} differs from what the fonts give")
        return
    OUTPUT.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
