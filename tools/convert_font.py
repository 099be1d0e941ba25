#!/usr/bin/env python3
"""Writes src/platform/font8x8.cpp: the 8x8 font of the graphics screen.

The glyphs come from Debian's console-setup-linux font Uni2-VGA8.psf.gz (its
copyright file puts the console fonts in the public domain). The font is
indexed by Unicode through its own table, so each code page 437 byte is looked
up by the Unicode character it stands for. The few CP437 characters the font
lacks are drawn here by hand.

Run once by hand when the table needs regenerating; the build does not run it:
    python3 tools/convert_font.py [path/to/Uni2-VGA8.psf.gz] [output.cpp]
"""

import gzip
import os
import sys

DEFAULT_FONT = "/usr/share/consolefonts/Uni2-VGA8.psf.gz"
DEFAULT_OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                              "..", "src", "platform", "font8x8.cpp")

# Code page 437 as displayed: the control codes 1..31 and 127 show their
# graphic symbols. Code 0 is a blank cell and has no entry here.
CP437 = [None] + [
    0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  # 1..7
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  # 8..15
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  # 16..23
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  # 24..31
] + list(range(0x20, 0x7F)) + [
    0x2302,  # 127
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  # 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  # 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  # 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  # 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  # 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  # 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  # 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  # 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
]
assert len(CP437) == 256

# Our own drawings of the characters the console font may not have; a drawing
# is used only where the font has no glyph for the character.
HAND_DRAWN = {
    7: [  # bullet
        "........",
        "........",
        "...##...",
        "..####..",
        "..####..",
        "...##...",
        "........",
        "........",
    ],
    16: [  # triangle pointing right
        "#.......",
        "###.....",
        "#####...",
        "#######.",
        "#####...",
        "###.....",
        "#.......",
        "........",
    ],
    17: [  # triangle pointing left
        "......#.",
        "....###.",
        "..#####.",
        "#######.",
        "..#####.",
        "....###.",
        "......#.",
        "........",
    ],
    158: [  # peseta sign: "Pts"
        "###.....",
        "#..#....",
        "#..#.#..",
        "###.###.",
        "#....#..",
        "#....#.#",
        "#.....#.",
        "........",
    ],
    169: [  # reversed not sign
        "........",
        "........",
        "........",
        "######..",
        "##......",
        "##......",
        "........",
        "........",
    ],
    236: [  # infinity
        "........",
        "........",
        ".##..##.",
        "#..##..#",
        "#..##..#",
        ".##..##.",
        "........",
        "........",
    ],
    239: [  # intersection
        "........",
        "..####..",
        ".##..##.",
        ".##..##.",
        ".##..##.",
        ".##..##.",
        ".##..##.",
        "........",
    ],
    240: [  # identical to: three bars
        "........",
        "#######.",
        "........",
        "#######.",
        "........",
        "#######.",
        "........",
        "........",
    ],
}


def read_psf(path):
    """Returns (glyphs, unicode -> glyph index) of a PSF 1 or 2 font."""
    with gzip.open(path, "rb") if path.endswith(".gz") else open(path, "rb") as f:
        data = f.read()
    if data[:2] == b"\x36\x04":  # PSF 1
        mode, height = data[2], data[3]
        count = 512 if mode & 0x01 else 256
        has_table = bool(mode & 0x06)
        offset, size, width = 4, height, 8
    elif data[:4] == b"\x72\xb5\x4a\x86":  # PSF 2
        header = [int.from_bytes(data[i:i + 4], "little") for i in range(0, 32, 4)]
        _, _, offset, flags, count, size, height, width = header
        has_table = bool(flags & 0x01)
    else:
        sys.exit(f"{path}: not a PSF font")
    if width != 8 or height != 8 or size != 8:
        sys.exit(f"{path}: glyphs are {width}x{height}, need 8x8")
    if not has_table:
        sys.exit(f"{path}: no Unicode table")

    glyphs = [data[offset + i * size: offset + (i + 1) * size] for i in range(count)]
    table = data[offset + count * size:]
    by_unicode = {}
    glyph = 0
    if data[:2] == b"\x36\x04":
        # UCS-2 little endian; 0xFFFE starts a sequence, 0xFFFF ends a glyph.
        in_sequence = False
        for i in range(0, len(table) - 1, 2):
            value = table[i] | table[i + 1] << 8
            if value == 0xFFFF:
                glyph += 1
                in_sequence = False
            elif value == 0xFFFE:
                in_sequence = True
            elif not in_sequence:
                by_unicode.setdefault(value, glyph)
    else:
        # UTF-8; 0xFE starts a sequence, 0xFF ends a glyph.
        for entry in table.split(b"\xff")[:count]:
            singles = entry.split(b"\xfe")[0]
            for ch in singles.decode("utf-8"):
                by_unicode.setdefault(ord(ch), glyph)
            glyph += 1
    return glyphs, by_unicode


def drawing_to_rows(drawing):
    assert len(drawing) == 8 and all(len(r) == 8 for r in drawing)
    return bytes(int(r.replace("#", "1").replace(".", "0"), 2) for r in drawing)


def build_table(glyphs, by_unicode):
    rows = []
    missing = []
    drawn = []
    for code, unicode in enumerate(CP437):
        if unicode is None:
            rows.append(bytes(8))
        elif unicode in by_unicode:
            rows.append(glyphs[by_unicode[unicode]])
        elif code in HAND_DRAWN:
            rows.append(drawing_to_rows(HAND_DRAWN[code]))
            drawn.append(code)
        else:
            missing.append(code)
    if missing:
        sys.exit(f"the font lacks CP437 codes {missing} and we have no drawing for them")
    return rows, drawn


def describe(code, drawn):
    if code == 0:
        return "blank"
    ch = chr(CP437[code])
    if 0x20 < code < 0x7F and ch not in "\\":
        return f"'{ch}'"
    return f"U+{CP437[code]:04X}" + (" (ours)" if code in drawn else "")


def write_cpp(rows, drawn, out_path):
    drawn_list = ", ".join(str(c) for c in drawn)
    lines = [
        "// Generated by tools/convert_font.py; do not edit by hand.",
        "//",
        "// The 8x8 font of the graphics screen, one entry per code page 437 byte:",
        "// eight rows from the top, bit 7 the leftmost pixel. Converted from",
        "// Debian's console-setup-linux font Uni2-VGA8.psf.gz (public domain) by",
        "// looking each byte's Unicode character up in the font's Unicode table.",
        "// The characters that font lacks are our own drawings, made in the",
        f"// script: codes {drawn_list}. Regenerate with:",
        "//   python3 tools/convert_font.py",
        "",
        '#include "platform/font8x8.h"',
        "",
        "namespace platform {",
        "",
        "const uint8_t kFont8x8[256][8] = {",
    ]
    for code, glyph in enumerate(rows):
        hexes = ", ".join(f"0x{b:02X}" for b in glyph)
        lines.append(f"    {{{hexes}}},  // {code} {describe(code, drawn)}")
    lines += ["};", "", "}  // namespace platform", ""]
    with open(out_path, "w", encoding="ascii") as f:
        f.write("\n".join(lines))


def main():
    font = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_FONT
    out = sys.argv[2] if len(sys.argv) > 2 else DEFAULT_OUTPUT
    glyphs, by_unicode = read_psf(font)
    rows, drawn = build_table(glyphs, by_unicode)
    write_cpp(rows, drawn, os.path.normpath(out))


if __name__ == "__main__":
    main()
