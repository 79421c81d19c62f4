"""The staircase finale's and the squad's part of the art kit: the prize-ladder steps, three side
grooms who look nothing alike, their houses and status badges, the main groom's palace, and the
bridesmaids of the squad with their animator. make_kit.py calls write_finale_kit() with its own
helpers, so everything here shares its conventions."""
import json
import math
import os

SKIN_TONES = ["#F7D5C2", "#E9B99A", "#C98E6B", "#F3CDB8"]
EYE = "#3B2A35"
WHITE = "#FFFFFF"

# The three side grooms, from the lowest (G1) to the highest (G3): a student in a hoodie, an
# office man in a grey suit with a tie, a gentleman in a burgundy velvet jacket.
SIDE_GROOMS = [
    # prefix, jacket, shirt, trousers, hair, skin, accent (tie / hood), hair style
    ("GroomA", "#7BC47F", "#F2F2F2", "#4A6FA5", "#C2A060", SKIN_TONES[0], "#5EA864", "messy"),
    ("GroomB", "#8A8F99", "#FFFFFF", "#5B606B", "#2B2B2B", SKIN_TONES[2], "#3D6FD1", "neat"),
    ("GroomC", "#7A1F3D", "#FFF4E0", "#2A1E24", "#5A3A28", SKIN_TONES[1], "#E8C15A", "quiff"),
]

# Bridesmaids share three dress colours and four hair colours, and the runner's skin, so the
# whole squad draws in a handful of instanced calls.
MAID_DRESSES = ["#C9B6F2", "#9EE3C9", "#FFC3A6"]
MAID_HAIR = ["#E9C27A", "#5A3225", "#2B2220", "#A8442E"]
MAID_COUNT = 9


def write_finale_kit(mesh, mat, P, R, obj, write, root=None):
    # ------------------------------------------------------------ the staircase
    # One step: a solid column (its top face at the local origin), so folded steps sink into
    # the ground instead of leaving gaps; a white lip along its front edge.
    mesh("StairStep",
         P("roundedBox", size=[3.0, 3.0, 1.0], radius=0.05, segments=2, position=[0, -1.5, 0]),
         P("box", size=[3.02, 0.06, 0.08], position=[0, -0.03, -0.47], color="#FFFFFF"))
    # The landing at the top: a long level walk to the palace.
    mesh("StairLanding",
         P("roundedBox", size=[3.6, 3.0, 34.0], radius=0.06, segments=2, position=[0, -1.5, 17.0]),
         P("box", size=[1.4, 0.02, 34.0], position=[0, 0.01, 17.0], color="#FF6F9A"))
    # Side balcony where a groom waits.
    mesh("GroomBalcony",
         P("roundedBox", size=[1.6, 0.25, 1.6], radius=0.06, segments=2, position=[0, -0.125, 0]),
         P("cylinder", radius=0.12, height=6.0, segments=10, position=[0, -3.1, 0], color="#F3E6EE"))
    mat("StairBase", "#FFFFFF", smooth=0.45)
    mat("StairTop", "#FFE1EA", smooth=0.35)
    mat("Balcony", "#FFF6F9", smooth=0.3)

    # ------------------------------------------------------------ houses
    def house(name, w, h, d, wall, roof, floors=1, towers=0):
        parts = [P("box", size=[w, h, d], position=[0, h / 2, 0], color=wall),
                 P("cone", radius=max(w, d) * 0.78, height=h * 0.55, segments=4, position=[0, h + h * 0.275, 0],
                   rotation=[0, 45, 0], scale=[w / max(w, d), 1, d / max(w, d)], color=roof),
                 P("box", size=[w * 0.22, h * 0.5 / floors, 0.05], position=[0, h * 0.25 / floors, -d / 2 - 0.02], color="#7A4A2E")]
        for f in range(floors):
            y = h * (f + 0.62) / floors
            for sx in (-1, 1):
                parts.append(P("box", size=[w * 0.18, h * 0.22 / floors, 0.05], position=[sx * w * 0.3, y, -d / 2 - 0.02],
                               color="#BFE8FF"))
        for k in range(towers):
            sx = -1 if k % 2 == 0 else 1
            parts.append(P("cylinder", radius=w * 0.13, height=h * 1.35, segments=14, position=[sx * w * 0.5, h * 0.675, -d * 0.4],
                           color=wall))
            parts.append(P("cone", radius=w * 0.17, height=h * 0.5, segments=14, position=[sx * w * 0.5, h * 1.35 + h * 0.25, -d * 0.4],
                           color=roof))
        mesh(name, *parts)

    house("HouseCottage", 1.6, 1.3, 1.4, "#F6E7C8", "#C8553D")                    # G1: a little cottage
    house("HouseTown", 1.8, 2.2, 1.6, "#DCE8F5", "#4B6584", floors=2)             # G2: a town house
    house("HouseVilla", 2.6, 2.4, 2.0, "#FFF3F7", "#2E8B7A", floors=2, towers=2)  # G3: a villa with turrets
    house("HousePalace", 4.2, 3.2, 2.6, "#FFFFFF", "#E86C9A", floors=2, towers=2)  # G4: the palace at the top
    mat("House", "#FFFFFF", smooth=0.25)

    # ------------------------------------------------------------ status badges (how good a catch he is)
    mesh("StatusStar", P("extrude", outline="star", points=5, size=0.16, inner=0.07, depth=0.05, color="#FFD45C"))
    mat("Status", "#FFFFFF", smooth=0.8)

    # ------------------------------------------------------------ the grooms
    # A groom's animator is the runner's, except that on "Pick&Walk" he carries her instead of
    # being carried.
    if root:
        with open(os.path.join(root, "animators", "Runner.json")) as f:
            groom_anim = json.load(f)
        for layer in groom_anim["layers"]:
            for st in layer["states"]:
                if st["name"] == "Pick&Walk":
                    st["pose"] = "pickwalk"
            # A refused kiss: he steps back and turns away from her, arms folded, and stays so.
            layer["states"].append({"name": "Reject", "pose": "refuse", "length": 2.0, "loop": False})
            layer["transitions"].append({"from": "*", "to": "Reject", "conditions": [{"param": "Reject", "mode": "If"}],
                                         "duration": 0.2})
        groom_anim["parameters"].append({"name": "Reject", "type": "Trigger"})
        write("animators/Groom.json", groom_anim)
    # Every groom's limbs are the same white meshes in his own clothes' colours (the renderer
    # draws equal meshes of different colours together); torsos and heads are his own.
    mesh("ManHips", P("roundedBox", size=[0.32, 0.2, 0.22], radius=0.07, segments=2))
    mesh("ManUpperArm", P("capsule", radius=0.055, height=0.32, segments=10, position=[0, -0.14, 0]))
    mesh("ManLowerArm", P("capsule", radius=0.048, height=0.28, segments=10, position=[0, -0.12, 0]))
    mesh("ManHand", P("sphere", radius=0.05, segments=10, rings=8, position=[0, 0, 0], color=SKIN_TONES[0]))
    mesh("ManUpperLeg", P("capsule", radius=0.075, height=0.48, segments=10, position=[0, -0.2, 0]))
    mesh("ManLowerLeg", P("capsule", radius=0.062, height=0.46, segments=10, position=[0, -0.2, 0]))
    mesh("ManShoe", P("roundedBox", size=[0.1, 0.07, 0.2], radius=0.03, segments=2))
    # The main groom keeps his tuxedo (torso and head come from the kit's groom meshes).
    mat("GroomJacket", "#2E3350", smooth=0.3)
    mat("GroomTrousers", "#2E3350", smooth=0.3)
    mat("GroomShoe", "#2A2226", smooth=0.5)
    write("templates/Kit/Groom.json", {"root": obj("Groom", comps=[{"type": "Animator", "controller": "Groom"},
                                                                 {"type": "PoseAnimator", "poses": "poses/Character", "styleParameter": "Confidence"}],
                                                   children=[man("Groom", R, obj)])})

    for prefix, jacket, shirt, trousers, hair, skin, accent, style in SIDE_GROOMS:
        torso = [P("lathe", profile=[[0.15, 0.0], [0.155, 0.2], [0.19, 0.36], [0.1, 0.44], [0.0, 0.45]], segments=16,
                   scale=[1, 1, 0.75], color=jacket),
                 P("cylinder", radius=0.05, height=0.1, position=[0, 0.48, 0], color=skin)]
        if style == "messy":   # hoodie: a hood behind the neck and a pocket
            torso += [P("torus", radius=0.11, tube=0.04, segments=14, tubeSegments=6, position=[0, 0.43, -0.04],
                        rotation=[70, 0, 0], color=accent),
                      P("box", size=[0.2, 0.08, 0.02], position=[0, 0.12, 0.115], color=accent)]
        else:                  # shirt front and tie
            torso += [P("box", size=[0.08, 0.3, 0.02], position=[0, 0.26, 0.105], color=shirt),
                      P("box", size=[0.035, 0.22, 0.022], position=[0, 0.27, 0.112], color=accent)]
        mesh(f"{prefix}Torso", *torso)
        head = [P("sphere", radius=0.135, segments=18, rings=12, position=[0, 0.2, 0], color=skin),
                P("sphere", radius=0.018, segments=8, rings=6, position=[-0.05, 0.2, 0.12], color=EYE),
                P("sphere", radius=0.018, segments=8, rings=6, position=[0.05, 0.2, 0.12], color=EYE)]
        if style == "messy":
            head += [P("sphere", radius=0.145, segments=10, rings=8, position=[0, 0.25, -0.01], scale=[1.05, 0.8, 1.05], color=hair)]
            head += [P("cone", radius=0.04, height=0.1, segments=6, position=[0.05 * k, 0.38, 0.03 * (k % 2)],
                       rotation=[0, 0, -25 * k], color=hair) for k in (-1, 0, 1)]
        elif style == "neat":
            head += [P("sphere", radius=0.142, segments=14, rings=10, position=[0, 0.245, -0.02], scale=[1.0, 0.7, 1.0], color=hair),
                     P("box", size=[0.2, 0.03, 0.02], position=[0, 0.22, 0.125], color="#222222")]  # glasses
        else:
            head += [P("sphere", radius=0.142, segments=14, rings=10, position=[0, 0.24, -0.015], scale=[1.0, 0.75, 1.0], color=hair),
                     P("sphere", radius=0.08, segments=10, rings=8, position=[0, 0.34, 0.07], scale=[1.2, 0.7, 1.0], color=hair),
                     P("box", size=[0.08, 0.02, 0.02], position=[0, 0.135, 0.125], color=hair)]  # moustache
        mesh(f"{prefix}Head", *head)
        mat(f"{prefix}Jacket", jacket, smooth=0.3)
        mat(f"{prefix}Trousers", trousers, smooth=0.3)
        mat(f"{prefix}Shoe", "#F4F4F4" if style == "messy" else "#2A2226", smooth=0.5)
        write(f"templates/Kit/{prefix}.json", {"root": obj(prefix, comps=[{"type": "Animator", "controller": "Groom"},
                                                                           {"type": "PoseAnimator", "poses": "poses/Character", "styleParameter": "Confidence"}],
                                                           children=[man(prefix, R, obj)])})

    # ------------------------------------------------------------ bridesmaids
    mesh("MaidDress",
         P("lathe", profile=[[0.13, 0.3], [0.145, 0.16], [0.12, 0.05], [0.135, 0.0], [0.24, -0.22], [0.32, -0.5], [0.0, -0.52]],
           segments=18, scale=[1, 1, 0.85]),
         P("torus", radius=0.135, tube=0.02, segments=18, tubeSegments=5, rotation=[90, 0, 0], position=[0, 0.02, 0],
           scale=[1, 0.85, 1], color="#FFFFFF"))
    mesh("MaidHair",
         P("sphere", radius=0.152, segments=14, rings=10, position=[0, 0.02, -0.02]),
         P("sphere", radius=0.075, segments=10, rings=8, position=[0, 0.05, -0.16]))
    mesh("MaidPosy",
         P("sphere", radius=0.05, segments=8, rings=6, position=[0, 0.02, 0], color="#FFFFFF"),
         P("sphere", radius=0.04, segments=8, rings=6, position=[0.04, 0.0, 0.02], color="#FF8FB5"))
    for i, c in enumerate(MAID_DRESSES, start=1):
        mat(f"MaidDress{i}", c, smooth=0.4)
    for i, c in enumerate(MAID_HAIR, start=1):
        mat(f"MaidHair{i}", c, smooth=0.5)
    for k in range(1, MAID_COUNT + 1):
        write(f"templates/Kit/Bridesmaid{k}.json",
              {"root": obj(f"Bridesmaid{k}", comps=[{"type": "Animator", "controller": "Squad"}, {"type": "PoseAnimator", "poses": "poses/Character", "styleParameter": "Confidence"}],
                           children=[maid(k, R, obj)])})

    # Their animator: walk with the runner's confidence; idle means one of three cheers picked by
    # "Cheering"; "Sad" hangs their heads at a poor finish.
    params = [{"name": "Confidence", "type": "Float", "default": 0.5}, {"name": "Cheering", "type": "Float"},
              {"name": "Idle", "type": "Bool"}, {"name": "Sad", "type": "Trigger"}, {"name": "Hop", "type": "Bool"}]
    states = [{"name": "Walk", "pose": "walk", "length": 1.0, "loop": True},
              {"name": "Cheer0", "pose": "happyidle", "length": 1.2, "loop": True},
              {"name": "Cheer1", "pose": "cheer", "length": 1.0, "loop": True},
              {"name": "Cheer2", "pose": "clap", "length": 1.0, "loop": True},
              {"name": "Sad", "pose": "sad", "length": 2.0, "loop": True},
              {"name": "Hop", "pose": "hop", "length": 1.0, "loop": True}]
    idle = {"param": "Idle", "mode": "If"}
    # "Hop" tucks her up while the squad lifts her over a wall; a friend who stops to cheer stays put.
    tr = [{"from": "*", "to": "Cheer0", "conditions": [idle, {"param": "Cheering", "mode": "Less", "threshold": 0.5}], "duration": 0.2},
          {"from": "*", "to": "Cheer1", "conditions": [idle, {"param": "Cheering", "mode": "Greater", "threshold": 0.5},
                                                       {"param": "Cheering", "mode": "Less", "threshold": 1.5}], "duration": 0.2},
          {"from": "*", "to": "Cheer2", "conditions": [idle, {"param": "Cheering", "mode": "Greater", "threshold": 1.5}], "duration": 0.2},
          {"from": "*", "to": "Sad", "conditions": [{"param": "Sad", "mode": "If"}], "duration": 0.3}]
    for s in ("Cheer0", "Cheer1", "Cheer2"):
        tr.append({"from": s, "to": "Walk", "conditions": [{"param": "Idle", "mode": "IfNot"}], "duration": 0.2})
    tr.append({"from": "*", "to": "Hop", "conditions": [{"param": "Hop", "mode": "If"}, {"param": "Idle", "mode": "IfNot"}],
               "duration": 0.12})
    tr.append({"from": "Hop", "to": "Walk", "conditions": [{"param": "Hop", "mode": "IfNot"}], "duration": 0.15})
    write("animators/Squad.json", {"parameters": params,
                                   "layers": [{"name": "Base", "weight": 1, "default": "Walk", "states": states, "transitions": tr}]})


def man(prefix, R, obj):
    """A groom's bone hierarchy (the pose animator's bone names): shared limbs in his colours."""
    body = lambda part: R(f"{prefix}{part}", "Body")
    jacket, trousers, shoe = f"{prefix}Jacket", f"{prefix}Trousers", f"{prefix}Shoe"
    arm = lambda side, x: obj(f"UpperArm{side}", [x, 0.37, 0], comps=[R("ManUpperArm", jacket)], children=[
        obj(f"LowerArm{side}", [0, -0.27, 0], comps=[R("ManLowerArm", jacket)], children=[
            obj("Hand", [0, -0.29, 0], comps=[R("ManHand", "Body")])])])
    leg = lambda side, x: obj(f"UpperLeg{side}", [x, -0.03, 0], comps=[R("ManUpperLeg", trousers)], children=[
        obj(f"LowerLeg{side}", [0, -0.42, 0], comps=[R("ManLowerLeg", trousers)], children=[
            obj("Shoe", [0, -0.42, 0.04], comps=[R("ManShoe", shoe)])])])
    return obj("Model", children=[obj("Hips", [0, 0.9, 0], comps=[R("ManHips", trousers)], children=[
        obj("Spine", [0, 0.05, 0], comps=[body("Torso")], children=[
            obj("Head", [0, 0.47, 0], comps=[body("Head")]), arm("L", -0.22), arm("R", 0.22)]),
        leg("L", -0.085), leg("R", 0.085)])])


def maid(k, R, obj):
    """A bridesmaid on the runner's body meshes, in her own dress and hair colours."""
    S = lambda part: R(f"Runner{part}", "Body")
    dress = f"MaidDress{(k - 1) % len(MAID_DRESSES) + 1}"
    hair = f"MaidHair{(k - 1) % len(MAID_HAIR) + 1}"
    return obj("Model", scale=[0.92, 0.92, 0.92], children=[obj("Hips", [0, 0.86, 0], comps=[S("Hips")], children=[
        obj("DressSlot", [0, 0.03, 0], comps=[R("MaidDress", dress)]),
        obj("Spine", [0, 0.05, 0], comps=[S("Torso")], children=[
            obj("Head", [0, 0.44, 0], comps=[S("Head")], children=[obj("Hair", [0, 0.2, 0], comps=[R("MaidHair", hair)])]),
            obj("UpperArmL", [-0.19, 0.37, 0], comps=[S("UpperArm")], children=[obj("LowerArmL", [0, -0.27, 0], comps=[S("LowerArm")])]),
            obj("UpperArmR", [0.19, 0.37, 0], comps=[S("UpperArm")], children=[obj("LowerArmR", [0, -0.27, 0], comps=[S("LowerArm")], children=[
                obj("Posy", [0, -0.3, 0.05], comps=[R("MaidPosy", "Bouquet")])])])]),
        obj("UpperLegL", [-0.085, -0.03, 0], comps=[S("UpperLeg")], children=[obj("LowerLegL", [0, -0.42, 0], comps=[S("LowerLeg")])]),
        obj("UpperLegR", [0.085, -0.03, 0], comps=[S("UpperLeg")], children=[obj("LowerLegR", [0, -0.42, 0], comps=[S("LowerLeg")])])])])
