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

# The square of the 1920x1080 battle frame (left, top, size) that shows the archer and the flag.
CROP = (0, 425, 350)
SIZES = {"icon-192.png": (192, 1.0), "icon-512.png": (512, 1.0), "icon-maskable-512.png": (512, 0.72)}


def read_png(data):
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color = struct.unpack(">IIBB", body[:10])
            if depth != 8 or color not in (2, 6):
                raise SystemExit("unexpected PNG format")
            channels = 3 if color == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return rows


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
