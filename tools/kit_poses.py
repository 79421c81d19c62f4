"""The characters' poses (content/poses/Character.json): every pose the animators' states name,
written as expressions of the character's clock `t`, the state's normalised time `nt`, her
confidence as the pose player's `style` (its styleParameter, "Confidence") and the stride length
`cycle` (see engine/core/render/PoseSet.h).

The poses are written for a figure whose "L" limbs sit at +x; ours face +z with their left side
at -x, so the writer trades the two sides' names. Arms hang down; positive x tips a limb
backward, negative forward; z spreads the arms out (left +z, right -z in these axes)."""

TAU = "6.2831853"
PI = "3.14159"

# The walk's look at confidence 0 (shy), 1 (confident) and 1.25 (catwalk).
WALK_FIELDS = ["stride", "knee", "armSwing", "armOut", "elbow", "headPitch", "spinePitch", "hipSway", "hipTwist",
               "cross", "bob", "speed"]
SHY = [16, 28, 6, 3, 25, 22, 10, 1, 2, 0, 0.015, 0.85]
CONFIDENT = [30, 40, 24, 7, 12, -4, -2, 3, 6, 0, 0.03, 1.0]
CATWALK = [26, 34, 14, 10, 10, -8, -4, 9, 12, 7, 0.035, 1.0]


def n(x):
    return repr(float(x)) if isinstance(x, float) else str(x)


def walk_style_values(style=None):
    """The walk's fields: blended by confidence, or one fixed style."""
    if style is None:
        return [["cc", "clamp(style, 0, 1.25)"]] + [
            [f, f"cc <= 1 ? lerp({n(a)}, {n(b)}, cc) : lerp({n(b)}, {n(c)}, (cc - 1) / 0.25)"]
            for f, a, b, c in zip(WALK_FIELDS, SHY, CONFIDENT, CATWALK)]
    return [[f, style[i]] for i, f in enumerate(WALK_FIELDS)]


WALK = {
    "name": "walk",
    "values": walk_style_values() + [
        ["phase", f"t / max(0.1, cycle) * speed * {TAU}"],
        ["s", "sin(phase)"], ["c", "cos(phase)"]],
    "bones": {
        "UpperLegL": ["-stride * s", 0, "-cross"], "UpperLegR": ["stride * s", 0, "cross"],
        "LowerLegL": ["knee * max(0, c)", 0, 0], "LowerLegR": ["knee * max(0, -c)", 0, 0],
        "UpperArmL": ["armSwing * s", 0, "armOut"], "UpperArmR": ["-armSwing * s", 0, "-armOut"],
        "LowerArmL": ["-elbow - 6 * max(0, -s)", 0, 0], "LowerArmR": ["-elbow - 6 * max(0, s)", 0, 0],
        "Hips": [0, "hipTwist * s", "hipSway * s"],
        "Spine": ["spinePitch", "-hipTwist * 0.6 * s", "-hipSway * 0.5 * s"],
        "Head": ["headPitch", 0, 0],
    },
    "hips": [0, "bob * abs(c)", 0],
}


IDLE = {
    "name": "idle",
    "values": [["breath", "sin(t * 1.6)"]],
    "bones": {
        "Spine": ["1.5 * breath", 0, 0],
        "Head": ["-2 + 2 * sin(t * 0.7)", "4 * sin(t * 0.4)", 0],
        "UpperArmL": [0, 0, "6 + breath"], "UpperArmR": [0, 0, "-6 - breath"],
        "LowerArmL": [-10, 0, 0], "LowerArmR": [-10, 0, 0],
    },
}

POSES = [
    IDLE,
    {"name": "happyidle", "base": "idle", "values": [["b", "sin(t * 6)"]], "bones": {
        "Hips": [0, 0, "5 * b"], "Head": [-8, 0, "8 * b"],
        "UpperArmL": [-30, 0, "35 + 6 * b"], "UpperArmR": [-30, 0, "-35 + 6 * b"],
        "LowerArmL": [-50, 0, 0], "LowerArmR": [-50, 0, 0]},
     "hips": [0, "0.03 * abs(b)", 0]},
    WALK,
    {"name": "holdhands", "base": "walk", "bones": {"UpperArmR": [-25, 0, -35]}},
    {"name": "pickwalk", "base": "walk", "bones": {"UpperArmR": [-70, 0, -10]}},
    # Carrying something with care: a slow, shy-ish walk, arms out, eyes on the load.
    {"name": "carewalk", "base": "walk",
     "values": walk_style_values([f"lerp({n(a)}, {n(b)}, 0.3)" for a, b in zip(SHY, CONFIDENT)]) + [["phase", f"t / max(0.1, cycle) * 0.55 * {TAU}"]],
     "bones": {"UpperArmL": [0, 0, "70 + 6 * sin(t * 3)"], "UpperArmR": [0, 0, "-70 + 6 * sin(t * 3)"], "Head": [28, 0, 0]}},
    {"name": "climb", "base": "walk",
     "values": walk_style_values(CONFIDENT) + [["phase", f"t / max(0.1, cycle) * {TAU}"]],
     "bones": {"UpperLegL": ["-35 - 25 * max(0, s)", 0, 0], "UpperLegR": ["-35 - 25 * max(0, -s)", 0, 0],
               "LowerLegL": ["45 * max(0, s) + 20", 0, 0], "LowerLegR": ["45 * max(0, -s) + 20", 0, 0]}},
    # Knocked flat on her back: thrown down in the first fifth, lying with her arms flung out,
    # then up through a crouch on bent knees in the last quarter.
    {"name": "hit",
     "values": [["n", "clamp(nt, 0, 1)"],
                ["k", "n < 0.18 ? smooth(n / 0.18) : (n < 0.75 ? 1 : 1 - smooth((n - 0.75) / 0.25))"],
                ["rising", f"n < 0.75 ? 0 : sin(k * {PI})"]],
     "bones": {"Hips": ["-82 * k + 25 * rising", 0, "6 * k"], "Spine": ["-10 * k + 20 * rising", 0, 0],
               "Head": ["30 * k", "15 * k", 0],
               "UpperArmL": ["-40 * k", 0, "75 * k"], "UpperArmR": ["-40 * k", 0, "-75 * k"],
               "LowerArmL": ["-30 * k", 0, 0], "LowerArmR": ["-30 * k", 0, 0],
               "UpperLegL": ["-25 * k - 50 * rising", 0, "8 * k"], "UpperLegR": ["-5 * k - 30 * rising", 0, "-8 * k"],
               "LowerLegL": ["35 * k + 70 * rising", 0, 0], "LowerLegR": ["10 * k + 50 * rising", 0, 0]},
     "hips": [0, "-0.66 * k + 0.2 * rising", "-0.15 * k"]},
    # A trip gets back up in the last fifth of its clip; the drop through a floor never does.
    {"name": "falling",
     "values": [["n", "clamp(nt, 0, 1)"], ["up", "n > 0.8 ? smooth((n - 0.8) / 0.2) : 0"],
                ["k", "min(1, n * 3) * (1 - up)"]],
     "bones": {"Hips": ["-70 * k", 0, 0], "Spine": ["20 * k", 0, 0], "Head": ["25 * k", 0, 0],
               "UpperArmL": ["-150 * k", 0, 30], "UpperArmR": ["-150 * k", 0, -30],
               "UpperLegL": ["-40 * k", 0, 5], "UpperLegR": ["-10 * k", 0, -5], "LowerLegL": ["60 * k", 0, 0]},
     "hips": [0, "-0.45 * k", 0]},
    {"name": "fallintopool", "base": "falling", "values": [["up", 0]]},
    {"name": "glasshit", "values": [["k", f"sin(min(1, nt) * {PI})"]],
     "bones": {"Spine": ["-25 * k", 0, 0], "Head": ["-20 * k", 0, 0],
               "UpperArmL": ["-60 * k", 0, "40 * k"], "UpperArmR": ["-60 * k", 0, "-40 * k"],
               "LowerArmL": [-20, 0, 0], "LowerArmR": [-20, 0, 0]}},
    {"name": "rejected",
     "bones": {"Spine": [18, 0, 0], "Head": [35, "10 * sin(t * 1.5)", 0],
               "UpperArmL": [5, 0, 3], "UpperArmR": [5, 0, -3], "LowerArmL": [-20, 0, 0], "LowerArmR": [-20, 0, 0]}},
    # Turning her down: a step back, then a turn away with the arms folded and the chin up,
    # glancing back over his shoulder.
    {"name": "refuse",
     "values": [["n", "clamp(nt, 0, 1)"], ["back", "smooth(n / 0.2)"], ["turn", "smooth((n - 0.1) / 0.25)"]],
     "bones": {"Hips": [0, "150 * turn", 0], "Spine": ["-6 * turn", 0, 0], "Head": ["-14 * turn", "-55 * turn", 0],
               "UpperArmL": ["-55 * turn", 0, "-25 * turn"], "UpperArmR": ["-55 * turn", 0, "25 * turn"],
               "LowerArmL": ["-95 * turn", 0, 0], "LowerArmR": ["-95 * turn", 0, 0],
               "UpperLegL": ["-18 * back * (1 - turn)", 0, 0]},
     "hips": [0, 0, "-0.45 * back"]},
    {"name": "kiss",
     "bones": {"Spine": [12, 0, 0], "Head": [8, 0, 12], "UpperArmL": [-80, -20, 30], "UpperArmR": [-80, 20, -30],
               "LowerArmL": [-60, 0, 0], "LowerArmR": [-60, 0, 0], "LowerLegR": [70, 0, 0]}},
    {"name": "dance", "values": [["b", "sin(t * 5)"], ["b2", "sin(t * 2.5)"]],
     "bones": {"Hips": [0, "20 * b2", "10 * b"], "Spine": [0, "-10 * b2", "-6 * b"], "Head": [-5, 0, "10 * b"],
               "UpperArmL": [-20, 0, "140 + 20 * b"], "UpperArmR": [-20, 0, "-140 + 20 * b"],
               "LowerArmL": ["-30 - 20 * b", 0, 0], "LowerArmR": ["-30 + 20 * b", 0, 0],
               "UpperLegL": ["-15 * max(0, b)", 0, 0], "UpperLegR": ["-15 * max(0, -b)", 0, 0],
               "LowerLegL": ["30 * max(0, b)", 0, 0], "LowerLegR": ["30 * max(0, -b)", 0, 0]},
     "hips": [0, "0.04 * abs(b)", 0]},
    # Held in a man's arms at her left: sitting up in them, legs over his right arm, an arm round
    # his neck; the hips ride up and across to where his arms are.
    {"name": "carried", "values": [["sway", "sin(t * 4)"]],
     "bones": {"Hips": ["-15 + 2 * sway", 0, 0], "Spine": [-12, 0, -8], "Head": [-5, -20, 0],
               "UpperLegL": [-85, 0, 4], "UpperLegR": [-80, 0, -4],
               "LowerLegL": ["75 + 5 * sway", 0, 0], "LowerLegR": ["70 - 5 * sway", 0, 0],
               "UpperArmL": [-40, 0, 110], "LowerArmL": [-50, 0, 0], "UpperArmR": [-30, 0, -20], "LowerArmR": [-60, 0, 0]},
     "hips": [-0.2, "0.32 + 0.02 * sway", 0.22]},
    # Both arms up, waving, with a little hop.
    {"name": "cheer", "values": [["b", "sin(t * 7)"]],
     "bones": {"Head": [-12, 0, "6 * b"], "UpperArmL": [-10, 0, "155 + 12 * b"], "UpperArmR": [-10, 0, "-155 + 12 * b"],
               "LowerArmL": [-15, 0, 0], "LowerArmR": [-15, 0, 0]},
     "hips": [0, "0.05 * abs(b)", 0]},
    # Hands together in front of the chest, clapping.
    {"name": "clap", "values": [["b", "abs(sin(t * 8))"]],
     "bones": {"Spine": [-4, 0, 0], "Head": [-8, "8 * sin(t * 1.3)", 0],
               "UpperArmL": [-65, "-(10 + 22 * b)", 20], "UpperArmR": [-65, "10 + 22 * b", -20],
               "LowerArmL": [-70, 0, 0], "LowerArmR": [-70, 0, 0]}},
    # Head hung, shoulders down, arms limp.
    {"name": "sad", "values": [["breath", "sin(t * 1.1)"]],
     "bones": {"Spine": ["14 + 1.5 * breath", 0, 0], "Head": [32, "6 * sin(t * 0.5)", 0],
               "UpperArmL": [6, 0, 3], "UpperArmR": [6, 0, -3], "LowerArmL": [-5, 0, 0], "LowerArmR": [-5, 0, 0]},
     "hips": [0, -0.02, 0]},
    # The jump also carries the character forward while the animator's root motion is on.
    {"name": "jump", "rootMotion": True, "values": [["k", f"sin(clamp(nt, 0, 1) * {PI})"]],
     "bones": {"UpperLegL": ["-70 * k", 0, 0], "UpperLegR": ["-20 * k", 0, 0],
               "LowerLegL": ["80 * k", 0, 0], "LowerLegR": ["90 * k", 0, 0],
               "UpperArmL": ["-120 * k", 0, 30], "UpperArmR": ["-120 * k", 0, -30], "Spine": ["15 * k", 0, 0]},
     "hips": [0, "1.2 * k", 0]},
    # A friend's hop over a low wall: knees tucked, arms thrown up (the squad lifts her clear itself).
    {"name": "hop", "values": [["b", "sin(t * 9)"]],
     "bones": {"UpperLegL": [-80, 0, 0], "UpperLegR": [-35, 0, 0], "LowerLegL": [100, 0, 0], "LowerLegR": [75, 0, 0],
               "UpperArmL": ["-150 + 6 * b", 0, 30], "UpperArmR": ["-150 - 6 * b", 0, -30],
               "LowerArmL": [-20, 0, 0], "LowerArmR": [-20, 0, 0], "Spine": [14, 0, 0], "Head": [-10, 0, 0]}},
    {"name": "die", "values": [["k", "min(1, nt * 2)"]],
     "bones": {"Hips": ["-85 * k", 0, 0], "UpperArmL": ["-160 * k", 0, 20], "UpperArmR": ["-160 * k", 0, -20],
               "Head": ["-10 * k", "25 * k", 0]},
     "hips": [0, "-0.6 * k", 0]},
    {"name": "fight", "values": [["s", "sin(t * 9)"]],
     "bones": {"Spine": [10, "15 * s", 0], "UpperArmL": ["-80 - 15 * s", 0, 15], "UpperArmR": ["-80 + 15 * s", 0, -15],
               "LowerArmL": ["-70 * max(0, -s)", 0, 0], "LowerArmR": ["-70 * max(0, s)", 0, 0],
               "UpperLegL": [-20, 0, 6], "UpperLegR": [15, 0, -6], "LowerLegL": [20, 0, 0]}},
]


def mirrored(bone):
    if bone.endswith("L"):
        return bone[:-1] + "R"
    if bone.endswith("R"):
        return bone[:-1] + "L"
    return bone


def as_written(pose):
    out = dict(pose)
    if "bones" in pose:
        out["bones"] = {mirrored(b): v for b, v in pose["bones"].items()}
    return out


def write_poses(write):
    write("poses/Character.json", {"fallback": "idle", "poses": [as_written(p) for p in POSES]})
