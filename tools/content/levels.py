"""Reads the designers' level files (content/levels/*.toml) into plain records.

One file is one level of the catalogue; files are played in the order of their names, so a
designer adds a level by adding a file (its number first: "31-late-glass.toml"). Everything in a
file is in metres along the ramp ("at", from the start line at 0 to the finish at FINISH_Z) and
across it ("x", 0 the middle, negative left). The field reference is docs/levels.md.

Every problem is reported with the file and the place ("pairs[3] (at 42): unknown field 'kidn'")
and the file is refused as a whole; `read_all` goes on with the other files.
"""
import os
import re
import tomllib

FINISH_Z = 90.0          # where every level's finish line stands in the world (the gameplay scene's FinishPoint)
MIN_LENGTH, MAX_LENGTH = 60.0, 200.0   # a level's own length: its start line stands that far before the finish
RAMP_HALF = 1.5          # half the ramp's width
LANE_X = 0.75            # the two lanes of a pickup pair
SIDE_LANE_X = 1.15       # the two lanes of a narrow section
MAX_FILE_BYTES = 256 * 1024

LEVEL_TYPES = ("Confidance", "Fat")
ENDINGS = ("Wedding", "Stairs", "Monster")
PAIR_KINDS = ("Dress", "Hairs", "Shoes", "bouquet", "Fit", "Fat")
OBSTACLE_KINDS = ("glass_floor", "glass_wall", "jump_wall", "walker", "monster", "hurdle", "crossing", "shortcut",
)
SIDES = ("left", "right")
STAGED_SCENES = ("glass", "dress", "monster")


class LevelError(Exception):
    pass


# Per section: field -> (kind, default). A default of REQUIRED must be given.
REQUIRED = object()
SETTINGS = {
    "type": ("choice", REQUIRED, LEVEL_TYPES),
    "length": ("length", FINISH_Z),
    "ending": ("choice", REQUIRED, ENDINGS),
    "squad": ("bool", False),
    "floor": ("colour", "#F7C6D9"),
    "diamond": ("colour", "#2EA8FF"),
    "look": ("look", "Blossom"),
    "words": ("words", None),
    "goal": ("text", ""),
    "onlookers": ("bool", False),
    "far_view": ("bool", False),
}
SECTIONS = {
    "pairs": {"at": ("metres", REQUIRED), "kind": ("choice", REQUIRED, PAIR_KINDS), "big": ("bool", False),
              "same": ("bool", False), "positive": ("bool", False)},
    "diamonds": {"at": ("metres", REQUIRED), "x": ("across", 0.0), "count": ("count", 5), "step": ("step", 1.5)},
    "keys": {"at": ("metres", REQUIRED), "x": ("across", 0.0)},
    "magnets": {"at": ("metres", REQUIRED), "x": ("across", 0.0)},
    "pets": {"at": ("metres", REQUIRED), "x": ("across", 0.0)},
    "obstacles": {"at": ("metres", REQUIRED), "kind": ("choice", REQUIRED, OBSTACLE_KINDS), "to": ("metres", None),
                  "x": ("across", 0.0), "side": ("choice", "left", SIDES), "score": ("score", -1.0)},
    "narrow": {"at": ("metres", REQUIRED), "to": ("metres", REQUIRED)},
    "staged": {"at": ("metres", REQUIRED), "scene": ("choice", REQUIRED, STAGED_SCENES), "side": ("choice", "right", SIDES)},
}
SECTION_ORDER = ("pairs", "diamonds", "keys", "magnets", "pets", "obstacles", "narrow", "staged")


def _check(kind, value, where, extra=None):
    def bad(what):
        raise LevelError(f"{where}: {what}, not {value!r}")
    if kind == "bool":
        if not isinstance(value, bool): bad("expected true or false")
    elif kind == "text":
        if not isinstance(value, str) or len(value) > 60: bad("expected a text of at most 60 characters")
    elif kind == "choice":
        if value not in extra: bad("expected one of " + ", ".join(extra))
    elif kind == "colour":
        ok = isinstance(value, str) and len(value) == 7 and value[0] == "#"
        try:
            int(value[1:], 16)
        except (TypeError, ValueError):
            ok = False
        if not ok: bad("expected a colour like \"#FFD166\"")
    elif kind == "look":
        # A look of the kit (LOOKS in make_kit.py); the generator says when there is none of the name.
        if not (isinstance(value, str) and re.fullmatch(r"[A-Z][A-Za-z]{0,31}", value)):
            bad("expected the name of a look, like \"Garden\"")
    elif kind == "words":
        if not (isinstance(value, list) and len(value) == 5 and all(isinstance(w, str) and w for w in value)):
            bad("expected a list of five words, weakest first")
    elif kind in ("metres", "across", "step", "score", "length"):
        if isinstance(value, bool) or not isinstance(value, (int, float)): bad("expected a number")
        value = float(value)
        lo, hi = {"metres": (0.0, MAX_LENGTH), "length": (MIN_LENGTH, MAX_LENGTH), "across": (-RAMP_HALF, RAMP_HALF), "step": (0.5, 5.0),
                  "score": (-3.0, 3.0)}[kind]
        if not lo <= value <= hi:
            unit = {"metres": " m along the ramp", "across": " m across the ramp", "length": " m"}.get(kind, "")
            raise LevelError(f"{where}: {value:g} is off the ramp: expected {lo:g} to {hi:g}{unit}")
    elif kind == "count":
        if isinstance(value, bool) or not isinstance(value, int) or not 1 <= value <= 20: bad("expected a whole number 1 to 20")
    return value


def _read_fields(table, schema, where):
    if not isinstance(table, dict):
        raise LevelError(f"{where}: expected a table like {{at = 20, ...}}")
    unknown = [k for k in table if k not in schema]
    if unknown:
        raise LevelError(f"{where}: unknown field '{unknown[0]}' (known: {', '.join(schema)})")
    out = {}
    for name, (kind, default, *extra) in schema.items():
        if name in table:
            out[name] = _check(kind, table[name], f"{where}: {name}", extra[0] if extra else None)
        elif default is REQUIRED:
            raise LevelError(f"{where}: missing field '{name}'")
        else:
            out[name] = default
    return out


def read_text(text, name):
    """The level in `text` (the contents of file `name`) as a dict; raises LevelError."""
    try:
        doc = tomllib.loads(text)
    except tomllib.TOMLDecodeError as e:
        reason = str(e)
        m = re.search(r"at line (\d+)", reason)
        if reason.startswith("Cannot overwrite a value") and m:
            line = text.splitlines()[int(m.group(1)) - 1] if int(m.group(1)) <= len(text.splitlines()) else ""
            key = line.split("=", 1)[0].strip() or "a field"
            reason = f"line {m.group(1)}: '{key}' is given twice (one level has one of each setting)"
        raise LevelError(f"{name}: {reason}") from None
    unknown = [k for k in doc if k not in SETTINGS and k not in SECTIONS]
    if unknown:
        raise LevelError(f"{name}: unknown field '{unknown[0]}' (known: {', '.join(list(SETTINGS) + list(SECTIONS))})")
    level = _read_fields({k: v for k, v in doc.items() if k in SETTINGS}, SETTINGS, name)
    for section in SECTION_ORDER:
        rows = doc.get(section, [])
        if not isinstance(rows, list):
            raise LevelError(f"{name}: {section}: expected a list of tables like [{{at = 20, ...}}]")
        level[section] = []
        for i, row in enumerate(rows):
            at = row.get("at") if isinstance(row, dict) else None
            where = f"{name}: {section}[{i + 1}]" + (f" (at {at})" if isinstance(at, (int, float)) else "")
            level[section].append(_read_fields(row, SECTIONS[section], where))
    _check_layout(level, name)
    return level


def _check_layout(level, name):
    length = level["length"]
    for section in SECTION_ORDER:
        for i, row in enumerate(level[section]):
            for field in ("at", "to"):
                v = row.get(field)
                if v is not None and (v >= length if field == "at" else v > length):
                    raise LevelError(f"{name}: {section}[{i + 1}] (at {row['at']:g}): {field} = {v:g} is off the ramp: "
                                     f"past the finish at {length:g}")
    for i, o in enumerate(level["obstacles"]):
        where = f"{name}: obstacles[{i + 1}] (at {o['at']:g})"
        if o["kind"] == "shortcut":
            if o["to"] is None or o["to"] < o["at"] + 12:
                raise LevelError(f"{where}: a shortcut needs 'to', at least 12 m past 'at'")
        elif o["to"] is not None:
            raise LevelError(f"{where}: only a shortcut takes 'to'")
        if o["kind"] in ("glass_floor",) and not 6 <= o["at"] <= length - 6:
            raise LevelError(f"{where}: a glass floor needs 4 m of ramp on both sides (6 to {length - 6:g})")
        if o["kind"] == "monster" and o["at"] > length - 8:
            raise LevelError(f"{where}: the fight needs 8 m before the finish")
    for i, n in enumerate(level["narrow"]):
        if n["to"] <= n["at"] + 2:
            raise LevelError(f"{name}: narrow[{i + 1}] (at {n['at']:g}): 'to' must be past 'at'")
    for i, p in enumerate(level["pairs"]):
        if p["positive"] and not p["same"]:
            raise LevelError(f"{name}: pairs[{i + 1}] (at {p['at']:g}): 'positive' needs 'same = true'")
    for i, d in enumerate(level["diamonds"]):
        if d["at"] + (d["count"] - 1) * d["step"] > length:
            raise LevelError(f"{name}: diamonds[{i + 1}] (at {d['at']:g}): the line runs past the finish")
    if level["far_view"] and level["squad"]:
        raise LevelError(f"{name}: far_view: the wide view does not step back for her friends; a squad level keeps the run camera")
    if not level["pairs"]:
        raise LevelError(f"{name}: a level needs at least one pair spot")


def read_file(path):
    name = os.path.join("content", "levels", os.path.basename(path))
    size = os.path.getsize(path)
    if size > MAX_FILE_BYTES:
        raise LevelError(f"{name}: {size} bytes: a level file holds at most {MAX_FILE_BYTES} bytes")
    with open(path, "rb") as f:
        raw = f.read()
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        raise LevelError(f"{name}: not UTF-8 text (byte {e.start})") from None
    level = read_text(text, name)
    level["file"] = name
    return level


def level_files(folder):
    if not os.path.isdir(folder):
        return []
    return [os.path.join(folder, f) for f in sorted(os.listdir(folder)) if f.endswith(".toml")]


def read_all(folder):
    """(levels in catalogue order, problems): a bad file is left out and named in the problems."""
    levels, problems = [], []
    for path in level_files(folder):
        try:
            levels.append(read_file(path))
        except LevelError as e:
            problems.append(str(e))
        except OSError as e:
            problems.append(f"content/levels/{os.path.basename(path)}: {e.strerror}")
    return levels, problems
