#!/usr/bin/env python3
"""The game against a real bowkeep-server: whole headless careers on two "devices" (data folders),
a transfer code, an edited save, a clock set ahead, and the server (or its PostgreSQL) killed in the
middle of a career. Exits non-zero on the first check that fails."""

import argparse
import json
import os
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    def __init__(self, binary, db, port, log):
        self.binary, self.db, self.port, self.log = binary, db, port, log
        self.proc = None

    def start(self):
        out = open(self.log, "a")
        self.proc = subprocess.Popen(
            [self.binary, "--listen", f"127.0.0.1:{self.port}", "--db", self.db, "--assets",
             os.path.join(ROOT, "assets"), "--rate-player", "500"],
            stdout=out, stderr=out, env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
        for _ in range(200):
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/health", timeout=1):
                    return
            except OSError:
                time.sleep(0.05)
        raise SystemExit("the server did not start; see " + self.log)

    def kill9(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=20)


class Checks:
    def __init__(self, args):
        self.args = args
        self.work = tempfile.mkdtemp(prefix="bowkeep-server-checks-")
        self.failures = 0

    def check(self, ok, what):
        print(("ok    " if ok else "FAIL  ") + what, flush=True)
        if not ok:
            self.failures += 1

    def play(self, device, url, *extra, battles=None, seed=1):
        report = os.path.join(self.work, device + ".jsonl")
        if os.path.exists(report):
            os.remove(report)
        cmd = [self.args.game, "--headless", "--data-dir", os.path.join(self.work, device), "--server", url,
               "--seed", str(seed)] + list(extra)
        if battles:
            cmd += ["--autoplay", "--battles", str(battles), "--report", report]
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0", SDL_AUDIODRIVER="dummy")
        with open(os.path.join(self.work, device + ".log"), "a") as log:
            rc = subprocess.call(cmd, stdout=log, stderr=log, env=env, timeout=900)
        lines = [json.loads(l) for l in open(report)] if battles and os.path.exists(report) else []
        return rc, lines

    def prefs(self, device):
        db = sqlite3.connect(os.path.join(self.work, device, "settings.db"))
        try:
            return dict(db.execute("SELECT key, value FROM prefs"))
        finally:
            db.close()

    def api(self, url, device, method, path, body=None):
        p = self.prefs(device)
        req = urllib.request.Request(url + path, method=method, data=json.dumps(body or {}).encode()
                                     if method == "POST" else None,
                                     headers={"Authorization": f"Bearer {p['SERVER_PLAYER_ID']}:{p['SERVER_TOKEN']}",
                                              "Content-Type": "application/json"})
        with urllib.request.urlopen(req, timeout=10) as r:
            return json.loads(r.read())

    def record(self, url, device):
        return self.api(url, device, "GET", "/v1/record")["record"]

    def applied(self, url, device):
        """Battle results the server stored for the device's player, by request id."""
        return self.args.count_results(self.prefs(device)["SERVER_PLAYER_ID"])

    def run(self):
        port = free_port()
        url = f"http://127.0.0.1:{port}"
        server = Server(self.args.server, self.args.db, port, os.path.join(self.work, "server.log"))
        server.start()
        try:
            self.two_devices(url)
            self.linked_through_the_field(url)
            self.edited_save(url)
            self.clock_ahead(url)
            self.killed_mid_career(url, server)
        finally:
            server.stop()
        if self.failures == 0:
            shutil.rmtree(self.work, ignore_errors=True)
        else:
            print("kept for a look: " + self.work)
        return 1 if self.failures else 0

    def two_devices(self, url):
        rc, a = self.play("A", url, battles=5, seed=3)
        self.check(rc == 0 and len(a) == 5, f"device A plays 5 battles against the server (rc {rc})")
        first = self.record(url, "A")
        wins = sum(1 for l in a if l["result"] == "win")
        self.check(first["lastUnlockedLevel"] == wins, f"the server counted A's {wins} wins once each")
        code = self.api(url, "A", "POST", "/v1/transfer-code")["code"]
        rc, b = self.play("B", url, "--link", code, battles=2, seed=4)
        self.check(rc == 0 and len(b) == 2, f"device B links with A's code and plays 2 battles (rc {rc})")
        self.check(b and b[0]["level"] == first["lastUnlockedLevel"] + 1,
                   f"B continues at A's level {first['lastUnlockedLevel'] + 1} (played {b[0]['level'] if b else '-'})")
        self.check(self.prefs("B")["SERVER_PLAYER_ID"] == self.prefs("A")["SERVER_PLAYER_ID"],
                   "B is the same player as A")
        after = self.record(url, "B")
        self.check(after["lastUnlockedLevel"] == first["lastUnlockedLevel"] + sum(1 for l in b if l["result"] == "win"),
                   "the server's level is A's wins plus B's")
        local = json.loads(self.prefs("B")["PLAYER_SAVE"])
        self.check(local["wallet"] == after["wallet"] and local["lastUnlockedLevel"] == after["lastUnlockedLevel"],
                   "B's device holds the server's record after the sync")

    def linked_through_the_field(self, url):
        """Device C starts as a player of its own, then its built-in player types A's code into the
        settings panel's field, confirms, and plays on from A's level."""
        level = self.record(url, "A")["lastUnlockedLevel"]
        code = self.api(url, "A", "POST", "/v1/transfer-code")["code"]
        rc, c = self.play("C", url, "--type-code", code, battles=3, seed=7)
        self.check(rc == 0 and len(c) == 3, f"device C links through the settings panel and plays 3 battles (rc {rc})")
        self.check(c and c[0]["level"] == 1, "C's first battle is its own player's first")
        wins_after = sum(1 for l in c[1:] if l["result"] == "win")
        self.check(len(c) == 3 and c[1]["level"] == level + 1,
                   f"after the link C plays on at A's level {level + 1} (played {c[1]['level'] if len(c) > 1 else '-'})")
        self.check(self.prefs("C")["SERVER_PLAYER_ID"] == self.prefs("A")["SERVER_PLAYER_ID"],
                   "C is the same player as A")
        self.check(self.record(url, "A")["lastUnlockedLevel"] == level + wins_after,
                   "the server counts C's wins after the link for A's player")
        with open(os.path.join(self.work, "C.log")) as log:
            text = log.read()
        self.check("linked through the settings panel" in text, "the link came through the settings panel's field")
        rc, _ = self.play("D", url, "--type-code", "ZZZZ-ZZZZ", battles=2, seed=8)
        with open(os.path.join(self.work, "D.log")) as log:
            said = "That code is wrong or has expired" in log.read()
        self.check(rc == 3 and said, f"a wrong code typed into the field says so and fails the run (rc {rc})")

    def edited_save(self, url):
        before = self.record(url, "A")
        path = os.path.join(self.work, "A", "settings.db")
        db = sqlite3.connect(path)
        save = json.loads(db.execute("SELECT value FROM prefs WHERE key='PLAYER_SAVE'").fetchone()[0])
        save["wallet"]["softCurrency"] = 999999
        db.execute("UPDATE prefs SET value=? WHERE key='PLAYER_SAVE'", (json.dumps(save, indent=4),))
        db.commit()
        db.close()
        rc, _ = self.play("A", url, "--frames", "400")
        self.check(rc == 0, "A starts again with 999999 coins edited into its settings.db")
        self.check(self.record(url, "A")["wallet"] == before["wallet"], "the server's coins are unchanged")
        local = json.loads(self.prefs("A")["PLAYER_SAVE"])
        self.check(local["wallet"]["softCurrency"] == before["wallet"]["softCurrency"],
                   f"the device's copy is the server's again ({local['wallet']['softCurrency']} coins)")

    def clock_ahead(self, url):
        for i in range(3):
            self.api(url, "A", "POST", "/v1/call", {"op": "ConsumeLive", "requestId": f"lives-{i}-{time.time_ns()}"})
        lives = self.record(url, "A")["userLives"]["current"]
        rc, lines = self.play("A", url, "--clock-offset", "3600", battles=1, seed=5)
        self.check(rc == 0 and len(lines) == 1, "A plays a battle with its clock an hour ahead")
        server_lives = self.record(url, "A")["userLives"]["current"]
        # An hour ahead would give every life back; a rewarded video may give two.
        self.check(server_lives <= lives + 2, f"no lives refilled on the server ({lives} before, {server_lives} after)")
        self.check(lines and lines[0]["lives"] <= lives + 2,
                   f"the game saw no refill either ({lines[0]['lives'] if lines else '-'} lives, {lives} before)")

    def killed_mid_career(self, url, server):
        before = self.record(url, "A")["lastUnlockedLevel"]
        results_before = self.applied(url, "A")
        outcome = {}
        player = threading.Thread(target=lambda: outcome.update(zip(("rc", "lines"), self.play("A", url, battles=8, seed=6))))
        player.start()
        time.sleep(6)
        self.args.disrupt(server)
        player.join()
        lines = outcome.get("lines", [])
        self.check(outcome.get("rc") == 0 and len(lines) == 8,
                   f"the career goes on through a {self.args.disruption} (rc {outcome.get('rc')}, {len(lines)} battles)")
        time.sleep(0.5)
        wins = sum(1 for l in lines if l["result"] == "win")
        after = self.record(url, "A")["lastUnlockedLevel"]
        self.check(after == before + wins, f"each of the {wins} wins is counted once (level {before} -> {after})")
        results = self.applied(url, "A")
        fresh = {k: v for k, v in results.items() if k not in results_before}
        self.check(len(fresh) == 8 and all(v == 1 for v in fresh.values()),
                   f"every battle reached the server exactly once ({len(fresh)} new results)")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True, help="the build folder (src/app/bowkeep, src/server/bowkeep-server)")
    ap.add_argument("--postgres", help="a PostgreSQL URI and its data folder, URI@@DIR (else SQLite)")
    args = ap.parse_args()
    args.game = os.path.join(args.bin, "src", "app", "bowkeep")
    args.server = os.path.join(args.bin, "src", "server", "bowkeep-server")
    work_db = tempfile.mkdtemp(prefix="bowkeep-server-db-")
    if args.postgres:
        uri, pgdir = args.postgres.split("@@")
        args.db = uri
        args.disruption = "PostgreSQL restart under load"

        def count(player):
            out = subprocess.check_output(
                ["psql", uri, "-tA", "-v", "player=" + player],
                input="SELECT request_id, COUNT(*) FROM requests WHERE op = 'PushSessionResult' "
                      "AND player_id = :'player' GROUP BY request_id;", text=True)
            return {l.split("|")[0]: int(l.split("|")[1]) for l in out.split()}

        def disrupt(server):
            subprocess.check_call([os.path.join(ROOT, "scripts", "postgres"), "restart", pgdir])
    else:
        path = os.path.join(work_db, "server.db")
        args.db = "sqlite:" + path
        args.disruption = "kill -9 of the server and a restart"

        def count(player):
            db = sqlite3.connect(path)
            try:
                return dict(db.execute("SELECT request_id, COUNT(*) FROM requests WHERE op='PushSessionResult' "
                                       "AND player_id=? GROUP BY request_id", (player,)))
            finally:
                db.close()

        def disrupt(server):
            server.kill9()
            time.sleep(2)
            server.start()
    args.count_results, args.disrupt = count, disrupt
    rc = Checks(args).run()
    shutil.rmtree(work_db, ignore_errors=True)
    sys.exit(rc)


if __name__ == "__main__":
    main()
