#!/usr/bin/env python3
"""Plays every level many ways through the headless driver and prints what happened.

Each attempt starts a fresh data folder at the chosen level (the privacy notice already
accepted), steers with one pattern, and reads the trace: how the level ended (complete, or fail
with its reason), the finale events and how long it took. Every attempt must end in complete or
fail within the time limit.

    tools/bot/play_levels.py build/app/aisle-dash [--levels 1-10] [--seeds 1,2,3] [--patterns all]
                             [--rewarded grant|refuse] [--json]
"""
import argparse
import json
import os
import random
import sqlite3
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import skilled  # noqa: E402

LIMIT_S = 70.0   # longest attempt: run plus finale plus the revive countdown, with room to spare

# A pattern is a list of (seconds, lane) steps: lane -1 left, 0 middle, 1 right; "rand" draws.
PATTERNS = {
    "straight": [(60, 0)],
    "left": [(60, -1)],
    "right": [(60, 1)],
    "zigzag": [(1.6, -1), (1.6, 1)] * 20,
    "late-left": [(6, 1), (60, -1)],
    "random": "rand",
    "random-slow": "rand-slow",
    "skilled": "skilled",   # reads the level and plays it well (tools/bot/skilled.py)
}
LANE_X = {-1: -0.75, 0: 0.0, 1: 0.75}


def seed_prefs(data, level):
    os.makedirs(data, exist_ok=True)
    db = sqlite3.connect(os.path.join(data, "prefs.sqlite3"))
    db.execute("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, "
               "svalue TEXT) WITHOUT ROWID")
    for k, v in (("PP", 1), ("LevelNo", level - 1), ("VisibleLevelId", level - 1)):
        db.execute("INSERT OR REPLACE INTO prefs VALUES (?, 0, ?, NULL)", (k, v))
    db.commit()
    db.close()


def script_for(pattern, seed):
    lines = ['{"wait": 4.5}', '{"press": [0.5, 0.6]}']
    steps = pattern
    if pattern in ("rand", "rand-slow"):
        rng = random.Random(seed * 7919 + len(pattern))
        lo, hi = (0.8, 3.0) if pattern == "rand" else (2.0, 5.0)
        steps = [(rng.uniform(lo, hi), rng.choice((-1, 0, 1))) for _ in range(40)]
    # Each physics step moves her sideways by that frame's drag (in screen widths) in metres, and
    # there are 50 steps to 60 frames: a drag of one screen width moves her about 0.83 m.
    x, total = 0.0, 0.0
    for seconds, lane in steps:
        if total >= LIMIT_S:
            break
        target = LANE_X[lane]
        dx = (target - x) / 0.83
        lines.append(json.dumps({"drag": [round(dx, 4), 0], "seconds": 0.3}))
        x = target
        wait = max(0.0, min(seconds, LIMIT_S - total) - 0.3)
        # From 15 s on, answer the staircase's "how do you celebrate?" whenever it is up.
        elapsed = total + 0.3
        while wait > 1e-6:
            w = min(wait, 1.0) if elapsed >= 15 else min(wait, 15 - elapsed)
            lines.append(json.dumps({"wait": round(w, 3)}))
            elapsed += w
            if elapsed >= 15:
                lines.append('{"tap": "EndingByChoice"}')
            wait -= w
        total += seconds
    lines.append('{"release": true}')
    return "\n".join(lines) + "\n"


def content_dir_of(binary):
    """The content folder the binary plays (the source tree's, unless AISLE_CONTENT_DIR says)."""
    return os.environ.get("AISLE_CONTENT_DIR") or os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                                               "..", "content")


def skilled_script(binary, level, seed, data_root, rewarded):
    """The skilled player's script: a first look at the level on this seed (what its pair spots
    placed), then her plan of the run."""
    data = os.path.join(data_root, "look")
    seed_prefs(data, level)
    cmd = [binary, "--headless", "--data-dir", data, "--script", "-", "--trace", "-", "--seed", str(seed),
           "--rewarded-video", rewarded]
    out = subprocess.run(cmd, input='{"wait": 4}\n', capture_output=True, text=True, timeout=600).stdout
    logs = [e["text"] for e in (json.loads(l) for l in out.splitlines() if l.startswith("{")) if e["ev"] == "log"]
    lines = ['{"wait": 4.5}', '{"press": [0.5, 0.6]}']
    lines += [json.dumps(l) for l in skilled.plan(content_dir_of(binary), level, logs)]
    for _ in range(int(LIMIT_S)):
        lines += ['{"wait": 1}', '{"tap": "EndingByChoice"}']
    lines.append('{"release": true}')
    return "\n".join(lines) + "\n"


def attempt(binary, level, pattern_name, seed, rewarded="grant"):
    with tempfile.TemporaryDirectory() as tmp:
        data = os.path.join(tmp, "data")
        seed_prefs(data, level)
        script = os.path.join(tmp, "script.txt")
        with open(script, "w") as f:
            if pattern_name == "skilled":
                f.write(skilled_script(binary, level, seed, tmp, rewarded))
            else:
                f.write(script_for(PATTERNS[pattern_name], seed))
        cmd = [binary, "--headless", "--data-dir", data, "--script", script, "--trace", "-", "--seed", str(seed),
               "--rewarded-video", rewarded]
        out = subprocess.run(cmd, capture_output=True, text=True, timeout=600).stdout
    events = [json.loads(l) for l in out.splitlines() if l.startswith("{")]
    start = next((e["t"] for e in events if e["ev"] == "analytics" and e.get("name", "").endswith(":Start")), None)
    end, outcome = None, "stuck"
    for e in events:
        if e["ev"] == "screen" and e["active"] and e["name"] == "CompleteScreen":
            end, outcome = e["t"], "complete"
            break
        if e["ev"] == "fail":
            end, outcome = e["t"], "fail: " + e["reason"]
            break
    finales = [f'{e["ending"]}:{"won" if e["won"] else "lost"}' for e in events if e["ev"] == "finale"]
    hits = sum(1 for e in events if e["ev"] == "log" and e["text"].startswith("FatLevel_"))
    rewards = sum(1 for e in events if e["ev"] == "rewarded")
    took = (end - start) if (end is not None and start is not None) else None
    return {"level": level, "pattern": pattern_name, "seed": seed, "outcome": outcome, "finales": finales,
            "seconds": took, "walls": hits, "rewarded": rewards}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--levels", default="1-10")
    ap.add_argument("--seeds", default="1,2,3")
    ap.add_argument("--patterns", default="all")
    ap.add_argument("--rewarded", default="grant", choices=("grant", "refuse"))
    ap.add_argument("--json", action="store_true")
    args = ap.parse_args()
    a, _, b = args.levels.partition("-")
    levels = range(int(a), int(b or a) + 1)
    seeds = [int(s) for s in args.seeds.split(",")]
    patterns = [p for p in PATTERNS if p != "skilled"] if args.patterns == "all" else args.patterns.split(",")
    rows = []
    for level in levels:
        for p in patterns:
            for s in seeds:
                rows.append(attempt(args.binary, level, p, s, rewarded=args.rewarded))
                r = rows[-1]
                if not args.json:
                    t = f'{r["seconds"]:.1f}s' if r["seconds"] is not None else "-"
                    print(f'L{level:<2} {p:<10} seed {s:<3} {r["outcome"]:<42} {",".join(r["finales"]):<16} {t}', flush=True)
    if args.json:
        print(json.dumps(rows))
    stuck = [r for r in rows if r["outcome"] == "stuck"]
    print(f"\n{len(rows)} attempts, {len(stuck)} without an end")
    for level in levels:
        mine = [r for r in rows if r["level"] == level]
        counts = {}
        for r in mine:
            counts[r["outcome"]] = counts.get(r["outcome"], 0) + 1
        longest = max((r["seconds"] or 0) for r in mine)
        print(f"L{level}: " + " | ".join(f"{k} x{v}" for k, v in sorted(counts.items())) + f" (longest {longest:.1f}s)")
    return 1 if stuck else 0


if __name__ == "__main__":
    sys.exit(main())
