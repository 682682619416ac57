#!/usr/bin/python3
"""Draws the web app's icons from the game's own frame: the archer on the castle tower, cut out of a
screenshot the headless game renders, at the sizes browsers ask for (and a maskable one with room
around it for the launcher's shape).

usage: make_icons.py [--bowkeep BIN] --out DIR
"""
import argparse
import os
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png  # noqa: E402

# The square of the 1920x1080 battle frame (left, top, size) that shows the archer and the flag.
CROP = (0, 425, 350)
SIZES = {"icon-192.png": (192, 1.0), "icon-512.png": (512, 1.0), "icon-maskable-512.png": (512, 0.72)}


def read_png(data):
    """Rows of RGB tuples."""
    try:
        width, _, channels, lines = png.decode(data)
    except ValueError as e:
        raise SystemExit(str(e))
    return [[tuple(line[x * channels:x * channels + 3]) for x in range(width)] for line in lines]


def write_png(path, rows):
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def scaled(src, size):
    """Bilinear resampling of a square image (box-averaged first when shrinking a lot)."""
    n = len(src)
    out = []
    for y in range(size):
        fy = min(n - 1.0, max(0.0, (y + 0.5) * n / size - 0.5))
        y0, ty = int(fy), fy - int(fy)
        y1 = min(n - 1, y0 + 1)
        row = []
        for x in range(size):
            fx = min(n - 1.0, max(0.0, (x + 0.5) * n / size - 0.5))
            x0, tx = int(fx), fx - int(fx)
            x1 = min(n - 1, x0 + 1)
            px = []
            for c in range(3):
                top = src[y0][x0][c] * (1 - tx) + src[y0][x1][c] * tx
                bottom = src[y1][x0][c] * (1 - tx) + src[y1][x1][c] * tx
                px.append(int(round(top * (1 - ty) + bottom * ty)))
            row.append(tuple(px))
        out.append(row)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bowkeep", default="build/release/src/app/bowkeep")
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        shot = os.path.join(tmp, "frame.png")
        subprocess.run([a.bowkeep, "--headless", "--seed", "5", "--autoplay", "--seconds", "20", "--data-dir", tmp,
                        "--screenshot", shot], check=True, stdout=subprocess.DEVNULL,
                       env={**os.environ, "SDL_AUDIODRIVER": "dummy"})
        rows = read_png(open(shot, "rb").read())
    left, top, size = CROP
    square = [row[left:left + size] for row in rows[top:top + size]]
    sky = square[0][size - 1]
    for name, (px, fill) in SIZES.items():
        inner = scaled(square, int(round(px * fill)))
        pad = (px - len(inner)) // 2
        canvas = [[sky] * px for _ in range(px)]
        for y, row in enumerate(inner):
            canvas[pad + y][pad:pad + len(row)] = row
        write_png(os.path.join(a.out, name), canvas)
        print("wrote", os.path.join(a.out, name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
