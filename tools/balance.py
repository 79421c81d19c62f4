#!/usr/bin/python3
"""Balance of the levels: how often a skilled player and blind steering win each level.

    tools/balance.py BINARY --out DIR [--levels 1-30] [--seeds N] [--jobs J]

Plays every level with the skilled player (tools/bot/skilled.py: reads the level and plays it
well) and with four blind steering patterns (straight, left, right, zigzag), each over seeds 1 to
N, through the headless driver, J attempts at a time. Writes into DIR:

  balance.csv   level,player,attempts,won,lost,median_seconds,fail_reasons  (player: skilled or blind;
                median_seconds: from the first touch to the complete or fail screen; fail_reasons:
                "REASON xN; ..." most frequent first)
  balance.png   the win rate of both players by level
  summary.txt   the targets, each met or missed (also printed)

Exits 0 when every target is met, 1 when one is missed, 2 on a bad command line.
"""
import argparse
import csv
import json
import os
import statistics
import sys
from concurrent.futures import ThreadPoolExecutor

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "bot"))
import play_levels  # noqa: E402

BLIND = ("straight", "left", "right", "zigzag")
# The fail reasons that obstacles and finales give, each to be met in at least three levels.
REASONS = ("LOSE FAT TO SURVIVE ON GLASS", "GAIN WEIGHT TO BREAK WALL NEXT TIME", "LOSE FAT TO JUMP OVER WALL",
           "DRESS BETTER NEXT TIME", "LOSE FAT NEXT TIME", "GAIN WEIGHT TO FIGHT AND SURVIVE", "GAIN WEIGHT TO SURVIVE")
FINALES = {"kiss": "Wedding", "stairs": "Stairs", "monster": "Monster"}


def level_range(text):
    a, _, b = text.partition("-")
    lo, hi = int(a), int(b or a)
    if lo < 1 or hi < lo:
        raise argparse.ArgumentTypeError("levels look like 1-30")
    return list(range(lo, hi + 1))


def endings(binary, levels):
    content = play_levels.content_dir_of(binary)
    with open(os.path.join(content, "scenes", "GamePlay.json"), encoding="utf-8") as f:
        scene = json.load(f)
    entries = next(o for o in scene["objects"] if o["name"] == "Scenerio1_Levels")["children"]
    out = {}
    for lv in levels:
        e = entries[(lv - 1) % len(entries)]
        out[lv] = next(c for c in e["components"] if c["type"] == "LevelProperties")["EndingStyle"]
    return out


def play_all(binary, levels, seeds, jobs):
    work = [(lv, "skilled", s) for lv in levels for s in seeds] + [(lv, p, s) for lv in levels for p in BLIND for s in seeds]
    done = 0

    def one(w):
        return play_levels.attempt(binary, w[0], w[1], w[2])

    rows = []
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for r in pool.map(one, work):
            rows.append(r)
            done += 1
            if done % 25 == 0 or done == len(work):
                print(f"  {done}/{len(work)} attempts", file=sys.stderr, flush=True)
    return rows


def table(rows, levels):
    out = []
    for lv in levels:
        for player in ("skilled", "blind"):
            mine = [r for r in rows if r["level"] == lv and (r["pattern"] == "skilled") == (player == "skilled")]
            won = sum(1 for r in mine if r["outcome"] == "complete")
            lost = sum(1 for r in mine if r["outcome"].startswith("fail"))
            secs = [r["seconds"] for r in mine if r["seconds"] is not None]
            reasons = {}
            for r in mine:
                if r["outcome"].startswith("fail: "):
                    k = r["outcome"][6:]
                    reasons[k] = reasons.get(k, 0) + 1
            out.append({"level": lv, "player": player, "attempts": len(mine), "won": won, "lost": lost,
                        "median_seconds": round(statistics.median(secs), 1) if secs else "",
                        "fail_reasons": "; ".join(f"{k} x{v}" for k, v in sorted(reasons.items(), key=lambda kv: (-kv[1], kv[0])))})
    return out


def rate(t, levels, player):
    mine = [r for r in t if r["player"] == player and r["level"] in levels]
    n = sum(r["attempts"] for r in mine)
    return sum(r["won"] for r in mine) / n if n else 0.0


def targets(t, rows, levels, ends):
    lines, ok = [], True

    def say(met, text):
        nonlocal ok
        ok = ok and met
        lines.append(("met    " if met else "MISSED ") + text)

    weak = [r for r in t if r["player"] == "skilled" and r["attempts"] and r["won"] / r["attempts"] < 0.9]
    say(not weak, "the skilled player wins at least 90% at every level" +
        (": not at " + ", ".join(f"L{r['level']} {r['won']}/{r['attempts']}" for r in weak) if weak else
         f" (lowest {min((r['won'] / r['attempts'] for r in t if r['player'] == 'skilled' and r['attempts']), default=0):.0%})"))
    early = [lv for lv in levels if lv <= 5]
    late = [lv for lv in levels if 21 <= lv <= 30]
    if early:
        say(rate(t, early, "blind") >= 0.4, f"blind play wins {rate(t, early, 'blind'):.0%} of levels 1-5 (at least 40%)")
    if early and late:
        say(rate(t, late, "blind") <= rate(t, early, "blind") / 2,
            f"blind play wins {rate(t, late, 'blind'):.0%} of levels 21-30, at most half of levels 1-5 ({rate(t, early, 'blind') / 2:.0%})")
    never_lost = [r["level"] for r in t if r["player"] == "blind" and r["lost"] == 0]
    say(not never_lost, "every level can be lost" + (": not " + ", ".join(f"L{lv}" for lv in never_lost) if never_lost else ""))
    for reason in REASONS:
        where = sorted({r["level"] for r in rows if r["outcome"] == "fail: " + reason})
        say(len(where) >= 3, f'"{reason}" is reached in {len(where)} levels (at least 3)')
    for finale, ending in FINALES.items():
        where = [lv for lv in levels if ends[lv] == ending]
        say(len(where) >= 6 or len(levels) < 30, f"the {finale} finale ends {len(where)} levels (at least 6)")
    times = [(r["level"], r["median_seconds"]) for r in t if r["player"] == "skilled" and r["median_seconds"] != ""]
    off = [(lv, s) for lv, s in times if not 20 <= s <= 45]
    say(not off, "a level lasts 20 to 45 s (skilled median)" +
        (": not " + ", ".join(f"L{lv} {s}s" for lv, s in off) if off else
         f" ({min(s for _, s in times)}-{max(s for _, s in times)} s)" if times else ""))
    stuck = [r for r in rows if r["outcome"] == "stuck"]
    say(not stuck, f"every attempt ends ({len(stuck)} did not)")
    return ok, lines


def plot(t, levels, path):
    try:
        import matplotlib
    except ImportError:
        # matplotlib is Debian's (python3-matplotlib, tools/setup-debian.sh): a Python of its
        # own (pyenv, a venv) draws through the system's.
        system = "/usr/bin/python3"
        if os.path.realpath(sys.executable) != os.path.realpath(system) and os.path.exists(system):
            import subprocess
            run = subprocess.run([system, os.path.abspath(__file__), "--plot", json.dumps(t), json.dumps(levels), path])
            if run.returncode == 0:
                return
        raise SystemExit("balance.py: matplotlib is missing: run tools/setup-debian.sh (python3-matplotlib)")
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    fig, (ax, bx) = plt.subplots(2, 1, figsize=(10, 7), sharex=True, gridspec_kw={"height_ratios": [2, 1]})
    for player, colour in (("skilled", "#2E7D32"), ("blind", "#C2185B")):
        mine = [r for r in t if r["player"] == player]
        ax.plot([r["level"] for r in mine], [r["won"] / r["attempts"] if r["attempts"] else 0 for r in mine], "o-",
                color=colour, label=f"{player} player")
        bx.plot([r["level"] for r in mine], [r["median_seconds"] or 0 for r in mine], "o-", color=colour)
    ax.axhline(0.9, color="#2E7D32", ls=":", lw=1)
    ax.axhline(0.4, color="#C2185B", ls=":", lw=1)
    ax.set_ylim(-0.05, 1.05)
    ax.set_ylabel("win rate")
    ax.set_title("Aisle Dash: win rate by level")
    ax.legend(loc="lower left")
    ax.grid(alpha=0.3)
    bx.axhspan(20, 45, color="#DDDDDD", alpha=0.5)
    bx.set_ylabel("median seconds")
    bx.set_xlabel("level")
    bx.set_xticks(levels)
    bx.grid(alpha=0.3)
    fig.tight_layout()
    fig.savefig(path, dpi=100)


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--plot":
        plot(json.loads(sys.argv[2]), json.loads(sys.argv[3]), sys.argv[4])
        return 0
    ap = argparse.ArgumentParser(description="plays every level many ways and reports its balance")
    ap.add_argument("binary")
    ap.add_argument("--out", required=True)
    ap.add_argument("--levels", type=level_range, default=level_range("1-30"))
    ap.add_argument("--seeds", type=int, default=5)
    ap.add_argument("--jobs", type=int, default=6)
    args = ap.parse_args()
    if args.seeds < 1 or args.jobs < 1:
        ap.error("--seeds and --jobs need 1 or more")
    os.makedirs(args.out, exist_ok=True)
    seeds = list(range(1, args.seeds + 1))
    rows = play_all(args.binary, args.levels, seeds, args.jobs)
    t = table(rows, args.levels)
    with open(os.path.join(args.out, "balance.csv"), "w", newline="", encoding="utf-8") as f:
        w = csv.DictWriter(f, fieldnames=["level", "player", "attempts", "won", "lost", "median_seconds", "fail_reasons"])
        w.writeheader()
        w.writerows(t)
    with open(os.path.join(args.out, "attempts.json"), "w", encoding="utf-8") as f:
        json.dump(rows, f, indent=0)
    plot(t, args.levels, os.path.join(args.out, "balance.png"))
    ok, lines = targets(t, rows, args.levels, endings(args.binary, args.levels))
    text = [f"{len(rows)} attempts: levels {args.levels[0]}-{args.levels[-1]}, seeds 1-{args.seeds}; "
            f"skilled wins {rate(t, args.levels, 'skilled'):.0%}, blind {rate(t, args.levels, 'blind'):.0%}"]
    text += ["  " + l for l in lines]
    with open(os.path.join(args.out, "summary.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(text) + "\n")
    print("\n".join(text))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
