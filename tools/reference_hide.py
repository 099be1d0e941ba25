#!/usr/bin/env python3
"""Reference hiding run for the algorithm fixtures in tests/fixtures/algorithms/.

Writes the fixture depth map DEPTH.BMP and pattern PAT.BMP, then, for every
algorithm name and view style the batch test runs, the stereogram a batch run
must produce (colour map "NUL", so an all-black colour table), as
<NAME>.<VIEW>.BMP. The run is modelled here straight from the descriptions of
the pipeline and the linking passes, as plain Python over dictionaries, and
shares no code with the program. THIMB's constraints are resolved twice, by
the SameLink merge in the middle-outward order and by grouping the pixels
without any order; the script stops if the two ever disagree.

Usage: tools/reference_hide.py [output directory]
(default: tests/fixtures/algorithms next to this script's folder)
"""

import os
import struct
import sys

# Settings of the fixture runs (the batch test sets the same ones).
Z_SCALE = 0.75          # odd depth bytes times 0.75 end in .25/.75, even ones in .5 every other time
REPEAT = 20             # RepeatScale, below the pattern width so that the tiling skips columns
PATTERN_WIDTH = 24
PATTERN_HEIGHT = 5      # fewer rows than the depth map: the pattern repeats
WIDTH = 130             # not a multiple of 4: two padding bytes per row
HEIGHT = 8

FULL_NAMES = ["LTR", "SYMM", "RTL", "LTR-EC", "SYMM-EC", "RTL-EC", "LTR-ECX", "THIMB", "THIMB-H"]
PREFIX_NAMES = ["LTRX", "RTL-ECX", "SYMMETRIC", "THIMBLE", "XYZ"]


def runs():
    """(algorithm, view style) of every expected file."""
    for name in FULL_NAMES:
        for view in ("NORMAL", "INVERT"):
            yield name, view
    for name in PREFIX_NAMES:
        yield name, "NORMAL"


# ---------------------------------------------------------------------------
# Small arithmetic words of the descriptions.

def tdiv(a, b):
    """div: integer division truncated toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def tmod(a, b):
    """mod with the sign of the dividend, as div truncates."""
    return a - b * tdiv(a, b)


def round_half_even(v):
    return int(round(v))  # Python rounds an exact half to the even neighbour


def single(v):
    """The value as a single-precision real."""
    return struct.unpack("<f", struct.pack("<f", v))[0]


# ---------------------------------------------------------------------------
# Fixture pictures, given top row first.

def depth_level(x, y):
    """Height levels with steps up and down in both directions of a pass."""
    if y == 0 and 64 <= x <= 66:
        # Depth 191 at the middle column of the last row hidden: under INVERT
        # SYMM's halves start 95 columns from the middle, outside the tiled
        # range, where WorkRow still holds what earlier rows wrote there.
        return 255
    if 5 <= y <= 6 and 52 <= x <= 80:
        return 140  # a tall block over the middle column: SYMM's halves start far outside the row
    if 20 + y <= x <= 44 + y:
        return 40 + 3 * y  # a plateau: one step up, one step down
    if 50 <= x <= 69:
        return 2 * (x - 50)  # a ramp rising rightward that drops to 0 at once
    if 75 <= x <= 94:
        return 2 * (94 - x)  # the mirror image: a sudden rise, then a slow fall
    if x == 100:
        return 90  # a lone near column: THIMB-H hides its neighbours
    if 110 <= x <= 118 and y % 2 == 0:
        return 140  # depth 105: beyond THIMB's geometry, no links
    if 119 <= x <= 121:
        return 127  # depth 95: THIMB's smallest separation, 2
    return 0


def pattern_colour(x, y):
    return 1 + (37 * x + 11 * y) % 250


def depth_rows():
    return [[depth_level(x, y) for x in range(WIDTH)] for y in range(HEIGHT)]


def pattern_rows():
    return [[pattern_colour(x, y) for x in range(PATTERN_WIDTH)] for y in range(PATTERN_HEIGHT)]


# ---------------------------------------------------------------------------
# BMP files (little-endian; 14-byte file header, 40-byte info header, 256
# colour entries, rows bottom first, each padded to a multiple of 4 bytes).

def stride_of(width):
    return (width + 3) // 4 * 4


def file_header(size, off_bits):
    return b"BM" + struct.pack("<IHHI", size, 0, 0, off_bits)


def info_header(width, height, size_image, x_pels, y_pels, clr_used, clr_important):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, size_image, x_pels, y_pels,
                       clr_used, clr_important)


def grey_table():
    return b"".join(bytes((i, i, i, 0)) for i in range(256))


def stored_pixels(rows_top_first, pad_byte):
    out = bytearray()
    for row in reversed(rows_top_first):
        out += bytes(row) + bytes([pad_byte]) * (stride_of(len(row)) - len(row))
    return bytes(out)


def picture_file(rows_top_first, pad_byte):
    """An 8-bit picture whose header fields differ from the defaults of a new
    file (resolution set, colour counts 0), so the output's headers show
    which fields are copied and which are reset."""
    width = len(rows_top_first[0])
    pixels = stored_pixels(rows_top_first, pad_byte)
    return (file_header(1078 + len(pixels), 1078)
            + info_header(width, len(rows_top_first), len(pixels), 2835, 2835, 0, 0)
            + grey_table() + pixels)


# ---------------------------------------------------------------------------
# The linking passes. `work` and `depth` are dictionaries standing for the
# row buffers: they live for the whole run, a position never written reads 0.

def ltr_pass(work, depth, W, R, step):
    previous = R - 1
    for x in range(W):
        t = x + R - depth.get(x, 0)
        work[t] = work.get(x, 0)
        if step and depth.get(x, 0) < depth.get(x - 1, 0):
            a, b = work.get(previous, 0), work.get(t, 0)
            for k in range(previous + 1, t):
                if step == "mean":
                    work[k] = (a + b) // 2
                else:  # the blend of LTR-ECX
                    work[k] = round_half_even((k - (previous + 1)) / (t - (previous + 1)) * (b - a) + a)
        previous = t
    return [work.get(x + R // 2, 0) for x in range(W)]


def rtl_pass(work, depth, W, R, mean):
    previous = W - R
    for x in range(W - 1, -1, -1):
        t = x - R + depth.get(x, 0)
        work[t] = work.get(x, 0)
        if mean and depth.get(x, 0) < depth.get(x + 1, 0):
            value = (work.get(previous, 0) + work.get(t, 0)) // 2
            for k in range(previous - 1, t, -1):
                work[k] = value
        previous = t
    return [work.get(x - R // 2, 0) for x in range(W)]


def symm_pass(work, depth, W, R, mean):
    m = W // 2
    h = tdiv(depth.get(m, 0), 2)
    previous = m + R - 1
    for x in range(m + h, W):
        t = x + R - depth.get(x, 0)
        work[t] = work.get(x, 0)
        if mean and depth.get(x, 0) < depth.get(x - 1, 0):
            value = (work.get(previous, 0) + work.get(t, 0)) // 2
            for k in range(previous + 1, t):
                work[k] = value
        previous = t
    previous = m - R + 1
    for x in range(m - h, -1, -1):
        t = x - R + depth.get(x, 0)
        work[t] = work.get(x, 0)
        if mean and depth.get(x, 0) < depth.get(x + 1, 0):
            value = (work.get(previous, 0) + work.get(t, 0)) // 2
            for k in range(previous - 1, t, -1):
                work[k] = value
        previous = t
    out = [0] * W
    for x in range(m, W):
        out[x] = work.get(x + R // 2, 0)
    for x in range(m - 1, -1, -1):
        out[x] = work.get(x - R // 2, 0)
    return out


MU = 0.3333333333334849
EYE_SEPARATION = 180


def separation(z):
    return round_half_even((1 - MU * z) * EYE_SEPARATION / (2 - MU * z))


def thimb_constraints(depth, W, hidden_surface):
    """The pairs (left, right) that must be equal, in the middle-outward order."""
    Z = [single(depth.get(x, 0) * 0.03125) for x in range(W)]
    c = W // 2
    order = [c] if W > 0 else []
    k = 1
    while len(order) < W:
        for xs in (c + k, c - k):
            if 0 <= xs < W:
                order.append(xs)
        k += 1
    pairs = []
    for xs in order:
        if depth.get(xs, 0) >= 96:
            continue  # separation 0 or less, or past the formula's pole
        s = separation(Z[xs])
        left = xs - tdiv(s, 2)
        right = left + s
        if left < 0 or right > W - 1:
            continue
        if hidden_surface:
            t = 1
            while True:
                zt = Z[xs] + 2 * (2 - MU * Z[xs]) * t * 0.0166666
                left_hides = xs - t >= 0 and not Z[xs - t] < zt
                right_hides = xs + t <= W - 1 and not Z[xs + t] < zt
                visible = not left_hides and not right_hides
                t += 1
                if not visible or zt >= 1:
                    break
            if not visible:
                continue
        pairs.append((left, right))
    return pairs


def resolve_by_same_link(pairs, W):
    """Rightmost member of each pixel's group, by the SameLink chains."""
    same = list(range(W))
    for left, right in pairs:
        k = same[left]
        while k != left and k != right:
            if k < right:
                left = k
            else:
                same[left], left, right = right, right, k
            k = same[left]
        same[left] = right
    owner = [0] * W
    for x in range(W - 1, -1, -1):
        owner[x] = x if same[x] == x else owner[same[x]]
    return owner


def resolve_by_groups(pairs, W):
    """Rightmost member of each pixel's group, by plain grouping."""
    group_of = {x: {x} for x in range(W)}
    for left, right in pairs:
        a, b = group_of[left], group_of[right]
        if a is not b:
            a |= b
            for x in b:
                group_of[x] = a
    return [max(group_of[x]) for x in range(W)]


def thimb_pass(work, depth, W, hidden_surface):
    pairs = thimb_constraints(depth, W, hidden_surface)
    owner = resolve_by_same_link(pairs, W)
    if owner != resolve_by_groups(pairs, W):
        sys.exit("the SameLink merge and the plain grouping disagree")
    return [work.get(owner[x], 0) for x in range(W)]


# ---------------------------------------------------------------------------
# The pipeline.

def hide(algorithm, view):
    depth_map = picture_file(depth_rows(), 0xEE)
    W, H, R, PW = WIDTH, HEIGHT, REPEAT, PATTERN_WIDTH
    stored_depth_rows = list(reversed(depth_rows()))  # bottom row first, as stored
    stored_pattern_rows = list(reversed(pattern_rows()))

    work, depth, output = {}, {}, [0] * W
    out_rows = bytearray()
    for i in range(H):
        pattern = stored_pattern_rows[i % len(stored_pattern_rows)]
        for x in range(-R, W + R):
            if PW == R:
                work[x] = pattern[tmod(PW + x, PW)]
            else:
                q = tdiv(PW, PW - R)
                work[x] = pattern[tmod(PW + x + tdiv(x, q), PW)]
        levels = stored_depth_rows[i]
        if view in ("NORMAL", "INVERT"):
            sign = 1 if view == "NORMAL" else -1
            for x in range(W):
                depth[x] = sign * round_half_even(levels[x] * Z_SCALE)

        if algorithm.startswith("SYMM"):
            output = symm_pass(work, depth, W, R, algorithm == "SYMM-EC")
        elif algorithm.startswith("LTR"):
            step = {"LTR-EC": "mean", "LTR-ECX": "blend"}.get(algorithm)
            output = ltr_pass(work, depth, W, R, step)
        elif algorithm.startswith("RTL"):
            output = rtl_pass(work, depth, W, R, algorithm == "RTL-EC")
        elif algorithm.startswith("THIMB"):
            output = thimb_pass(work, depth, W, algorithm == "THIMB-H")
        # any other name: no pass, the output row keeps what it held

        padding = stride_of(W) - W
        out_rows += bytes(output) + bytes(output[:padding])

    # Headers: the depth map's, with the defaults of a new 8-bit file; the
    # width, height and image size stay, the size is that of the whole file.
    width, height = struct.unpack_from("<ii", depth_map, 18)
    (size_image,) = struct.unpack_from("<I", depth_map, 34)
    headers = (file_header(1078 + len(out_rows), 1078)
               + info_header(width, height, size_image, 0, 0, 256, 0))
    colour_table = bytes(1024)  # the colour map "NUL": every entry black
    return headers + colour_table + bytes(out_rows)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "tests", "fixtures", "algorithms")
    os.makedirs(target, exist_ok=True)

    def write(name, data):
        with open(os.path.join(target, name), "wb") as f:
            f.write(data)

    write("DEPTH.BMP", picture_file(depth_rows(), 0xEE))
    write("PAT.BMP", picture_file(pattern_rows(), 0xEE))
    for algorithm, view in runs():
        write(f"{algorithm}.{view}.BMP", hide(algorithm, view))


if __name__ == "__main__":
    main()
