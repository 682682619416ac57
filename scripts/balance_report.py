#!/usr/bin/python3
"""Reads the careers' report lines and writes balance/report.md with its plots and a verdict per target.

usage: balance_report.py RUNS OUT CONFIG [--battles N] [--seeds "1 2"] [--commit TEXT]
"""
import argparse
import json
import math
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

PROFILES = ["novice", "average", "expert"]
COLORS = {"novice": "#d9822b", "average": "#2b7bd9", "expert": "#3a9d3a"}
BAND = 10  # levels per band
LONGEST_BATTLE = 240.0  # game seconds
WALLET_WINDOW = 10  # battles of income the wallet may hold
WALLET_FROM = 20  # from this battle on
BAND_MIN = 20  # battles a band needs before its win rate is judged (the last band a career reaches is short)


def load(runs):
    """Every career's battles; a line cut short by a career that died is skipped, not fatal."""
    careers = {p: [] for p in PROFILES}
    broken = 0
    for d in sorted(Path(runs).iterdir()) if Path(runs).is_dir() else []:
        f = d / "report.jsonl"
        skill = d.name.split("-")[0]
        if not d.is_dir() or skill not in careers:
            continue
        lines = []
        if f.exists():
            for x in f.read_text(errors="replace").splitlines():
                if not x.strip():
                    continue
                try:
                    lines.append(json.loads(x))
                except json.JSONDecodeError:
                    broken += 1
        careers[skill].append({"name": d.name, "battles": lines})
    return careers, broken


def band_of(level):
    lo = (level - 1) // BAND * BAND + 1
    return (lo, lo + BAND - 1)


def band_label(b):
    return f"{b[0]}-{b[1]}"


def bands_played(careers):
    top = max((b["level"] for s in PROFILES for c in careers[s] for b in c["battles"]), default=1)
    return [band_of(lo) for lo in range(1, max(top, 150) + 1, BAND)]


def win_rates(careers, skill):
    totals = {}
    for c in careers[skill]:
        for b in c["battles"]:
            k = band_of(b["level"])
            w, n = totals.get(k, (0, 0))
            totals[k] = (w + (b["result"] == "win"), n + 1)
    return totals


def longest_loss_run(battles, before_level=math.inf):
    run = best = 0
    for b in battles:
        if b["level"] >= before_level:
            break
        run = run + 1 if b["result"] == "loss" else 0
        best = max(best, run)
    return best


def mean(xs):
    return sum(xs) / len(xs) if xs else float("nan")


def upgrade_total(b):
    return b.get("primaryLevel", 0) + b.get("secondaryLevel", 0) + b.get("castleLevel", 0)


def wins_per_upgrade(battles, up_to_level=math.inf):
    """Wins between two upgrades bought (upgrade levels summed)."""
    gaps, wins, last = [], 0, None
    for b in battles:
        if b["level"] > up_to_level:
            break
        total = upgrade_total(b)
        if last is not None and total > last:
            gaps.append(max(wins, 1) / (total - last))
            wins = 0
        last = total
        wins += b["result"] == "win"
    return gaps


def wallet_checks(battles):
    """(battle number, wallet, income of the last battles) from the first checked battle on."""
    out = []
    for i in range(WALLET_FROM - 1, len(battles)):
        if i < WALLET_WINDOW:
            continue
        income = battles[i].get("coinsEarned", 0) - battles[i - WALLET_WINDOW].get("coinsEarned", 0)
        out.append((i + 1, battles[i].get("walletCoins", 0), income))
    return out


def is_boss(level, config):
    rate = config.get("changeThemeRate", 10)
    return rate > 0 and level >= 2 and level % rate == 0


def table_lengths(config):
    return {i["type"]: len(i.get("upgradePrices", [])) for i in config.get("upgradableItems", [])}


def legend(ax, **kw):
    if ax.get_legend_handles_labels()[0]:
        ax.legend(**kw)


def save(fig, out, name):
    fig.tight_layout()
    fig.savefig(out / name, dpi=90)
    plt.close(fig)


def plot_win_rate(careers, bands, out):
    fig, ax = plt.subplots(figsize=(11, 4))
    width = 0.27
    for i, skill in enumerate(PROFILES):
        rates = win_rates(careers, skill)
        xs = [j + (i - 1) * width for j, b in enumerate(bands) if b in rates]
        ys = [100 * rates[b][0] / rates[b][1] for b in bands if b in rates]
        ax.bar(xs, ys, width, label=skill, color=COLORS[skill])
    ax.axhspan(60, 85, color="#999", alpha=0.2, label="average's target from level 11")
    ax.axhline(85, color="#3a9d3a", ls=":", lw=1)
    ax.axhline(97, color="#3a9d3a", ls=":", lw=1, label="expert's target after 20 (85-97 %)")
    ax.set_xticks(range(len(bands)), [band_label(b) for b in bands], fontsize=8, rotation=30)
    ax.set_xlabel("level band")
    ax.set_ylabel("battles won (%)")
    ax.set_ylim(0, 105)
    legend(ax, fontsize=8, loc="lower left")
    ax.set_title("Win rate per band of ten levels")
    save(fig, out, "win_rate.png")


def plot_series(careers, out, key, ylabel, title, name, target=None, logy=False):
    fig, ax = plt.subplots(figsize=(11, 4))
    for skill in PROFILES:
        for i, c in enumerate(careers[skill]):
            xs = [b["level"] for b in c["battles"]]
            ys = [key(b) for b in c["battles"]]
            ax.plot(xs, ys, ".-", color=COLORS[skill], alpha=0.5, label=skill if i == 0 else None, lw=0.8,
                    ms=2.5)
    if target:
        target(ax)
    if logy:
        ax.set_yscale("log")
    ax.set_xlim(0, None)
    ax.set_xlabel("level")
    ax.set_ylabel(ylabel)
    ax.set_title(title)
    legend(ax, fontsize=8)
    save(fig, out, name)


def plot_battle_length(careers, config, out):
    fig, ax = plt.subplots(figsize=(11, 4))
    for skill in PROFILES:
        first = True
        for c in careers[skill]:
            for boss in (False, True):
                pts = [(b["level"], b["gameSeconds"]) for b in c["battles"] if is_boss(b["level"], config) == boss]
                if not pts:
                    continue
                ax.plot([p[0] for p in pts], [p[1] for p in pts], "D" if boss else ".", color=COLORS[skill],
                        alpha=0.8 if boss else 0.35, ms=5 if boss else 3,
                        label=(skill + (" (diamonds: boss levels)" if skill == "expert" else "")) if first else None)
                first = False
    ax.axhline(LONGEST_BATTLE, color="#c33", ls="--", lw=1, label="4 minutes")
    ax.axhspan(120, 180, xmin=0, xmax=1, color="#999", alpha=0.15, label="2-3 min by level 30")
    ax.axhline(60, color="#999", ls=":", lw=1)
    ax.set_xlim(0, None)
    ax.set_ylim(0, max(LONGEST_BATTLE * 1.15,
                       max((b["gameSeconds"] for s in PROFILES for c in careers[s] for b in c["battles"]),
                           default=0) * 1.05))
    ax.set_xlabel("level")
    ax.set_ylabel("game seconds")
    ax.set_title("Battle length")
    legend(ax, fontsize=8, loc="lower right")
    save(fig, out, "battle_length.png")


def castle_hp(config, level):
    item = next((i for i in config.get("upgradableItems", []) if i.get("type") == "Castle"), None)
    prop = next((p for p in (item or {}).get("properties", []) if p.get("key") == "HP"), None)
    if not prop:
        return None
    n = len(item.get("upgradePrices", []))
    x, y = prop["value"]["x"], prop["value"]["y"]
    return x if n == 0 else x + (y - x) / n * min(level, n)


def plot_castle(careers, config, out):
    fig, ax = plt.subplots(figsize=(11, 4))
    for skill in PROFILES:
        first = True
        for c in careers[skill]:
            wins = [b for b in c["battles"] if b["result"] == "win"]
            ax.plot([b["level"] for b in wins], [b["castleHpLeft"] for b in wins], ".", color=COLORS[skill],
                    alpha=0.35, ms=3, label=f"{skill}: left after a win" if first else None)
            full = [(b["level"], castle_hp(config, b.get("castleLevel", 0))) for b in c["battles"]]
            if full and full[0][1] is not None:
                ax.plot([f[0] for f in full], [f[1] for f in full], "-", color=COLORS[skill], lw=1, alpha=0.8,
                        label=f"{skill}: castle's hit points (before hero)" if first else None)
            first = False
    ax.set_xlim(0, None)
    ax.set_xlabel("level")
    ax.set_ylabel("castle hit points")
    ax.set_title("Castle hit points left after a win, against the castle's full hit points")
    legend(ax, fontsize=8, loc="upper left")
    save(fig, out, "castle_hp.png")


def plot_economy(careers, out):
    fig, (ax1, ax2) = plt.subplots(1, 2, figsize=(13, 4.5))
    for skill in PROFILES:
        for i, c in enumerate(careers[skill]):
            lab = skill if i == 0 else None
            checks = wallet_checks(c["battles"])
            if checks:
                ax1.plot([x[0] for x in checks], [x[1] for x in checks], "-", color=COLORS[skill], lw=1, label=lab)
                ax1.plot([x[0] for x in checks], [x[2] for x in checks], ":", color=COLORS[skill], lw=1)
            n = list(range(1, len(c["battles"]) + 1))
            ax2.plot(n, [upgrade_total(b) for b in c["battles"]], "-", color=COLORS[skill], label=lab, lw=1)
    ax1.set_xlabel("battle")
    ax1.set_ylabel("coins")
    ax1.set_title(f"Wallet (solid) against the income of the last {WALLET_WINDOW} battles (dotted)")
    legend(ax1, fontsize=8)
    ax2.set_xlabel("battle")
    ax2.set_ylabel("bow + fire bow + castle levels")
    ax2.set_title("Upgrade levels bought")
    legend(ax2, fontsize=8)
    save(fig, out, "economy.png")


def plot_unlocks(config, careers, out):
    units = config.get("unitUnlockData", [])
    items = config.get("unlockedOverTimeItems", [])
    heroes = config.get("purchasableHeroes", [])
    fig, ax = plt.subplots(figsize=(11, 6))
    rows = {}
    for u in units:  # a kind listed again later is drawn more often from then on
        rows.setdefault(str(u["unit"]), []).append(u["lvl"] + 1)
    rows = [(name, levels, "#8a5a9b") for name, levels in rows.items()]
    rows += [(str(i["itemType"]), [i["unlockedAfterLevel"] + 1], "#d9822b") for i in items]
    rows += [("hero " + h["heroId"], [h["minLevel"] + 1], "#3a9d3a") for h in heroes]
    rows.sort(key=lambda r: r[1][0])
    for y, (label, levels, color) in enumerate(rows):
        ax.barh(y, levels[0], color=color, alpha=0.8)
        for extra in levels[1:]:
            ax.plot([extra], [y], "|", color="#222", ms=9, mew=2)
        note = f"level {levels[0]}" + (f", more often from {', '.join(map(str, levels[1:]))}" if levels[1:] else "")
        ax.text(max(levels) + 1, y, note, va="center", fontsize=7)
    ax.set_yticks(range(len(rows)), [r[0] for r in rows], fontsize=8)
    ax.invert_yaxis()
    reached = max((b["level"] for s in PROFILES for c in careers[s] for b in c["battles"]), default=0)
    ax.axvline(reached, color="#555", ls=":", label=f"furthest level played ({reached})")
    ax.set_xlabel("first level it can appear / be had (ticks: listed again, drawn more often)")
    ax.set_title("When each enemy kind, item and hero unlocks")
    legend(ax, loc="lower right", fontsize=8)
    save(fig, out, "unlocks.png")


def verdict(ok):
    return "pass" if ok else "FAIL"


def rate_text(w, n):
    return f"{100 * w / n:.0f} %" if n else "-"


def targets(careers, config, bands, battles_asked):
    rows = []
    avg, nov, exp = careers["average"], careers["novice"], careers["expert"]
    everyone = [c for s in PROFILES for c in careers[s]]

    # Every career played what it was asked to.
    short = [c["name"] for c in everyone if len(c["battles"]) < battles_asked]
    rows.append((f"every career played its {battles_asked} battles",
                 "all did" if not short else "short: " + ", ".join(short), not short and bool(everyone)))

    # Average: 60-85 % in every band from 11 to 150 that it played often enough to tell.
    rates = win_rates(careers, "average")
    judged = [(b, rates[b]) for b in bands if b[0] >= 11 and b[1] <= 150 and b in rates and rates[b][1] >= BAND_MIN]
    off = [f"{band_label(b)}: {rate_text(*r)}" for b, r in judged if not 60 <= 100 * r[0] / r[1] <= 85]
    pcts = [100 * r[0] / r[1] for _, r in judged]
    top = max((b["level"] for c in avg for b in c["battles"]), default=0)
    rows.append(("average: win rate 60-85 % in every band of ten levels from 11 to 150",
                 (f"{min(pcts):.0f}-{max(pcts):.0f} % over {len(judged)} bands of {BAND_MIN} battles or more "
                  f"(played up to level {top})"
                  if judged else "no band from 11 played") + ("; off: " + ", ".join(off) if off else ""),
                 bool(judged) and not off))
    streak = max((longest_loss_run(c["battles"]) for c in avg), default=0)
    rows.append(("average: no run of 5 losses in a row", f"longest run {streak}", bool(avg) and streak < 5))

    # Expert: loses 3-15 % after level 20.
    late = [b for c in exp for b in c["battles"] if b["level"] > 20]
    lost = sum(b["result"] == "loss" for b in late)
    share = 100 * lost / len(late) if late else float("nan")
    rows.append(("expert: loses 3-15 % of battles after level 20",
                 f"{share:.1f} % ({lost} of {len(late)})" if late else "level 20 not passed",
                 bool(late) and 3 <= share <= 15))

    # Novice: level 30 within the career, never more than 8 losses in a row.
    reached = [max((b["level"] for b in c["battles"]), default=0) for c in nov]
    first30 = []
    for c in nov:
        i = next((k for k, b in enumerate(c["battles"]) if b["level"] >= 30), None)
        first30.append(i + 1 if i is not None else None)
    got = [x for x in first30 if x is not None]
    rows.append((f"novice: reaches level 30 within {battles_asked} battles",
                 f"furthest levels {', '.join(map(str, reached))}" +
                 (f"; level 30 at battle {', '.join(str(x) if x else '-' for x in first30)}" if got else ""),
                 bool(nov) and len(got) == len(nov) and max(got) <= battles_asked))
    nstreak = max((longest_loss_run(c["battles"]) for c in nov), default=0)
    rows.append(("novice: never loses more than 8 in a row", f"longest run {nstreak}", bool(nov) and nstreak <= 8))

    # Battle length.
    allb = [b for c in everyone for b in c["battles"]]
    longest = max(allb, key=lambda b: b["gameSeconds"], default=None)
    bosses = [b["gameSeconds"] for b in allb if is_boss(b["level"], config)]
    rows.append(("every battle, boss levels included, over within 4 minutes",
                 (f"longest {longest['gameSeconds']:.0f} s ({longest['skill']}, level {longest['level']}); " +
                  (f"boss levels up to {max(bosses):.0f} s" if bosses else "no boss level played"))
                 if longest else "no battles",
                 longest is not None and longest["gameSeconds"] <= LONGEST_BATTLE))

    # Coins always have a use.
    worst = None
    over = 0
    for c in everyone:
        for n, wallet, income in wallet_checks(c["battles"]):
            ratio = wallet / income if income > 0 else (math.inf if wallet > 0 else 0)
            over += wallet > income
            if worst is None or ratio > worst[0]:
                worst = (ratio, c["name"], n, wallet, income)
    rows.append((f"coins: from battle {WALLET_FROM} on the wallet never exceeds the last {WALLET_WINDOW} battles' "
                 "income",
                 (f"worst {worst[3]} against {worst[4]} ({100 * worst[0]:.0f} %, {worst[1]} battle {worst[2]}); "
                  f"{over} battles over") if worst else "no battle checked",
                 worst is not None and over == 0))
    lengths = table_lengths(config)
    keys = {"WeaponPrimary": "primaryLevel", "WeaponSecondary": "secondaryLevel", "Castle": "castleLevel"}
    done = []
    for item, key in keys.items():
        for c in everyone:
            for b in c["battles"]:
                if b.get(key, 0) >= lengths.get(item, 0):
                    done.append(f"{item} finished by {c['name']} at level {b['level']}")
                    break
    bought = {item: max((b.get(key, 0) for c in everyone for b in c["battles"]), default=0)
              for item, key in keys.items()}
    rows.append(("coins: every upgrade table reaches past level 150",
                 "; ".join(f"{t} {n} steps" + (f" (most bought {bought[t]})" if t in bought else "")
                           for t, n in lengths.items()) + ("; " + "; ".join(done[:3]) if done else ""),
                 not done and all(n > 150 for n in lengths.values())))

    # The first thirty levels keep their targets.
    first = [b for c in avg for b in c["battles"] if b["level"] <= 30]
    rate = 100 * mean([b["result"] == "win" for b in first]) if first else float("nan")
    rows.append(("average: win rate over levels 1-30 is 60-85 %", f"{rate:.0f} % of {len(first)} battles",
                 bool(first) and 60 <= rate <= 85))
    one = [b["gameSeconds"] for c in avg for b in c["battles"] if b["level"] == 1]
    rows.append(("average: level 1 lasts under a minute", f"{mean(one):.0f} s", bool(one) and mean(one) < 60))
    l30 = [b["gameSeconds"] for c in avg for b in c["battles"] if 28 <= b["level"] <= 32]
    rows.append(("average: battles last 2-3 minutes by level 30",
                 f"{mean(l30):.0f} s over levels 28-32" if l30 else "level 30 not reached",
                 bool(l30) and 120 <= mean(l30) <= 180))
    for lo, hi in ((1, 30), (1, math.inf)):
        gaps = [g for c in avg for g in wins_per_upgrade(c["battles"], hi)]
        g = mean(gaps)
        span = f"levels {lo}-{hi}" if hi != math.inf else "the whole career"
        rows.append((f"average: an upgrade every 1-3 wins over {span}",
                     f"{g:.1f} wins per upgrade" if gaps else "none bought", bool(gaps) and 1 <= g <= 3))
    early = [b for c in nov for b in c["battles"] if b["level"] <= 5]
    won_all = bool(nov) and all({b["level"] for b in c["battles"] if b["result"] == "win"} >= set(range(1, 6))
                                for c in nov)
    rows.append(("novice: wins the first 5 levels",
                 f"{sum(b['result'] == 'loss' for b in early)} losses in {len(early)} battles", won_all))
    return rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("runs")
    ap.add_argument("out")
    ap.add_argument("config")
    ap.add_argument("--battles", type=int, default=150)
    ap.add_argument("--seeds", default="")
    ap.add_argument("--commit", default="")
    args = ap.parse_args()
    runs, out, config_path = Path(args.runs), Path(args.out), Path(args.config)
    out.mkdir(parents=True, exist_ok=True)
    careers, broken = load(runs)
    config = json.loads(config_path.read_text())
    bands = bands_played(careers)

    plot_win_rate(careers, bands, out)
    plot_castle(careers, config, out)
    plot_battle_length(careers, config, out)
    plot_series(careers, out, lambda b: b.get("dDPS", 0), "multiplier at the start", "Difficulty multiplier",
                "multiplier.png")
    plot_economy(careers, out)
    plot_unlocks(config, careers, out)

    rows = targets(careers, config, bands, args.battles)
    lines = ["# Balance report", ""]
    lines.append(f"Careers of {args.battles} battles played headless by the built-in player from a new player, "
                 "one per skill profile and seed.")
    lines.append("")
    lines.append(f"- commit: {args.commit or 'unknown'}")
    lines.append(f"- seeds: {args.seeds or 'unknown'}")
    if broken:
        lines.append(f"- {broken} report lines cut short were skipped")
    lines += ["", "| profile | careers | battles | wins | furthest level | final multiplier |", "|---|---|---|---|---|---|"]
    for skill in PROFILES:
        bs = [b for c in careers[skill] for b in c["battles"]]
        top = max((b["level"] for b in bs), default=0)
        ends = [f"{c['battles'][-1].get('dDPS', 0):.2f}" for c in careers[skill] if c["battles"]]
        lines.append(f"| {skill} | {len(careers[skill])} | {len(bs)} | {sum(b['result'] == 'win' for b in bs)} | "
                     f"{top} | {', '.join(ends)} |")
    passed = sum(ok for _, _, ok in rows)
    lines += ["", f"## Targets ({passed} of {len(rows)} pass)", "", "| target | measured | verdict |", "|---|---|---|"]
    for name, measured, ok in rows:
        lines.append(f"| {name} | {measured} | {verdict(ok)} |")

    lines += ["", "## Per band of ten levels", "",
              "Win rate (battles), mean battle length and mean wallet at the start of a battle.", "",
              "| band | " + " | ".join(PROFILES) + " | average: seconds | average: wallet | expert: seconds |",
              "|---|" + "---|" * (len(PROFILES) + 3)]
    rates = {s: win_rates(careers, s) for s in PROFILES}
    for b in bands:
        cells = []
        for s in PROFILES:
            w, n = rates[s].get(b, (0, 0))
            cells.append(f"{rate_text(w, n)} ({n})" if n else "-")
        inband = lambda s: [x for c in careers[s] for x in c["battles"] if b[0] <= x["level"] <= b[1]]  # noqa: E731
        sec_a = [x["gameSeconds"] for x in inband("average")]
        wal_a = [x.get("walletCoins", 0) for x in inband("average")]
        sec_e = [x["gameSeconds"] for x in inband("expert")]
        cells += [f"{mean(sec_a):.0f}" if sec_a else "-", f"{mean(wal_a):.0f}" if wal_a else "-",
                  f"{mean(sec_e):.0f}" if sec_e else "-"]
        lines.append(f"| {band_label(b)} | " + " | ".join(cells) + " |")
    lines.append("")
    for title, png in [("Win rate", "win_rate.png"), ("Battle length", "battle_length.png"),
                       ("Coins and upgrades", "economy.png"), ("Difficulty multiplier", "multiplier.png"),
                       ("Castle HP left", "castle_hp.png"), ("Unlocks", "unlocks.png")]:
        lines += [f"## {title}", "", f"![{title}]({png})", ""]
    (out / "report.md").write_text("\n".join(lines))
    print(f"wrote {out / 'report.md'}: {passed} of {len(rows)} targets pass")
    for name, measured, ok in rows:
        print(f"  {verdict(ok):4}  {name}: {measured}")
    return 0 if passed == len(rows) else 3


if __name__ == "__main__":
    raise SystemExit(main())
