"""A skilled player for the headless driver: she reads the level and plays it as an attentive
player does.

Before the run she looks at the ramp: the level's content file (where every pair spot, wall,
glass pane, bystander, hurdle and monster stands), its catalogue entry (what it judges and how it
ends) and what the pair spots placed on this seed (the driver's "Pair NAME: ..." log lines, read
from a short look at the level with the same seed). Then she weighs every way of picking through
the pairs (the left item, the right item, or neither) against what the level asks of her on the
way (heavy for a glass wall and a monster, slim for a jump wall, not too heavy for a glass floor)
and at the end (confidence for the kiss, weight for the monster), and steers that way, dodging
hurdles, ropes and walking bystanders. She watches where the runner is (the driver's "until_z")
and steers to a lane from where she stands ("steer_to"), as a player's eyes and thumb would.

    plan = skilled.plan(content_dir, level, pair_lines)   # a list of script lines
"""
import json
import os
import re

LANE = 0.75          # pickup pairs stand at +-LANE
SIDE_LANE = 1.15     # the middle of a narrow section's side lanes
PAIR_LINE = re.compile(r"^Pair (\S+): (\S+) ([+-][0-9.]+) at (-?[0-9.]+) \| (\S+) ([+-][0-9.]+) at (-?[0-9.]+)$")

FAT_WALL, FAT_JUMP, FAT_GLASS, FAT_FIGHT = 0.5, 0.5, 0.71, 0.3
MARGIN = 0.02


def _kind_of_template(name):
    for prefix, kind in (("Fit", "Fit"), ("Fat", "Fat"), ("Dress", "Dress"), ("Hair", "Hairs"), ("Shoes", "Shoes"),
                         ("Bouquet", "bouquet")):
        if name.startswith(prefix):
            return kind
    return "?"


def read_pairs(log_lines):
    """{spot name: [(x, score, kind), (x, score, kind)]} from the driver's Pair log lines."""
    out = {}
    for line in log_lines:
        m = PAIR_LINE.match(line)
        if m:
            out[m.group(1)] = [(float(m.group(4)), float(m.group(3)), _kind_of_template(m.group(2))),
                               (float(m.group(7)), float(m.group(6)), _kind_of_template(m.group(5)))]
    return out


def _components(o):
    return {c["type"]: c for c in o.get("components", [])}


def read_level(content_dir, level):
    """What a player sees of level `level` (1-based): the catalogue entry and the ramp's contents."""
    with open(os.path.join(content_dir, "scenes", "GamePlay.json"), encoding="utf-8") as f:
        scene = json.load(f)
    entries = next(o for o in scene["objects"] if o["name"] == "Scenerio1_Levels")["children"]
    entry = entries[(level - 1) % len(entries)]
    props = _components(entry)["LevelProperties"]
    start = entry["children"][0].get("position", [0, 0, 0])[2] if entry.get("children") else 0.0
    with open(os.path.join(content_dir, "templates", props["Path"] + ".json"), encoding="utf-8") as f:
        root = json.load(f)["root"]
    things, narrow = [], []

    def walk(o):
        pos = o.get("position", [0, 0, 0])
        comps = _components(o)
        name = o["name"]
        if "LevelGenerator" in comps:
            things.append({"z": pos[2], "what": "pair", "name": name, "kind": comps["LevelGenerator"]["PickType"]})
        elif "BreakableGlass" in comps:
            things.append({"z": pos[2], "what": "glass_wall" if comps["BreakableGlass"].get("IsWall") else "glass_floor"})
        elif "HurdlePlayer" in comps:
            things.append({"z": pos[2], "what": "walker", "side": 1 if pos[0] > 0 else -1,
                           "reach": comps["HurdlePlayer"].get("EarlyMoveDistance", 7.0),
                           "speed": comps["HurdlePlayer"].get("MoveSpeed", 1.3), "x0": pos[0]})
        elif "ChangeRampWidth" in comps:
            half = next((c["size"][2] / 2 for c in o["components"] if c["type"] == "BoxCollider"), 0)
            narrow.append((pos[2] - half, pos[2] + half))
        elif name.startswith("MonsterFight"):
            things.append({"z": pos[2], "what": "monster"})
            return
        elif "Pickable" in comps:
            t = comps["Pickable"]["PickType"]
            if t == "WallToJump":
                things.append({"z": pos[2], "what": "jump_wall"})
            elif t in ("hurrdle", "CrossingHurrdle"):
                things.append({"z": pos[2], "what": "hazard", "x": pos[0], "score": comps["Pickable"].get("Score", 0.0),
                               "fall": t == "hurrdle"})
            elif t == "extraPath":
                things.append({"z": pos[2], "what": "hazard", "x": pos[0], "score": 0.0, "fall": False})
            elif t == "Finish":
                things.append({"z": pos[2], "what": "finish"})
        for c in o.get("children", []):
            walk(c)

    walk(root)
    things.sort(key=lambda t: t["z"])
    return {"type": props["LevelType"], "ending": props["EndingStyle"], "start": start, "things": things,
            "narrow": narrow, "first": level == 1}


def _speed(level, score):
    # Her walking speed: a fat level walks at full stride; elsewhere it follows her confidence.
    c = 1.0 if level["type"] == "Fat" else min(1.0, max(0.0, score / 10.0))
    return 6.0 * (0.6 + 0.6 * c)


def _in_narrow(level, z):
    return any(a - 0.5 <= z <= b + 0.5 for a, b in level["narrow"])


def _choices(level, spot, pairs):
    """(x, score change, fat change) of each way through a pair spot; None when its draw is unknown."""
    drawn = pairs.get(spot["name"])
    if drawn is None:
        return [(0.0, 0.0, 0.0)]
    out = []
    for x, score, kind in drawn:
        fat = score / -10.0 if kind in ("Fit", "Fat") else 0.0
        out.append((LANE if x > 0 else -LANE, score, fat))
    if not _in_narrow(level, spot["z"]):
        out.append((0.0, 0.0, 0.0))
    return out


def _search(level, pairs):
    """The best way through: a lane at every pair spot. Returns (won, lanes)."""
    things = level["things"]
    spots = [t for t in things if t["what"] == "pair"]
    memo = {}

    def clamp(v, lo, hi):
        return max(lo, min(hi, v))

    def narrow_of(z):
        for n, (a, b) in enumerate(level["narrow"]):
            if a - 0.5 <= z <= b + 0.5:
                return n
        return None

    def go(i, k, score, fat, locked=None):
        # i: index into things; k: pair spots decided so far; locked: (narrow section, side)
        # once she is in a narrow section, where she stays until it ends
        key = (i, round(score, 2), round(fat, 3), locked)
        if key in memo:
            return memo[key]
        while i < len(things):
            t = things[i]
            w = t["what"]
            if w == "pair":
                break
            if w == "glass_wall" and fat <= FAT_WALL + MARGIN:
                return (-1, -1, ())
            if w == "jump_wall" and fat >= FAT_JUMP - MARGIN:
                return (-1, -1, ())
            if w == "glass_floor" and fat > FAT_GLASS - MARGIN:
                return (-1, -1, ())
            if w == "monster" and fat <= FAT_FIGHT + MARGIN:
                return (-1, -1, ())
            if w == "finish":
                break
            i += 1
        if i >= len(things) or things[i]["what"] == "finish":
            if level["ending"] == "Monster":
                won = fat > FAT_FIGHT + MARGIN
                margin = fat - FAT_FIGHT
            elif level["ending"] == "Wedding":
                won = score > 5.3
                margin = score - 5.0
            else:
                won = True
                margin = score
            res = (1 if won else 0, margin + score * 0.01, ())
            memo[key] = res
            return res
        best = None
        n = narrow_of(things[i]["z"])
        for x, ds, df in _choices(level, things[i], pairs):
            side = None if n is None else (n, x > 0)
            if n is not None and locked is not None and locked[0] == n and locked != side:
                continue
            r = go(i + 1, k + 1, clamp(score + ds, 0.0, 10.0), clamp(fat + df, 0.0, 1.0), side)
            cand = (r[0], r[1], (x,) + r[2])
            if best is None or cand[:2] > best[:2]:
                best = cand
        memo[key] = best
        return best

    start_score = 5.0 if (level["type"] == "Fat" or level["first"]) else 3.0
    won, _, lanes = go(0, 0, start_score, 0.5)
    return won > 0, dict(zip((s["name"] for s in spots), lanes)), start_score


def _walker_x(t, speed):
    """Where a walking bystander stands when she passes it."""
    seconds = t["reach"] / max(speed, 0.1)
    return t["x0"] - t["side"] * t["speed"] * seconds


def _safe_lane(level, t, want, score):
    """The lane nearest `want` clear of a hazard or a walker."""
    lanes = [-SIDE_LANE, SIDE_LANE] if _in_narrow(level, t["z"]) else [-LANE, 0.0, LANE]
    if t["what"] == "walker":
        wx = _walker_x(t, _speed(level, score))
        return max(lanes, key=lambda x: (abs(x - wx) > 0.9, -abs(x - want), abs(x - wx)))
    return min(lanes, key=lambda x: (abs(x - t["x"]) < 0.9, abs(x - want)))


def plan(content_dir, level_no, log_lines):
    """The script lines after the first press: steer through the level as planned."""
    level = read_level(content_dir, level_no)
    pairs = read_pairs(log_lines)
    _, lanes, score = _search(level, pairs)
    # Way points: (z from which to hold, lane), in the order she meets them.
    points = []
    for t in level["things"]:
        if t["what"] == "pair":
            x = lanes.get(t["name"], 0.0)
            drawn = pairs.get(t["name"])
            if drawn:
                for dx, s, kind in drawn:
                    if (dx > 0) == (x > 0) and x != 0.0:
                        score += s
            if _in_narrow(level, t["z"]) and x == 0.0:
                x = LANE
            points.append((t["z"], x, "pair"))
        elif t["what"] in ("hazard", "walker"):
            prev = points[-1][1] if points else 0.0
            points.append((t["z"], _safe_lane(level, t, prev, score), t["what"]))
    lines = []
    z_prev = level["start"]
    x_now = 0.0
    for i, (z, x, what) in enumerate(points):
        # Move over once the last spot is behind her (it is 0.6 deep), and be in the lane by 2.5 m
        # before this one; a narrow section is entered on the side it is needed.
        go = max(z_prev + 0.8, z - 3.5)
        for a, b in level["narrow"]:
            if a - 0.5 <= z <= b + 0.5:
                go = min(go, a - 2.5) if z_prev < a else go
        if x != x_now:
            lines.append({"until_z": round(go, 2), "seconds": 60})
            lines.append({"steer_to": x if not _in_narrow(level, go) else (SIDE_LANE if x > 0 else -SIDE_LANE),
                          "seconds": 0.25})
            x_now = x
        z_prev = z
    return lines
