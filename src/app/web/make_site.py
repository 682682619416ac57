#!/usr/bin/python3
"""Turns the linked browser game into the site that is served: the game's files under names made of
their contents (cached for ever), the page and the service worker that name them (asked again on
every visit), the manifest and icons, and brotli and gzip copies of everything that compresses.

usage: make_site.py --linked DIR --site DIR [--web DIR]
Prints the download's size (raw, gzip, brotli) and writes it to DIR/sizes.json.
"""
import argparse
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = {"js": "bowkeep.js", "wasm": "bowkeep.wasm", "data": "bowkeep.data"}
ICONS = ["icon-192.png", "icon-512.png", "icon-maskable-512.png"]
COMPRESSED = (".js", ".wasm", ".data", ".html", ".webmanifest")


def digest(data):
    return hashlib.sha256(data).hexdigest()[:12]


def compress(path):
    data = open(path, "rb").read()
    with open(path + ".gz", "wb") as f:
        f.write(gzip.compress(data, 9, mtime=0))
    subprocess.run(["brotli", "-f", "-q", "11", "-o", path + ".br", path], check=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--linked", required=True)
    ap.add_argument("--site", required=True)
    ap.add_argument("--web", default=HERE)
    a = ap.parse_args()

    if os.path.isdir(a.site):
        shutil.rmtree(a.site)
    os.makedirs(a.site)
    names, sizes, hashes = {}, {}, []
    for part, name in GAME.items():
        data = open(os.path.join(a.linked, name), "rb").read()
        h = digest(data)
        stem, ext = os.path.splitext(name)
        names[part] = "%s.%s%s" % (stem, h, ext)
        sizes[part] = len(data)
        hashes.append(h)
        with open(os.path.join(a.site, names[part]), "wb") as f:
            f.write(data)
    for icon in ICONS:
        shutil.copy(os.path.join(a.web, "icons", icon), os.path.join(a.site, icon))

    page = open(os.path.join(a.web, "index.html")).read()
    for part in GAME:
        page = page.replace("@%s@" % part.upper(), names[part])
    page = page.replace("@SIZES@", json.dumps(sizes))
    manifest = open(os.path.join(a.web, "manifest.webmanifest")).read()
    json.loads(manifest)
    version = digest(("".join(hashes) + page + manifest).encode())
    worker = open(os.path.join(a.web, "sw.js")).read()
    files = ["./", "index.html", "manifest.webmanifest"] + ICONS + [names[p] for p in GAME]
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(files))
    for name, text in [("index.html", page), ("manifest.webmanifest", manifest), ("sw.js", worker)]:
        with open(os.path.join(a.site, name), "w") as f:
            f.write(text)

    for name in os.listdir(a.site):
        if name.endswith(COMPRESSED) or name == "sw.js":
            compress(os.path.join(a.site, name))

    # What a first visit downloads: the page and the game's files.
    first = ["index.html"] + [names[p] for p in GAME]
    report = {"version": version, "files": {}}
    totals = {"raw": 0, "gzip": 0, "brotli": 0}
    for name in first:
        path = os.path.join(a.site, name)
        row = {"raw": os.path.getsize(path), "gzip": os.path.getsize(path + ".gz"),
               "brotli": os.path.getsize(path + ".br")}
        report["files"][name] = row
        for k in totals:
            totals[k] += row[k]
        print("  %-32s raw %8d  gzip %8d  brotli %8d" % (name, row["raw"], row["gzip"], row["brotli"]))
    report["total"] = totals
    print("  %-32s raw %8d  gzip %8d  brotli %8d" % ("download", totals["raw"], totals["gzip"], totals["brotli"]))
    with open(os.path.join(a.site, "sizes.json"), "w") as f:
        json.dump(report, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
