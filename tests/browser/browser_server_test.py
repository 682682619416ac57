#!/usr/bin/python3
"""The browser build against bowkeep-server, in headless Chromium at a phone's size: a seeded
autoplay career with ?server= registers a player and its battles reach the server through the
page's fetch; after a reload, what was left in the outbox is sent too and the menu shows the
server's level.

usage: browser_server_test.py --site DIR --server-bin BOWKEEP_SERVER [--out DIR]
"""
import argparse
import json
import os
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test as bt  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class GameLogLines:
    """The game's own error lines are judged by the native tests; the page's errors still count."""

    def __contains__(self, text):
        return text.startswith("[ERROR] ")


def post(url, body, auth=None):
    headers = {"Content-Type": "application/json"}
    if auth:
        headers["Authorization"] = auth
    req = urllib.request.Request(url, data=json.dumps(body).encode(), headers=headers, method="POST")
    with urllib.request.urlopen(req, timeout=10) as r:
        return json.loads(r.read())


def step_link_through_the_page_input(page, api, db, out):
    """Another device's code typed into the settings panel through the page's own input: the touch
    lands on a real input (the one a phone shows its keyboard for), the text goes in as a keyboard
    types it, return asks for the confirmation, and LINK makes this page that player."""
    other = post(api + "/v1/players", {})
    auth = "Bearer %s:%s" % (other["playerId"], other["token"])
    code = post(api + "/v1/transfer-code", {}, auth)["code"]

    def tap(name):
        b = page.wait("the button " + name, lambda: page.button(name))
        r = b["rect"]
        page.touch(((r[0] + r[2]) / 2, (r[1] + r[3]) / 2))
        page.frames()

    tap("TabSettingsButton")
    tap("TransferButton")
    field = page.wait("the code field", lambda: next((b for b in page.screen()["buttons"] if b["name"] == "CodeField"), None))
    r = field["rect"]
    page.touch(((r[0] + r[2]) / 2, (r[1] + r[3]) / 2))
    page.frames()
    bt.check(page.eval("document.activeElement && document.activeElement.id") == "bowkeep-text",
             "a touch on the field focuses the page's input (a phone's keyboard comes up for it)")
    typed = (code[:4] + " - " + code[4:]).lower()
    page.send("Input.insertText", {"text": typed})
    page.frames()
    shown = code[:4] + "-" + code[4:]
    page.wait("the field to show the typed code", lambda: any(t["text"].startswith(shown)
                                                               for t in page.screen()["texts"]))
    bt.check(page.eval("document.getElementById('bowkeep-text').value") == code,
             "the page's input holds the code as the field keeps it")
    for kind in ("keyDown", "keyUp"):
        page.send("Input.dispatchKeyEvent", {"type": kind, "key": "Enter", "code": "Enter",
                                             "windowsVirtualKeyCode": 13, "nativeVirtualKeyCode": 13})
    page.frames()
    tap("ConfirmLinkButton")
    page.wait("the link's outcome", lambda: any(t["text"].startswith("Linked!") for t in page.screen()["texts"]))
    con = sqlite3.connect(db)
    try:
        devices = con.execute("SELECT COUNT(*) FROM tokens WHERE player_id = ?", (other["playerId"],)).fetchone()[0]
    finally:
        con.close()
    bt.check(devices == 2, "the page is now a second device of the other player")
    page.wait("the menu with the other player's level", lambda: any(t["text"] == "LEVEL 1" for t in page.screen()["texts"]))
    page.screenshot(os.path.join(out, "browser-server-linked.png"))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--server-bin", required=True)
    ap.add_argument("--out", default=None)
    a = ap.parse_args()
    out = a.out or tempfile.mkdtemp(prefix="bowkeep-browser-server-")
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="bowkeep-browser-server-db-")
    db = os.path.join(work, "server.db")

    site = bt.serve(a.site)
    base = "http://127.0.0.1:%d" % site.server_address[1]
    port = free_port()
    log = open(os.path.join(out, "server.log"), "w")
    server = subprocess.Popen([a.server_bin, "--listen", "127.0.0.1:%d" % port, "--db", "sqlite:" + db,
                               "--assets", os.path.join(ROOT, "assets"), "--allow-origin", base],
                              stdout=log, stderr=log, env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
    api = "http://127.0.0.1:%d" % port
    for _ in range(200):
        try:
            urllib.request.urlopen(api + "/health", timeout=1)
            break
        except OSError:
            time.sleep(0.05)
    profile = tempfile.mkdtemp(prefix="bowkeep-chromium-")
    proc, devtools = bt.launch(profile)

    def stored():
        con = sqlite3.connect(db)
        try:
            players = con.execute("SELECT id, record FROM players").fetchall()
            results = con.execute("SELECT COUNT(*) FROM requests WHERE op = 'PushSessionResult'").fetchone()[0]
            return players, results
        finally:
            con.close()

    try:
        page = bt.Page(devtools)
        page.expected_errors = GameLogLines()
        page.send("Emulation.setDeviceMetricsOverride", bt.PHONE)
        page.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

        page.send("Page.navigate", {"url": base + "/?seed=7&autoplay=1&battles=2&server=" + api})
        result = page.wait("the autoplay run to end", lambda: page.eval("window.bowkeepResult || null"))
        bt.check(result["status"] == 0, "the autoplay career against the server ends cleanly")
        reports = [json.loads(c[len("[info] Autoplay report: "):]) for c in page.console
                   if c.startswith("[info] Autoplay report: ")]
        bt.check(len(reports) == 2, "two battles played")
        bt.check(page.line("Server: new player registered") is not None, "the page registered a player")
        page.wait("the save to reach browser storage", lambda: page.eval(
            "Module.bowkeepStore.state.written > 0 && Module.bowkeepStore.idle()"))
        players, results = page.wait("a battle result on the server", lambda: stored()[1] >= 1 and stored())
        bt.check(len(players) == 1, "one player on the server")

        # The reload sends what was left and shows the server's level.
        page.console.clear()
        page.send("Page.navigate", {"url": base + "/?server=" + api})
        page.wait("the first frame after the reload", lambda: page.line("Bowkeep: first frame"))
        page.wait("both results on the server", lambda: stored()[1] >= 2)
        wins = sum(1 for r in reports if r["result"] == "win")
        record = json.loads(stored()[0][0][1])
        bt.check(record["lastUnlockedLevel"] == wins and stored()[1] == 2,
                 "the server counted each of the %d battles once (level %d)" % (len(reports), record["lastUnlockedLevel"]))

        def menu_level():
            texts = [t["text"] for t in page.screen()["texts"]]
            return any(str(wins + 1) in t for t in texts) and texts

        texts = page.wait("the menu with the server's level", menu_level)
        with open(os.path.join(out, "menu-texts.json"), "w") as f:
            json.dump(texts, f, indent=1)
        # For people to look at: wait out the menu's fade-in (a few tries, never a failure).
        for _ in range(40):
            colours, top = bt.looks_drawn(page.screenshot(os.path.join(out, "browser-server-menu.png")))
            if colours >= 40 and top < 0.6:
                break
            for _ in range(4):
                page.pump(0.25)
        step_link_through_the_page_input(page, api, db, out)
        bt.check(not page.errors, "no console error")
        print("browser server test passed; screenshots in", out, flush=True)
        return 0
    except bt.Failure as e:
        print("browser server test FAILED:", e, file=sys.stderr, flush=True)
        return 1
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
        server.terminate()
        server.wait(20)
        site.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
