#!/usr/bin/python3
"""Plays seeded autoplay careers in the browser build (headless Chromium) and writes each one's report
lines to OUT/SEED.jsonl, one Chromium per seed at once; a run that does not end cleanly writes its
status instead, so a comparison shows it.

usage: play_careers.py --site DIR --battles N --out DIR SEED...
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import threading

from browser_test import PHONE, Failure, Page, launch, serve


def play(base, seed, battles, out):
    profile = tempfile.mkdtemp(prefix="bowkeep-careers-")
    proc = None
    try:
        proc, port = launch(profile)
        page = Page(port)
        page.send("Emulation.setDeviceMetricsOverride", PHONE)
        page.errors = []
        page.send("Page.navigate", {"url": base + "?seed=%d&autoplay=1&battles=%d" % (seed, battles)})
        result = None
        while result is None:
            page.errors = []
            try:
                result = page.wait("the run of seed %d to end" % seed, lambda: page.eval("window.bowkeepResult || null"))
            except Failure as e:
                if "console error" not in str(e):
                    raise
        text = result.get("report", "")
        if result.get("status") != 0:
            text += "exit %s\n" % result.get("status")
    except Failure as e:
        text = "browser failed: %s\n" % e
    finally:
        if proc:
            proc.terminate()
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                proc.kill()
        shutil.rmtree(profile, ignore_errors=True)
    with open(os.path.join(out, "%d.jsonl" % seed), "w") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--battles", type=int, required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("seeds", type=int, nargs="+")
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    server = serve(a.site)
    base = "http://127.0.0.1:%d/" % server.server_address[1]
    threads = [threading.Thread(target=play, args=(base, s, a.battles, a.out)) for s in a.seeds]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
