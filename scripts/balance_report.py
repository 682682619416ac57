#!/usr/bin/python3
"""Reads the careers' report lines and writes balance/report.md with its plots and the targets."""
import json
import sys
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

PROFILES = ["novice", "average", "expert"]
COLORS = {"novice": "#d9822b", "average": "#2b7bd9", "expert": "#3a9d3a"}
BANDS = [(1, 5), (6, 10), (11, 20), (21, 30), (31, 40), (41, 60), (61, 1000)]


def load(runs):
    careers = {p: [] for p in PROFILES}
    for d in sorted(Path(runs).iterdir()):
        f = d / "report.jsonl"
        if not d.is_dir() or not f.exists():
            continue
        skill = d.name.split("-")[0]
        lines = [json.loads(x) for x in f.read_text().splitlines() if x.strip()]
        if skill in careers:
            careers[skill].append({"name": d.name, "battles": lines})
    return careers


def band_of(level):
    for lo, hi in BANDS:
        if lo <= level <= hi:
            return (lo, hi)
    return BANDS[-1]


def band_label(b):
    return f"{b[0]}-{b[1]}" if b[1] < 1000 else f"{b[0]}+"


def win_rates(careers, skill):
    totals = {}
    for c in careers[skill]:
        for b in c["battles"]:
            k = band_of(b["level"])
            w, n = totals.get(k, (0, 0))
            totals[k] = (w + (b["result"] == "win"), n + 1)
    return totals


def longest_loss_run(battles, before_level):
    run = best = 0
    for b in battles:
        if b["level"] >= before_level:
            break
        run = run + 1 if b["result"] == "loss" else 0
        best = max(best, run)
    return best


def mean(xs):
    return sum(xs) / len(xs) if xs else float("nan")


def wins_per_upgrade(battles):
    """Wins between two upgrades bought (upgrade levels summed)."""
    gaps, wins, last = [], 0, None
    for b in battles:
        total = b.get("primaryLevel", 0) + b.get("secondaryLevel", 0) + b.get("castleLevel", 0)
        if last is not None and total > last:
            gaps.append(max(wins, 1) / (total - last))
            wins = 0
        last = total
        wins += b["result"] == "win"
    return gaps


def plot_win_rate(careers, out):
    fig, ax = plt.subplots(figsize=(8, 4))
    width = 0.27
    for i, skill in enumerate(PROFILES):
        rates = win_rates(careers, skill)
        xs = [j + (i - 1) * width for j, b in enumerate(BANDS) if b in rates]
        ys = [100 * rates[b][0] / rates[b][1] for b in BANDS if b in rates]
        ax.bar(xs, ys, width, label=skill, color=COLORS[skill])
    ax.axhspan(60, 85, color="#999", alpha=0.15, label="average target")
    ax.set_xticks(range(len(BANDS)), [band_label(b) for b in BANDS])
    ax.set_xlabel("level band")
    ax.set_ylabel("battles won (%)")
    ax.set_ylim(0, 105)
    ax.legend()
    ax.set_title("Win rate per level band")
    fig.tight_layout()
    fig.savefig(out / "win_rate.png", dpi=90)
    plt.close(fig)


def plot_series(careers, out, key, ylabel, title, name, target=None):
    fig, ax = plt.subplots(figsize=(8, 4))
    for skill in PROFILES:
        for i, c in enumerate(careers[skill]):
            xs = [b["level"] for b in c["battles"]]
            ys = [key(b) for b in c["battles"]]
            ax.plot(xs, ys, ".-", color=COLORS[skill], alpha=0.6, label=skill if i == 0 else None, lw=1)
    if target:
        target(ax)
    ax.set_xlabel("level")
    ax.set_ylabel(ylabel)
    ax.set_title(title)
    ax.legend()
    fig.tight_layout()
    fig.savefig(out / name, dpi=90)
    plt.close(fig)


def plot_economy(careers, out):
    fig, (ax1, ax2) = plt.subplots(1, 2, figsize=(11, 4))
    for skill in PROFILES:
        for i, c in enumerate(careers[skill]):
            n = list(range(1, len(c["battles"]) + 1))
            lab = skill if i == 0 else None
            ax1.plot(n, [b.get("coinsEarned", 0) for b in c["battles"]], "-", color=COLORS[skill], label=lab)
            ax1.plot(n, [b.get("coinsSpent", 0) for b in c["battles"]], "--", color=COLORS[skill])
            up = [b.get("primaryLevel", 0) + b.get("secondaryLevel", 0) + b.get("castleLevel", 0) for b in c["battles"]]
            ax2.plot(n, up, "-", color=COLORS[skill], label=lab)
    ax1.set_xlabel("battle")
    ax1.set_ylabel("coins (solid: earned, dashed: spent)")
    ax1.set_title("Coins earned and spent")
    ax1.legend()
    ax2.set_xlabel("battle")
    ax2.set_ylabel("bow + fire bow + castle levels")
    ax2.set_title("Upgrade levels")
    ax2.legend()
    fig.tight_layout()
    fig.savefig(out / "economy.png", dpi=90)
    plt.close(fig)


def plot_unlocks(config, careers, out):
    units = config.get("unitUnlockData", [])
    items = config.get("unlockedOverTimeItems", [])
    heroes = config.get("purchasableHeroes", [])
    fig, ax = plt.subplots(figsize=(8, 4.5))
    rows = [(u["unit"], u["lvl"] + 1, "#8a5a9b") for u in units]
    rows += [(i["itemType"], i["unlockedAfterLevel"] + 1, "#d9822b") for i in items]
    rows += [("hero " + h["heroId"], h["minLevel"] + 1, "#3a9d3a") for h in heroes]
    rows.sort(key=lambda r: r[1])
    for y, (label, level, color) in enumerate(rows):
        ax.barh(y, level, color=color, alpha=0.8)
        ax.text(level + 0.3, y, f"level {level}", va="center", fontsize=8)
    ax.set_yticks(range(len(rows)), [r[0] for r in rows], fontsize=8)
    ax.invert_yaxis()
    reached = max((b["level"] for s in PROFILES for c in careers[s] for b in c["battles"]), default=0)
    ax.axvline(reached, color="#555", ls=":", label=f"furthest level played ({reached})")
    ax.set_xlabel("first level it can appear / be had")
    ax.set_title("When each enemy kind, item and hero unlocks")
    ax.legend(loc="lower right")
    fig.tight_layout()
    fig.savefig(out / "unlocks.png", dpi=90)
    plt.close(fig)


def verdict(ok):
    return "pass" if ok else "FAIL"


def targets(careers):
    rows = []
    avg = careers["average"]
    wins = [b for c in avg for b in c["battles"] if b["level"] <= 30]
    rate = 100 * mean([b["result"] == "win" for b in wins]) if wins else float("nan")
    rows.append(("average: win rate over levels 1-30 is 60-85 %", f"{rate:.0f} % of {len(wins)} battles",
                 60 <= rate <= 85))
    streak = max((longest_loss_run(c["battles"], 40) for c in avg), default=0)
    rows.append(("average: no run of 5 losses in a row before level 40", f"longest run {streak}", streak < 5))
    first = [b["gameSeconds"] for c in avg for b in c["battles"] if b["level"] == 1]
    rows.append(("average: level 1 lasts under a minute", f"{mean(first):.0f} s", bool(first) and mean(first) < 60))
    late = [b["gameSeconds"] for c in avg for b in c["battles"] if 28 <= b["level"] <= 32]
    rows.append(("average: battles last 2-3 minutes by level 30", f"{mean(late):.0f} s over levels 28-32"
                 if late else "level 30 not reached", bool(late) and 120 <= mean(late) <= 180))
    gaps = [g for c in avg for g in wins_per_upgrade(c["battles"])]
    g = mean(gaps)
    rows.append(("average: an upgrade affordable every 1-3 wins", f"{g:.1f} wins per upgrade" if gaps else "none bought",
                 bool(gaps) and 1 <= g <= 3))
    nov = [b for c in careers["novice"] for b in c["battles"] if b["level"] <= 5]
    nov_lost = [b for b in nov if b["result"] == "loss"]
    nov_levels = {b["level"] for b in nov if b["result"] == "win"}
    rows.append(("novice: wins the first 5 levels", f"{len(nov_lost)} losses in {len(nov)} battles",
                 bool(nov) and all(all(l in {b['level'] for b in c['battles'] if b['result'] == 'win'}
                                       for l in range(1, 6)) for c in careers["novice"]) and len(nov_levels) >= 5))
    exp = [b for c in careers["expert"] for b in c["battles"] if b["level"] > 20]
    lost = sum(b["result"] == "loss" for b in exp)
    rows.append(("expert: loses sometimes after level 20", f"{lost} losses in {len(exp)} battles" if exp
                 else "level 20 not passed", lost > 0))
    return rows


def main():
    runs, out, config_path = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    out.mkdir(parents=True, exist_ok=True)
    careers = load(runs)
    config = json.loads(config_path.read_text())
    plot_win_rate(careers, out)
    plot_series(careers, out, lambda b: b["castleHpLeft"], "castle hit points left", "Castle HP left at the end",
                "castle_hp.png")

    def battle_target(ax):
        ax.axhspan(120, 180, color="#999", alpha=0.15, label="2-3 min by level 30")
        ax.axhline(60, color="#999", ls=":")

    plot_series(careers, out, lambda b: b["gameSeconds"], "game seconds", "Battle length", "battle_length.png",
                battle_target)
    plot_series(careers, out, lambda b: b.get("dDPS", 0), "multiplier at the start", "Difficulty multiplier",
                "multiplier.png")
    plot_economy(careers, out)
    plot_unlocks(config, careers, out)

    lines = ["# Balance report", ""]
    lines.append("Careers played headless by the built-in player from a new player, one per skill profile and seed.")
    lines.append("")
    lines.append("| profile | careers | battles | wins | furthest level |")
    lines.append("|---|---|---|---|---|")
    for skill in PROFILES:
        bs = [b for c in careers[skill] for b in c["battles"]]
        top = max((b["level"] for b in bs), default=0)
        lines.append(f"| {skill} | {len(careers[skill])} | {len(bs)} | {sum(b['result'] == 'win' for b in bs)} | {top} |")
    lines += ["", "## Targets", "", "| target | measured | verdict |", "|---|---|---|"]
    for name, measured, ok in targets(careers):
        lines.append(f"| {name} | {measured} | {verdict(ok)} |")
    lines += ["", "## Win rate per level band", "", "| band | " + " | ".join(PROFILES) + " |",
              "|---|" + "---|" * len(PROFILES)]
    rates = {s: win_rates(careers, s) for s in PROFILES}
    for b in BANDS:
        cells = []
        for s in PROFILES:
            w, n = rates[s].get(b, (0, 0))
            cells.append(f"{100 * w / n:.0f} % ({n})" if n else "-")
        lines.append(f"| {band_label(b)} | " + " | ".join(cells) + " |")
    lines.append("")
    for title, png in [("Win rate", "win_rate.png"), ("Castle HP left", "castle_hp.png"),
                       ("Battle length", "battle_length.png"), ("Coins and upgrades", "economy.png"),
                       ("Difficulty multiplier", "multiplier.png"), ("Unlocks", "unlocks.png")]:
        lines += [f"## {title}", "", f"![{title}]({png})", ""]
    (out / "report.md").write_text("\n".join(lines))
    print(f"wrote {out / 'report.md'}")


if __name__ == "__main__":
    main()
