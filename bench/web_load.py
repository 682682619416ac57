#!/usr/bin/python3
"""How long a first visit takes on a phone's network: headless Chromium with an empty cache over an
emulated link (slow 4G by default: 1.6 Mbit/s down, 750 kbit/s up, 562 ms round trip), from the
navigation to the first screen a finger can use (the menu's PLAY button, or the tutorial battle's
pause button on a new profile). Prints the figure with the bytes the network carried.

usage: web_load.py --site DIR [--down KBITS] [--up KBITS] [--rtt MS] [--runs N]
"""
import argparse
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "browser"))
import browser_test as bt  # noqa: E402


def one(site, down, up, rtt):
    server = bt.serve(site)
    base = "http://127.0.0.1:%d/" % server.server_address[1]
    profile = tempfile.mkdtemp(prefix="bowkeep-load-")
    proc, port = bt.launch(profile)
    try:
        page = bt.Page(port)
        page.expected_prefixes = ["[ERROR] "]
        page.send("Emulation.setDeviceMetricsOverride", bt.PHONE)
        page.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        page.send("Network.enable")
        page.send("Network.setCacheDisabled", {"cacheDisabled": True})
        page.send("Network.emulateNetworkConditions", {"offline": False, "latency": rtt,
                                                       "downloadThroughput": down * 1000 / 8,
                                                       "uploadThroughput": up * 1000 / 8})
        start = time.monotonic()
        page.send("Page.navigate", {"url": base + "?nosw=1"})
        page.wait("a touchable screen", lambda: page.button("PlayButton") or page.button("PauseButton"))
        seconds = time.monotonic() - start
        carried = page.eval("performance.getEntriesByType('resource').reduce((n, e) => n + e.transferSize, 0)"
                            " + performance.getEntriesByType('navigation')[0].transferSize")
        first = page.eval("window.bowkeepFirstFrameMs || 0") / 1000.0
        return seconds, carried, first
    finally:
        proc.terminate()
        proc.wait(10)
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--down", type=float, default=1600)
    ap.add_argument("--up", type=float, default=750)
    ap.add_argument("--rtt", type=float, default=562)
    ap.add_argument("--runs", type=int, default=1)
    a = ap.parse_args()
    for _ in range(a.runs):
        seconds, carried, first = one(a.site, a.down, a.up, a.rtt)
        print("first touchable screen after %.1f s, first frame after %.1f s (%d bytes over the network; "
              "%.0f kbit/s, %.0f ms)" % (seconds, first, carried, a.down, a.rtt), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
