#!/usr/bin/python3
"""Plays the browser build in headless Chromium, driven over the DevTools protocol, at a phone's
landscape size with touch: the page loads without console errors, a seeded autoplay battle reports
the native build's line, the battle is drawn, a touch on PLAY starts a battle, progress survives a
reload, a battle left hidden or held upright waits paused, the site is an installable app that starts
offline, a save with no room is refused aloud and kept, a second tab takes over cleanly, a browser
without IndexedDB still plays, and an earlier version's IDBFS save is carried over once.

usage: browser_test.py --site DIR --native BOWKEEP [--seed N] [--out DIR]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket

PHONE = {"width": 844, "height": 390, "deviceScaleFactor": 2, "mobile": True}
GAME = (1920.0, 1080.0)
# Guards against a hang only; nothing here measures speed.
PATIENCE = 900


class Failure(Exception):
    pass


def check(ok, what):
    if not ok:
        raise Failure(what)
    print("ok:", what, flush=True)


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "app", "web"))
import serve as site_server  # noqa: E402  the server scripts/web runs
import png  # noqa: E402


def serve(site):
    return site_server.start(site)


def find_chromium():
    for name in [os.environ.get("BOWKEEP_CHROMIUM"), "chromium", "chromium-browser", "google-chrome"]:
        if name and shutil.which(name):
            return shutil.which(name)
    raise Failure("no chromium found (set BOWKEEP_CHROMIUM)")


def launch(profile):
    args = [find_chromium(), "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            "--remote-debugging-port=0", "--user-data-dir=" + profile, "--window-size=844,390",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--no-first-run", "--no-default-browser-check", "--autoplay-policy=user-gesture-required",
            "--disable-renderer-backgrounding", "--disable-background-timer-throttling", "about:blank"]
    if os.getuid() == 0:
        args.insert(1, "--no-sandbox")  # Chromium refuses to run as root with its sandbox
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    port_file = os.path.join(profile, "DevToolsActivePort")
    for _ in range(600):
        if os.path.exists(port_file) and open(port_file).read().count("\n") >= 1:
            return proc, int(open(port_file).read().split("\n")[0])
        if proc.poll() is not None:
            raise Failure("chromium exited at start")
        time.sleep(0.1)
    raise Failure("chromium did not open its DevTools port")


class Page:
    """One tab over the DevTools protocol: commands, console lines, errors."""

    def __init__(self, port, target_id=None, browser=False):
        if browser:
            url = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json/version" % port))["webSocketDebuggerUrl"]
        else:
            targets = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port))
            url = next(t["webSocketDebuggerUrl"] for t in targets
                       if t["type"] == "page" and (target_id is None or t["id"] == target_id))
        self.ws = websocket.create_connection(url, suppress_origin=True, timeout=PATIENCE)
        self.next_id = 0
        self.console = []
        self.errors = []
        self.expected_errors = set()
        self.expected_prefixes = []
        for method in [] if browser else ["Runtime.enable", "Log.enable", "Page.enable"]:
            self.send(method)

    def _event(self, msg):
        method, params = msg.get("method"), msg.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            self.console.append(text)
            if params.get("type") == "error" and text not in self.expected_errors and not any(
                    text.startswith(p) for p in self.expected_prefixes):
                self.errors.append(text)
        elif method == "Runtime.exceptionThrown":
            d = params.get("exceptionDetails", {})
            self.errors.append(d.get("exception", {}).get("description", d.get("text", "exception")))
        elif method == "Log.entryAdded" and params.get("entry", {}).get("level") == "error":
            self.errors.append(params["entry"].get("text", "log error"))

    def pump(self, seconds):
        self.ws.settimeout(seconds)
        try:
            self._event(json.loads(self.ws.recv()))
        except websocket.WebSocketTimeoutException:
            pass

    def send(self, method, params=None):
        self.next_id += 1
        my_id = self.next_id
        self.ws.settimeout(PATIENCE)
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params or {}}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == my_id:
                if "error" in msg:
                    raise Failure("%s: %s" % (method, msg["error"]))
                return msg.get("result", {})
            self._event(msg)

    def eval(self, expression):
        r = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True})
        if "exceptionDetails" in r:
            raise Failure("evaluate %s: %s" % (expression, r["exceptionDetails"]))
        return r["result"].get("value")

    def wait(self, what, predicate):
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            value = predicate()
            if value:
                return value
            if self.errors:
                raise Failure("console error while waiting for %s: %s" % (what, self.errors))
            self.pump(0.25)
        raise Failure("gave up waiting for " + what)

    def line(self, prefix, start=0):
        return next((c for c in self.console[start:] if prefix in c), None)

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        import base64
        png = base64.b64decode(data)
        with open(path, "wb") as f:
            f.write(png)
        return png

    def screen(self):
        return json.loads(self.eval("typeof Module !== 'undefined' && Module.calledRun ? Module.ccall("
                                    "'bowkeep_screen_texts', 'string', [], []) : '{\"texts\": [], \"buttons\": []}'"))

    def button(self, name):
        return next((b for b in self.screen()["buttons"] if name in b["name"] and b["interactable"]), None)

    def frames(self, n=8):
        """Lets the page run a moment (the game's frames, the browser's events)."""
        for _ in range(n):
            self.pump(0.05)

    def shown(self, element):
        return self.eval("getComputedStyle(document.getElementById('%s')).display" % element) != "none"

    def touch(self, game_point):
        """A finger down and up on a point of the game's screen (1080 rows, as wide as the window's shape
        allows, origin bottom-left)."""
        w, h = self.eval("[innerWidth, innerHeight]")
        game = self.screen().get("screen") or GAME
        scale = min(w / game[0], h / game[1])
        x = (w - game[0] * scale) / 2 + game_point[0] * scale
        y = (h - game[1] * scale) / 2 + (game[1] - game_point[1]) * scale
        point = [{"x": x, "y": y, "id": 1, "radiusX": 6, "radiusY": 6, "force": 1}]
        self.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
        for _ in range(6):
            self.pump(0.02)
        self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def png_pixels(data):
    """RGB(A) rows of an 8-bit PNG, enough for Chromium's screenshots."""
    try:
        return png.decode(data)
    except ValueError as e:
        raise Failure(str(e))


def looks_drawn(png):
    """A drawn game frame has many colours and no single colour covering most of the view."""
    width, height, channels, rows = png_pixels(png)
    counts = {}
    for y in range(height // 8, height, max(1, height // 60)):
        for x in range(0, width, max(1, width // 100)):
            px = rows[y][x * channels:x * channels + 3]
            counts[px] = counts.get(px, 0) + 1
    top = max(counts.values()) / sum(counts.values())
    return len(counts), top


def native_report(native, seed, battles):
    """The native build's report lines for the run, and the error lines its log writes on the way (the
    game's own notes at error level, which the page prints as console errors too)."""
    with tempfile.TemporaryDirectory() as data:
        report = os.path.join(data, "report.jsonl")
        run = subprocess.run([native, "--headless", "--autoplay", "--seed", str(seed), "--battles", str(battles),
                              "--report", report, "--data-dir", data], check=True, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, env={**os.environ, "SDL_AUDIODRIVER": "dummy"},
                             text=True, errors="replace")
        errors = {l for l in run.stdout.splitlines() if l.startswith("[ERROR] ")}
        return open(report).read().splitlines(), errors


def site_budget(site, budget):
    sizes = json.load(open(os.path.join(site, "sizes.json")))["total"]
    check(sizes["brotli"] <= budget, "the first download is %d bytes brotli (%d gzip, %d raw), within %d" % (
        sizes["brotli"], sizes["gzip"], sizes["raw"], budget))


def step_hidden(page, seconds):
    """A battle left in a hidden tab: paused on its pause screen, the server's time moved on."""
    page.wait("the battle under way", lambda: page.screen().get("battle"))
    before = page.screen()["clocks"]
    wall = time.time()
    other = page.send("Target.createTarget", {"url": "about:blank"})["targetId"]
    check(page.eval("document.visibilityState") == "hidden", "another tab hides the game's page")
    time.sleep(seconds)
    page.send("Target.closeTarget", {"targetId": other})
    page.wait("the page shown again", lambda: page.eval("document.visibilityState") == "visible")
    page.frames(12)
    after = page.screen()["clocks"]
    away = time.time() - wall
    moved = after["serverSeconds"] - before["serverSeconds"]
    check(after["timeScale"] == 0 and page.button("ResumeButton"),
          "back from %.0f s hidden, the battle waits on its pause screen" % away)
    check(moved >= away - 2, "the server's time moved %.1f s over %.1f s hidden" % (moved, away))
    check(after["gameTime"] - before["gameTime"] < 1.0, "the battle's time did not run while hidden (%.2f s)" % (
        after["gameTime"] - before["gameTime"]))


def step_portrait(page):
    """Held upright mid-battle: paused, and the hint takes the touches."""
    resume = page.wait("the resume button", lambda: page.button("ResumeButton"))
    r = resume["rect"]
    page.touch(((r[0] + r[2]) / 2, (r[1] + r[3]) / 2))
    page.wait("the battle running again", lambda: page.screen()["clocks"]["timeScale"] == 1)
    page.send("Emulation.setDeviceMetricsOverride", {**PHONE, "width": PHONE["height"], "height": PHONE["width"]})
    page.frames(8)
    page.screenshot(os.path.join(page.out, "browser-portrait.png"))
    check(page.shown("turn"), "a portrait window shows the turn-your-phone hint")
    check(page.screen()["clocks"]["timeScale"] == 0, "held upright, the battle pauses")
    # A touch where RESUME is, through the hint, does not reach the game.
    r = page.button("ResumeButton")["rect"]
    x, y = page.eval("[innerWidth / 2, innerHeight / 2]")
    point = [{"x": x, "y": y, "id": 1, "radiusX": 6, "radiusY": 6, "force": 1}]
    page.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
    page.frames(4)
    page.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
    page.frames(8)
    check(page.screen()["clocks"]["timeScale"] == 0, "a touch on the hint leaves the battle paused")
    page.send("Emulation.setDeviceMetricsOverride", PHONE)
    page.frames(8)
    check(not page.shown("turn") and page.screen()["clocks"]["timeScale"] == 0,
          "turned back, the hint goes and the battle waits for RESUME")


def step_installable(page):
    page.wait("the service worker in control", lambda: page.eval(
        "!!navigator.serviceWorker.controller && navigator.serviceWorker.controller.state === 'activated'"))
    manifest = page.send("Page.getAppManifest")
    check(not manifest.get("errors") and manifest.get("url", "").endswith("manifest.webmanifest"),
          "the manifest parses without errors (%s)" % manifest.get("errors"))
    errors = page.send("Page.getInstallabilityErrors")["installabilityErrors"]
    check(errors == [], "Chromium finds the page installable (%s)" % errors)


def step_offline(page, base, site):
    """The server gone: a reload starts the game from the service worker's copy."""
    page.console.clear()
    page.send("Network.enable")
    page.send("Network.emulateNetworkConditions", {"offline": True, "latency": 0, "downloadThroughput": -1,
                                                   "uploadThroughput": -1})
    page.send("Page.navigate", {"url": base})
    page.wait("the first frame offline", lambda: page.line("Bowkeep: first frame"))
    page.wait("the menu offline", lambda: page.button("PlayButton"))
    check(True, "offline, a reload after one visit starts the game")
    page.send("Network.emulateNetworkConditions", {"offline": False, "latency": 0, "downloadThroughput": -1,
                                                   "uploadThroughput": -1})


def menu_level(page):
    texts = [t["text"] for t in page.screen()["texts"]]
    return next((t for t in texts if t.startswith("LEVEL")), None), texts


def step_quota(page, base, seed):
    """Too little room for a save: the game says so, keeps the result and saves it once there is room."""
    origin = base.rstrip("/")
    page.wait("the menu", lambda: page.button("PlayButton"))
    before, _ = menu_level(page)
    usage = page.eval("navigator.storage.estimate().then(e => e.usage)")
    page.send("Storage.overrideQuotaForOrigin", {"origin": origin, "quotaSize": usage + 2048})
    page.expected_prefixes = ["[ERROR] Settings store: write: disk full", "[ERROR] E: Battle result not saved",
                              "[ERROR] E: ", "[ERROR] Settings store"]
    page.console.clear()
    page.send("Page.navigate", {"url": base + "?seed=%d&autoplay=1&battles=1" % (seed + 1)})
    page.expected_prefixes.append("[ERROR] Autoplay")
    page.wait("a save refused for room", lambda: page.line("disk full"))
    # Whichever save came first (a chest's timer, the battle's result), the player is told in words.
    words = ("Not saved", "Try again", "try again", "wrong", "saved")
    said = page.wait("the game to say so", lambda: next((t["text"] for t in page.screen()["texts"]
                                                         if any(w in t["text"] for w in words)), None))
    check(True, "a save with no room is refused and the game says so: %r" % said)
    page.expected_prefixes.remove("[ERROR] Autoplay")
    page.send("Storage.overrideQuotaForOrigin", {"origin": origin})
    page.wait("the battle's result saved", lambda: page.line("Battle result saved"))
    result = page.wait("the run to end", lambda: page.eval("window.bowkeepResult || null"))
    check(result["status"] == 0, "with room again the kept result is saved and the run ends cleanly")
    page.wait("every write stored", lambda: page.eval("Module.bowkeepStore.idle()"))
    page.expected_prefixes = []
    page.console.clear()
    page.send("Page.navigate", {"url": base})
    page.wait("the menu after the reload", lambda: page.button("PlayButton"))
    after, texts = menu_level(page)
    won = json.loads(result["report"].splitlines()[0])["result"] == "win" if result["report"] else None
    check(after is not None and before is not None and
          int(after.split()[-1]) == int(before.split()[-1]) + (1 if won else 0),
          "after a reload nothing is lost: %s before, %s after (won: %s)" % (before, after, won))


def step_two_tabs(port, page, base, out, level):
    """A second tab says the game plays elsewhere; PLAY HERE takes it over once the first has saved."""
    target = page.send("Target.createTarget", {"url": base})["targetId"]
    second = Page(port, target)
    second.out = out
    try:
        second.wait("the second tab's notice", lambda: second.eval(
            "document.readyState === 'complete' && getComputedStyle(document.getElementById('elsewhere')).display"
            " !== 'none'"))
        check(second.eval("typeof Module === 'undefined'"), "a second tab says the game plays elsewhere and loads nothing")
        second.screenshot(os.path.join(out, "browser-second-tab.png"))
        second.eval("document.getElementById('play-here').click()")
        second.wait("the game in the second tab", lambda: second.line("Bowkeep: first frame"))
        page.wait("the first tab to give way", lambda: page.shown("elsewhere"))
        check(page.eval("Module.bowkeepStore.state.mode") == "lost", "the first tab stops writing")
        second.wait("the menu in the second tab", lambda: second.button("PlayButton"))
        check(menu_level(second)[0] == level,
              "the second tab plays on from the first tab's progress (%s)" % level)
        check(not second.errors, "no console error in the second tab")
    finally:
        page.send("Target.closeTarget", {"targetId": target})


def step_no_storage(port, base, out, seed, expected_errors):
    """No IndexedDB at all: the game starts, says progress cannot be kept, and plays."""
    root = Page(port, browser=True)
    context = root.send("Target.createBrowserContext")["browserContextId"]
    target = root.send("Target.createTarget", {"url": "about:blank", "browserContextId": context})["targetId"]
    page = Page(port, target)
    page.expected_errors = expected_errors
    try:
        page.send("Page.addScriptToEvaluateOnNewDocument", {
            "source": "Object.defineProperty(window, 'indexedDB', {value: undefined, configurable: true});"})
        page.send("Emulation.setDeviceMetricsOverride", PHONE)
        page.send("Page.navigate", {"url": base + "?seed=%d&autoplay=1&battles=1" % seed})
        page.wait("the first frame without storage", lambda: page.line("Bowkeep: first frame"))
        check(page.shown("banner") and "cannot be kept" in page.eval("document.getElementById('banner').textContent"),
              "without IndexedDB the page says progress cannot be kept")
        page.screenshot(os.path.join(out, "browser-no-storage.png"))
        result = page.wait("the battle without storage", lambda: page.eval("window.bowkeepResult || null"))
        check(result["status"] == 0 and result["report"], "without IndexedDB the game plays a whole battle")
    finally:
        root.send("Target.closeTarget", {"targetId": target})
        root.send("Target.disposeBrowserContext", {"browserContextId": context})


def native_save(native, seed, battles):
    """A settings.db the native game wrote after some battles, and the level its menu shows next."""
    with tempfile.TemporaryDirectory() as data:
        report = os.path.join(data, "report.jsonl")
        subprocess.run([native, "--headless", "--autoplay", "--seed", str(seed), "--battles", str(battles),
                        "--report", report, "--data-dir", data], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.STDOUT, env={**os.environ, "SDL_AUDIODRIVER": "dummy"})
        won = sum(json.loads(l)["result"] == "win" for l in open(report).read().splitlines())
        return open(os.path.join(data, "settings.db"), "rb").read(), won + 1


# An earlier version's save: Emscripten's IDBFS database for the folder /data, one record per file.
SEED_OLD_SAVE = """new Promise((done, fail) => {
  const req = indexedDB.open('/data', 21);
  req.onupgradeneeded = () => req.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', {unique: false});
  req.onerror = () => fail(String(req.error));
  req.onsuccess = () => {
    const bytes = Uint8Array.from(atob('%s'), c => c.charCodeAt(0));
    const tx = req.result.transaction('FILE_DATA', 'readwrite');
    tx.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 16895}, '/data');
    tx.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 33188, contents: bytes}, '/data/settings.db');
    tx.oncomplete = () => { req.result.close(); done(bytes.length); };
    tx.onabort = () => fail(String(tx.error));
  };
})"""
OLD_SAVE_LENGTH = """new Promise(done => { const req = indexedDB.open('/data'); req.onsuccess = () => {
  const get = req.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/settings.db');
  get.onsuccess = () => { req.result.close(); done(get.result ? get.result.contents.length : -1); }; }; })"""


def step_old_save(port, base, native, seed, expected_errors):
    """A player of the version that kept settings.db in IDBFS plays on from the level reached there,
    once; a damaged file starts a new game. The earlier database is left as it was."""
    import base64
    save, level = native_save(native, seed, 3)
    cases = [("a native save", save, level, "records from the earlier browser save"),
             ("a damaged save", save[:100] + b"\xff" * 3000, 1, "the earlier browser save cannot be read")]

    def shown_level(page, what):
        # The menu, or on a new game the first lesson's battle, which comes without one.
        page.wait(what, lambda: page.button("PlayButton") or page.line("PROGRESSION:"))
        text = page.wait(what, lambda: menu_level(page)[0])
        return int(text.split()[-1])

    root = Page(port, browser=True)
    for name, data, want, said in cases:
        context = root.send("Target.createBrowserContext")["browserContextId"]
        target = root.send("Target.createTarget", {"url": "about:blank", "browserContextId": context})["targetId"]
        page = Page(port, target)
        page.expected_errors = expected_errors
        # The store's own note on the damaged copy it set aside (a copy in memory, gone with the page).
        page.expected_prefixes = ["[ERROR] Settings store: unreadable file kept as /tmp/old-save/"]
        try:
            page.send("Emulation.setDeviceMetricsOverride", PHONE)
            page.send("Page.navigate", {"url": base + "manifest.webmanifest"})
            page.wait("a page of the site", lambda: page.eval("document.readyState === 'complete'"))
            length = page.eval(SEED_OLD_SAVE % base64.b64encode(data).decode())
            page.errors.clear()  # the seeding page's own (its icon, a plain file's missing favicon)
            page.send("Page.navigate", {"url": base})
            check(shown_level(page, "the game over %s" % name) == want and page.line(said),
                  "%s from the earlier version: the menu shows level %s (%s)" % (name, want, page.line(said)))
            check(page.eval(OLD_SAVE_LENGTH) == length, "%s: the earlier database is left as it was" % name)
            page.wait("every write stored", lambda: page.eval("Module.bowkeepStore.idle()"))
            page.console.clear()
            page.send("Page.navigate", {"url": base})
            check(shown_level(page, "the game after a reload") == want and not page.line("earlier browser save"),
                  "%s: the import runs once, the reload keeps %s" % (name, want))
            check(not page.errors, "no console error over %s" % name)
        finally:
            root.send("Target.closeTarget", {"targetId": target})
            root.send("Target.disposeBrowserContext", {"browserContextId": context})


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--native", required=True)
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--out", default=None)
    ap.add_argument("--hidden-seconds", type=float, default=60)
    ap.add_argument("--budget", type=int, default=1200 * 1000, help="brotli bytes of the first download")
    a = ap.parse_args()
    out = a.out or tempfile.mkdtemp(prefix="bowkeep-browser-")
    os.makedirs(out, exist_ok=True)

    try:
        site_budget(a.site, a.budget)
    except Failure as e:
        print("browser test FAILED:", e, file=sys.stderr, flush=True)
        return 1
    expected, native_errors = native_report(a.native, a.seed, 1)
    server = serve(a.site)
    base = "http://127.0.0.1:%d/" % server.server_address[1]
    profile = tempfile.mkdtemp(prefix="bowkeep-chromium-")
    proc, port = launch(profile)
    try:
        page = Page(port)
        page.out = out
        # What the native game logs at error level in the same run is the game's, not the page's.
        page.expected_errors = native_errors
        page.send("Emulation.setDeviceMetricsOverride", PHONE)
        page.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

        # 1. A seeded autoplay battle: same report line as the native build, and a drawn battle.
        page.send("Page.navigate", {"url": base + "?seed=%d&autoplay=1&battles=1" % a.seed})
        page.wait("the first frame", lambda: page.line("Bowkeep: first frame"))
        print("  ", page.line("Bowkeep: first frame"), flush=True)
        page.wait("the battle to start", lambda: page.line("PROGRESSION:"))
        # The level's title card comes first: look until the field is drawn, while the battle lasts.
        drawn = None
        while not drawn and not page.eval("window.bowkeepResult || null"):
            colours, top = looks_drawn(page.screenshot(os.path.join(out, "browser-battle.png")))
            if colours >= 40 and top < 0.6:
                drawn = (colours, top)
            for _ in range(8):
                page.pump(0.25)
        check(drawn is not None, "the battle is drawn (%s colours, largest %s)" % (
            drawn[0] if drawn else "few", "%.0f%%" % (drawn[1] * 100) if drawn else "most"))
        result = page.wait("the autoplay run to end", lambda: page.eval("window.bowkeepResult || null"))
        check(result["status"] == 0, "the autoplay run ends cleanly")
        got = [c[len("[info] Autoplay report: "):] for c in page.console if c.startswith("[info] Autoplay report: ")]
        check(got == expected, "the browser's report equals the native build's: %s" % (got,))
        page.wait("the save to reach browser storage", lambda: page.eval(
            "Module.bowkeepStore.state.written > 0 && Module.bowkeepStore.idle()"))
        check(not page.errors, "no console error during the autoplay run")
        print("   the battle's saves: %s" % page.eval(
            "JSON.stringify({records: Module.bowkeepStore.state.written, transactions: Module.bowkeepStore.state.transactions})"),
            flush=True)

        # 2. A reload shows the menu with the progress saved before it; a touch on PLAY starts a battle.
        page.console.clear()
        page.send("Page.navigate", {"url": base})
        page.wait("the first frame after the reload", lambda: page.line("Bowkeep: first frame"))

        def play_button():
            s = page.screen()
            return next((b for b in s["buttons"] if "PlayButton" in b["name"] and b["interactable"]), None)

        play = page.wait("the menu's PLAY button", play_button)
        texts = [t["text"] for t in page.screen()["texts"]]
        with open(os.path.join(out, "menu-texts.json"), "w") as f:
            json.dump(texts, f, indent=1)
        level = json.loads(expected[0])["level"]
        check(any(str(level + 1) in t for t in texts), "the menu after the reload shows the next level %d: %s" % (level + 1, texts))
        # For people to look at: wait out the menu's fade-in (a few tries, never a failure).
        for _ in range(40):
            colours, top = looks_drawn(page.screenshot(os.path.join(out, "browser-menu.png")))
            if colours >= 40 and top < 0.6:
                break
            for _ in range(4):
                page.pump(0.25)
        audio_before = page.eval("(typeof AL !== 'undefined' && AL.currentCtx) ? AL.currentCtx.audioCtx.state : 'none'")
        start = len(page.console)
        r = play["rect"]
        page.touch(((r[0] + r[2]) / 2, (r[1] + r[3]) / 2))
        page.wait("a battle started by the touch", lambda: page.line("PROGRESSION:", start))
        check(True, "a touch on PLAY starts a battle (%s)" % page.line("PROGRESSION:", start).strip())
        audio_after = page.wait("sound to start", lambda: page.eval(
            "(typeof AL !== 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx.state === 'running') ? 'running' : ''"))
        # Headless Chromium may not lock audio at all; where it does, the touch must unlock it.
        check(audio_after == "running", "sound plays after the first touch (%s before it)" % audio_before)
        check(not page.errors, "no console error after the reload")

        # 3. Away from the game: another tab, then the phone held upright.
        step_hidden(page, a.hidden_seconds)
        step_portrait(page)
        check(not page.errors, "no console error while away")

        # 4. An app: installable, and it starts again without the network.
        step_installable(page)
        step_offline(page, base, a.site)

        # 5. Storage: too little room, another tab, none at all.
        step_quota(page, base, a.seed)
        step_two_tabs(port, page, base, out, menu_level(page)[0])
        step_no_storage(port, base, out, a.seed, native_errors)
        step_old_save(port, base, a.native, a.seed, native_errors)
        print("browser test passed; screenshots in", out, flush=True)
        return 0
    except Failure as e:
        print("browser test FAILED:", e, file=sys.stderr, flush=True)
        return 1
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
