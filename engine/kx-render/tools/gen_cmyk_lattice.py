#!/usr/bin/env python3
"""Writes the CMYK-to-RGB conversion lattice: 17 x 17 x 17 x 17 entries of
R, G, B bytes for C, M, Y and K at the levels 0, 1/16, ..., 1, C slowest and
K fastest.

  gen_cmyk_lattice.py [--out FILE] [--check]

The table comes from a small print model rather than a measured profile:
a Neugebauer mixture of the 16 ink overprints, with a Yule-Nielsen factor of
2 over linear-light reflectance, per-ink and per-channel dot-gain curves, and
one smooth correction that vanishes wherever an ink is at 0 or 100%. The
overprints, the cyan half tone, the black ramp and the four-ink half tone
are fixed anchors that come out exactly; everything else follows from the
model.

--check compares the file that would be written with the checked-in one and
exits with status 1 when it differs.
"""

import argparse
import os
import sys

TOOLS_DIR = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(os.path.dirname(TOOLS_DIR), "src", "colour", "cmyk_lattice_data.cpp")
sys.path.insert(0, os.path.join(TOOLS_DIR, "..", "..", "kx-font", "tools"))
from generated_files import write_or_check  # noqa: E402

LEVELS = 17

# Overprints of the inks (bit 3 cyan, 2 magenta, 1 yellow, 0 black) on white
# paper, as sRGB bytes. Those without black are anchors; the black ones
# other than the four-ink black follow from the model (see overprint()).
ANCHOR_OVERPRINTS = {
    0b0000: (255, 255, 255),
    0b1000: (0, 159, 228),
    0b0100: (230, 0, 126),
    0b0010: (255, 237, 0),
    0b0001: (35, 35, 34),
    0b1100: (51, 44, 132),
    0b1010: (0, 151, 67),
    0b0110: (228, 18, 27),
    0b1110: (54, 53, 52),
    0b1111: (1, 0, 4),
}

# Black alone at the even levels 0, 2, ..., 16.
BLACK_RAMP = [(255, 255, 255), (232, 232, 232), (209, 209, 209), (185, 185, 185), (160, 160, 160),
              (134, 134, 133), (106, 106, 106), (75, 75, 74), (35, 35, 34)]
CYAN_HALF = (128, 206, 241)   # C at level 8
FOUR_HALF = (97, 82, 78)      # C, M, Y and K at level 8
# Magenta and yellow have no measured half tone: they take cyan's mean gain.


def srgb_decode(v):
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def srgb_encode(v):
    return 12.92 * v if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055


def to_model(byte):
    """A byte to the model's space: the square root of linear reflectance."""
    return srgb_decode(byte / 255.0) ** 0.5


def from_model(t):
    t = min(max(t, 0.0), 1.0)
    return 255.0 * srgb_encode(t * t)


def overprint(bits):
    """Model values of one overprint: an anchor, or the overprint without black
    darkened by black's reflectance."""
    if bits in ANCHOR_OVERPRINTS:
        return [to_model(b) for b in ANCHOR_OVERPRINTS[bits]]
    base = overprint(bits & ~1)
    black = overprint(0b0001)
    return [base[ch] * black[ch] for ch in range(3)]


def monotone_curve(points):
    """A monotone cubic (Fritsch-Carlson) through the (x, y) points, sampled at
    the 17 levels."""
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    n = len(points)
    slopes = [(ys[i + 1] - ys[i]) / (xs[i + 1] - xs[i]) for i in range(n - 1)]
    tangents = [slopes[0]] + [0.0] * (n - 2) + [slopes[-1]]
    for i in range(1, n - 1):
        if slopes[i - 1] * slopes[i] <= 0:
            tangents[i] = 0.0
        else:
            tangents[i] = 2.0 / (1.0 / slopes[i - 1] + 1.0 / slopes[i])
    out = []
    for level in range(LEVELS):
        x = level / (LEVELS - 1)
        i = min(max(j for j in range(n - 1) if xs[j] <= x), n - 2)
        h = xs[i + 1] - xs[i]
        t = (x - xs[i]) / h
        h00, h10 = 2 * t ** 3 - 3 * t ** 2 + 1, t ** 3 - 2 * t ** 2 + t
        h01, h11 = -2 * t ** 3 + 3 * t ** 2, t ** 3 - t ** 2
        out.append(h00 * ys[i] + h10 * h * tangents[i] + h01 * ys[i + 1] + h11 * h * tangents[i + 1])
    return out


def coverage(paper, solid, measured):
    """The dot area that turns paper into the measured value, in model space."""
    return (to_model(measured) - paper) / (solid - paper)


def gain_curves():
    """curves[ink][channel][level]: the effective dot area of each ink."""
    paper = overprint(0)
    solids = [overprint(0b1000), overprint(0b0100), overprint(0b0010), overprint(0b0001)]
    cyan_half = [coverage(paper[ch], solids[0][ch], CYAN_HALF[ch]) for ch in range(3)]
    mean_half = sum(cyan_half) / 3
    curves = [[monotone_curve([(0, 0), (0.5, cyan_half[ch]), (1, 1)]) for ch in range(3)]]
    for _ in ("magenta", "yellow"):
        curves.append([monotone_curve([(0, 0), (0.5, mean_half), (1, 1)]) for ch in range(3)])
    black = []
    for ch in range(3):
        pts = [(i / 8, coverage(paper[ch], solids[3][ch], BLACK_RAMP[i][ch])) for i in range(9)]
        pts[0], pts[-1] = (0, 0.0), (1, 1.0)
        black.append(monotone_curve(pts))
    curves.append(black)
    return curves


def mixture_channel(ch, curves):
    """The Neugebauer mixture of one channel at every lattice point, C slowest."""
    corners = [overprint(bits)[ch] for bits in range(16)]
    values = [0.0] * LEVELS ** 4

    def lerp(lo, hi, a):
        return lo + a * (hi - lo)

    for c in range(LEVELS):
        ac = curves[0][ch][c]
        q = [lerp(corners[r], corners[8 | r], ac) for r in range(8)]
        for m in range(LEVELS):
            am = curves[1][ch][m]
            rr = [lerp(q[r], q[4 | r], am) for r in range(4)]
            for y in range(LEVELS):
                ay = curves[2][ch][y]
                s0, s1 = lerp(rr[0], rr[2], ay), lerp(rr[1], rr[3], ay)
                base = ((c * LEVELS + m) * LEVELS + y) * LEVELS
                kc = curves[3][ch]
                for k in range(LEVELS):
                    values[base + k] = lerp(s0, s1, kc[k])
    return values


def lattice():
    curves = gain_curves()
    half = LEVELS // 2
    centre = ((half * LEVELS + half) * LEVELS + half) * LEVELS + half
    bump = [4 * (i / 16) * (1 - i / 16) for i in range(LEVELS)]
    channels = []
    for ch in range(3):
        values = mixture_channel(ch, curves)
        # Moves the four-ink half tone onto its anchor; zero on every face of
        # the cube, so no other anchor moves.
        correction = to_model(FOUR_HALF[ch]) - values[centre]
        index = 0
        for c in range(LEVELS):
            for m in range(LEVELS):
                for y in range(LEVELS):
                    w = bump[c] * bump[m] * bump[y]
                    for k in range(LEVELS):
                        values[index] += correction * w * bump[k]
                        index += 1
        channels.append([min(255, max(0, int(from_model(v) + 0.5))) for v in values])
    return channels


def render():
    r, g, b = lattice()
    lines = [
        "// Generated by engine/kx-render/tools/gen_cmyk_lattice.py; do not edit.",
        "// CMYK to sRGB at 17 levels per ink (C slowest, K fastest), three bytes an entry.",
        "#include \"kx/render/colour_convert.h\"",
        "",
        "namespace kx {",
        "",
        "const uint8_t cmyk_lattice[kCmykLatticeBytes] = {",
    ]
    for row in range(LEVELS ** 3):
        start = row * LEVELS
        lines.append("    " + ",".join("%d,%d,%d" % (r[i], g[i], b[i]) for i in range(start, start + LEVELS)) + ",")
    lines += ["};", "", "}  // namespace kx", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=DEFAULT_OUT)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    out_dir, name = os.path.split(args.out)
    return write_or_check("gen_cmyk_lattice.py", out_dir, {name: render()}, args.check)


if __name__ == "__main__":
    sys.exit(main())
