#!/usr/bin/env python3
"""Plays every level many ways through the headless driver and prints what happened.

Each attempt starts a fresh data folder at the chosen level (the privacy notice already
accepted), steers with one pattern, and reads the trace: how the level ended (complete, or fail
with its reason), the finale events and how long it took. Every attempt must end in complete or
fail within the time limit.

    tools/bot/play_levels.py build/app/aisle-dash [--levels 1-10] [--seeds 1,2,3] [--patterns all]
                             [--screenshot-dir DIR]   # one 540x960 picture per attempt, 2 s before the end
"""
import argparse
import json
import os
import random
import sqlite3
import subprocess
import sys
import tempfile

LIMIT_S = 70.0   # longest attempt: run plus finale plus the revive countdown, with room to spare

# A pattern is a list of (seconds, lane) steps: lane -1 left, 0 middle, 1 right; "rand" draws.
PATTERNS = {
    "straight": [(60, 0)],
    "left": [(60, -1)],
    "right": [(60, 1)],
    "zigzag": [(1.6, -1), (1.6, 1)] * 20,
    "late-left": [(6, 1), (60, -1)],
    "random": "rand",
}
LANE_X = {-1: -0.75, 0: 0.0, 1: 0.75}
CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
# Planned players: they read the level and pick a side at every pair ("good": the better item,
# "heavy": food wherever there is food, "balance": keep her fat between 0.5 and 0.71,
# "heavy-first": food in the first half of the level, slimming items after).
PLANNED = ("good", "heavy", "balance", "heavy-first")
PATTERNS.update({name: name for name in PLANNED})


def level_info(level):
    """Pairs (z, {x: (type, score)}) and the level's type, from the generated content."""
    with open(os.path.join(CONTENT, "scenes", "GamePlay.json")) as f:
        scene = json.load(f)
    entries = next(o for o in scene["objects"] if o["name"] == "Scenerio1_Levels")["children"]
    props = next(c for c in entries[level - 1]["components"] if c["type"] == "LevelProperties")
    with open(os.path.join(CONTENT, "templates", props["Path"] + ".json")) as f:
        root = json.load(f)["root"]
    pairs, walkers = {}, []

    def walk(o, base):
        pos = o.get("position", [0, 0, 0])
        p = [base[i] + pos[i] for i in range(3)]
        for c in o.get("components", []):
            if c["type"] == "HurdlePlayer":
                walkers.append((round(p[2], 1), 1 if p[0] > 0 else -1))
            if c["type"] == "Pickable" and c.get("PickType") == "hurrdle":
                walkers.append((round(p[2], 1), 1 if p[0] > 0 else -1))
            if c["type"] == "Pickable" and c.get("PickType") not in ("diamond", "Key", "Finish", "extraPath", "Magnet"):
                pairs.setdefault(round(p[2], 1), {})[round(p[0], 2)] = (c["PickType"], c.get("Score", 0.0))
        for ch in o.get("children", []):
            walk(ch, p)
    walk(root, [0, 0, 0])
    return sorted((z, v) for z, v in pairs.items() if len(v) == 2), walkers, props["LevelType"], level > 1


def planned_steps(plan, level):
    """(seconds, lane) steps of a planned player. She moves to the next lane right after passing
    the previous pair (so a late arrival still finds her in place), steps away from a walking
    bystander's side while she passes it, and the times come from her walking speed,
    6 x (0.6 + 0.6 c), with c easing toward the score as the game does."""
    pairs, walkers, level_type, later = level_info(level)
    score = 3.0 if (later and level_type == "Confidance") else 5.0
    fat, conf = 0.5, score / 10
    marks = []  # (z at which to be changing lanes, lane, score change at the next pair)
    last_z = 0.0
    events = [(z, "pair", items) for z, items in pairs] + [(z, "walker", side) for z, side in walkers]
    half = pairs[len(pairs) // 2][0] if pairs else 0.0
    for z, kind, what in sorted(events, key=lambda e: e[0]):
        if kind == "walker":
            marks.append((last_z + 1.0, -what, 0.0, 0.0))
            last_z = z + 0.5
            continue

        def value(item):
            k, sc = item
            if plan == "heavy" and k in ("Fat", "Fit"):
                return 1 if k == "Fat" else -1
            if plan == "heavy-first" and k in ("Fat", "Fit"):
                return (1 if k == "Fat" else -1) * (1 if z < half else -1)
            if plan == "balance" and k in ("Fat", "Fit"):
                return (1 if k == "Fat" else -1) * (1 if fat <= 0.55 else -1)
            return sc
        x, (k, sc) = max(what.items(), key=lambda kv: value(kv[1]))
        lane = 1 if x > 0.3 else (-1 if x < -0.3 else 0)
        df = -sc / 10 if k in ("Fat", "Fit") else 0.0
        marks.append((last_z + 1.0, lane, sc, df))
        fat = min(1, max(0, fat + df))
        last_z = z
    # Times of the marks by walking the level at 60 frames a second.
    out, z, t, last_t, lane, score_now = [], 0.0, 0.0, 0.0, 0, score
    dt = 1 / 60
    for mz, ln, sc, _ in marks:
        while z < mz:
            speed = 6 * (0.6 + 0.6 * (1.0 if level_type == "Fat" else conf))
            z += speed * dt
            t += dt
            conf += (score_now / 10 - conf) * min(1.0, dt * 3)
        out.append((max(0.31, t - last_t), lane))
        last_t = t
        lane = ln
        score_now = min(10, max(0, score_now + sc))
    out.append((60, lane))
    return out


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
    if pattern in PLANNED:
        steps = planned_steps(pattern, LEVEL[0])
    if pattern == "rand":
        rng = random.Random(seed)
        steps = [(rng.uniform(0.8, 3.0), rng.choice((-1, 0, 1))) for _ in range(40)]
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
        lines.append(json.dumps({"wait": round(wait, 3)}))
        total += seconds
    lines.append('{"release": true}')
    # The staircase's top asks how to celebrate; pick the first answer whenever it is up.
    lines += ['{"tap": "EndingByChoice"}', '{"wait": 1}'] * 20
    return "\n".join(lines) + "\n"


LEVEL = [1]


def attempt(binary, level, pattern_name, seed, shots=None, rewarded="grant"):
    LEVEL[0] = level
    with tempfile.TemporaryDirectory() as tmp:
        data = os.path.join(tmp, "data")
        seed_prefs(data, level)
        script = os.path.join(tmp, "script.txt")
        with open(script, "w") as f:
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
    patterns = list(PATTERNS) if args.patterns == "all" else args.patterns.split(",")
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
        outs = sorted({r["outcome"] for r in rows if r["level"] == level})
        print(f"L{level}: " + " | ".join(outs))
    return 1 if stuck else 0


if __name__ == "__main__":
    sys.exit(main())
