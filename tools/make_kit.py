#!/usr/bin/env python3
"""Writes the art kit: procedural mesh recipes, materials, the runner's animator controller and
the Kit/* object templates (content/meshes, content/materials, content/animators,
content/templates/Kit). Everything is made of our own shape generators; rerun after edits."""
import json, os, sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
SKIN = "#F7D5C2"; BLUSH = "#F4A7B0"; LIPS = "#E0607A"; EYE = "#3B2A35"; WHITE = "#FFFFFF"


def write(rel, doc):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def mesh(name, *parts):
    write(f"meshes/{name}.json", {"parts": list(parts)})


def mat(name, color="#FFFFFF", tex=None, smooth=0.3, transparent=False, unlit=False, tiling=None):
    m = {"color": color, "smoothness": smooth}
    if tex: m["mainTexture"] = tex
    if transparent: m["transparent"] = True
    if unlit: m["unlit"] = True
    if tiling: m["tiling"] = tiling
    write(f"materials/{name}.json", m)


def P(shape, **kw):
    kw["shape"] = shape
    return kw


# ---------------------------------------------------------------- meshes: the ramp
mesh("RampBase", P("roundedBox", size=[3.8, 0.5, 10.0], radius=0.08, segments=2, position=[0, -0.27, 5], uvScale=[1, 3]))
mesh("RampStrip", P("box", size=[1.0, 0.02, 10.0], position=[0, 0.0, 5], uvScale=[1, 6]))
mesh("RampLane", P("box", size=[0.12, 0.025, 10.0], position=[0, 0.0, 5]))
mesh("RampEdge", P("roundedBox", size=[0.16, 0.22, 10.0], radius=0.07, segments=2, position=[0, 0.05, 5]))
mesh("RampPillar", P("cylinder", radius=0.35, height=6, segments=14, position=[0, -3.3, 0]),
     P("cylinder", radiusBottom=0.35, radiusTop=0.55, height=0.3, segments=14, position=[0, -0.45, 0]))

# ---------------------------------------------------------------- meshes: the runner's body
mesh("RunnerHips", P("roundedBox", size=[0.3, 0.18, 0.2], radius=0.07, segments=2, position=[0, 0.0, 0], color=SKIN, morph=0.05))
mesh("RunnerTorso",
     P("lathe", profile=[[0.12, 0.0], [0.11, 0.12], [0.14, 0.28], [0.16, 0.36], [0.1, 0.42], [0.0, 0.43]], segments=16,
       scale=[1.0, 1.0, 0.72], color=SKIN, morph=0.07),
     P("cylinder", radius=0.045, height=0.1, position=[0, 0.46, 0], color=SKIN))
mesh("RunnerHead",
     P("sphere", radius=0.14, segments=20, rings=14, position=[0, 0.2, 0], scale=[1, 1.08, 1], color=SKIN),
     P("sphere", radius=0.02, segments=8, rings=6, position=[-0.05, 0.22, 0.125], color=EYE),
     P("sphere", radius=0.02, segments=8, rings=6, position=[0.05, 0.22, 0.125], color=EYE),
     P("sphere", radius=0.028, segments=8, rings=6, position=[-0.085, 0.16, 0.105], scale=[1, 0.6, 0.5], color=BLUSH),
     P("sphere", radius=0.028, segments=8, rings=6, position=[0.085, 0.16, 0.105], scale=[1, 0.6, 0.5], color=BLUSH),
     P("sphere", radius=0.025, segments=10, rings=6, position=[0, 0.12, 0.13], scale=[1.2, 0.55, 0.6], color=LIPS))
mesh("RunnerUpperArm", P("capsule", radius=0.045, height=0.3, segments=12, position=[0, -0.13, 0], color=SKIN, morph=0.025))
mesh("RunnerLowerArm", P("capsule", radius=0.038, height=0.27, segments=12, position=[0, -0.12, 0], color=SKIN, morph=0.015),
     P("sphere", radius=0.045, segments=10, rings=8, position=[0, -0.28, 0.01], scale=[0.8, 1.1, 0.6], color=SKIN))
mesh("RunnerUpperLeg", P("capsule", radius=0.068, height=0.46, segments=12, position=[0, -0.2, 0], color=SKIN, morph=0.045))
mesh("RunnerLowerLeg", P("capsule", radius=0.05, height=0.44, segments=12, position=[0, -0.2, 0], color=SKIN, morph=0.025))

# dresses (white paint; the material carries colour and pattern, and pickups lend their texture)
mesh("DressGood1",
     P("lathe", profile=[[0.135, 0.34], [0.15, 0.2], [0.125, 0.08], [0.14, 0.0], [0.26, -0.2], [0.4, -0.5], [0.5, -0.8], [0.0, -0.82]],
       segments=24, scale=[1, 1, 0.85], morph=0.08),
     P("torus", radius=0.14, tube=0.025, segments=20, tubeSegments=6, rotation=[90, 0, 0], position=[0, 0.02, 0], scale=[1, 0.85, 1],
       color="#FFB6CF", morph=0.06))
mesh("DressGood2",
     P("lathe", profile=[[0.13, 0.3], [0.15, 0.18], [0.125, 0.06], [0.14, 0.0], [0.32, -0.25], [0.36, -0.45], [0.46, -0.55], [0.5, -0.8],
                         [0.0, -0.81]], segments=24, scale=[1, 1, 0.85], morph=0.08),
     P("sphere", radius=0.05, segments=10, rings=6, position=[0.0, 0.06, -0.13], scale=[1.6, 1, 0.6], color="#FF8FB5"))
mesh("DressBad1",
     P("lathe", profile=[[0.15, 0.32], [0.17, 0.1], [0.2, -0.2], [0.22, -0.55], [0.0, -0.56]], segments=9, scale=[1, 1, 0.85], morph=0.08),
     P("box", size=[0.1, 0.1, 0.02], position=[0.08, -0.2, 0.17], rotation=[0, 0, 20], color="#8A7A5C"),
     P("box", size=[0.08, 0.12, 0.02], position=[-0.1, 0.05, 0.16], rotation=[0, 0, -15], color="#6F6A5A"))
mesh("DressBad2",
     P("lathe", profile=[[0.14, 0.3], [0.16, 0.1], [0.23, -0.15], [0.27, -0.4], [0.0, -0.41]], segments=7, scale=[1, 1, 0.85], morph=0.08),
     P("cone", radius=0.06, height=0.12, position=[0.18, -0.45, 0.05], rotation=[180, 0, 0], color="#9C8B6E"),
     P("cone", radius=0.05, height=0.1, position=[-0.12, -0.44, 0.12], rotation=[180, 0, 0], color="#9C8B6E"))
# hair (placed at the head's centre)
mesh("HairGood1",
     P("sphere", radius=0.155, segments=18, rings=12, position=[0, 0.015, -0.02], scale=[1.02, 1.04, 1.0]),
     P("capsule", radius=0.1, height=0.42, segments=12, position=[0, -0.14, -0.09], scale=[1.3, 1, 0.6]),
     P("sphere", radius=0.06, segments=10, rings=8, position=[-0.09, 0.09, 0.1], scale=[1.2, 0.6, 0.6]))
mesh("HairGood2",
     P("sphere", radius=0.153, segments=18, rings=12, position=[0, 0.02, -0.025]),
     P("sphere", radius=0.085, segments=14, rings=10, position=[0, 0.17, -0.07]),
     P("torus", radius=0.07, tube=0.018, segments=16, tubeSegments=6, position=[0, 0.17, -0.07], rotation=[60, 0, 0], color="#FFD6E4"))
mesh("HairBad1",
     P("sphere", radius=0.152, segments=8, rings=6, position=[0, 0.02, -0.02]),
     P("cone", radius=0.05, height=0.16, position=[0.08, 0.15, 0], rotation=[0, 0, -40]),
     P("cone", radius=0.05, height=0.16, position=[-0.09, 0.14, 0.02], rotation=[0, 0, 45]),
     P("cone", radius=0.05, height=0.15, position=[0.0, 0.17, -0.08], rotation=[-35, 0, 0]),
     P("cone", radius=0.045, height=0.14, position=[0.12, 0.0, -0.06], rotation=[0, 0, -100]))
# shoes (one foot; the template places a left and a right)
mesh("ShoeGood",
     P("roundedBox", size=[0.085, 0.05, 0.17], radius=0.024, segments=2, position=[0, 0.0, 0.04]),
     P("cylinder", radiusBottom=0.012, radiusTop=0.02, height=0.07, segments=8, position=[0, -0.03, -0.03]),
     P("sphere", radius=0.018, segments=8, rings=6, position=[0, 0.03, 0.1], color="#FFE08A"))
mesh("ShoeBad",
     P("roundedBox", size=[0.11, 0.09, 0.2], radius=0.03, segments=2, position=[0, 0.0, 0.04]),
     P("box", size=[0.115, 0.03, 0.21], position=[0, -0.045, 0.04], color="#4A3B2E"))
# bouquets (held in the right hand)
mesh("BouquetGood",
     P("cone", radius=0.05, height=0.2, position=[0, -0.02, 0], rotation=[180, 0, 0], color="#7DBA6A"),
     P("sphere", radius=0.055, segments=10, rings=8, position=[0, 0.1, 0], color="#FF8FB5"),
     P("sphere", radius=0.045, segments=10, rings=8, position=[0.06, 0.08, 0.03], color=WHITE),
     P("sphere", radius=0.045, segments=10, rings=8, position=[-0.06, 0.08, 0.02], color="#FFD1E0"),
     P("sphere", radius=0.04, segments=10, rings=8, position=[0.0, 0.08, 0.07], color="#FFB0C8"))
mesh("BouquetBad",
     P("cone", radius=0.04, height=0.2, position=[0, -0.02, 0], rotation=[180, 0, 0], color="#7A6A3A"),
     P("sphere", radius=0.04, segments=6, rings=4, position=[0.03, 0.06, 0], scale=[1, 0.6, 1], color="#8C6B4A"),
     P("sphere", radius=0.035, segments=6, rings=4, position=[-0.04, 0.04, 0.02], scale=[1, 0.6, 1], color="#6E5A3A"))
# crowns: tiaras that grow with the score
for i, (r, spikes) in enumerate([(0.09, 3), (0.1, 5), (0.11, 5), (0.12, 7)], start=1):
    parts = [P("torus", radius=r, tube=0.012, segments=20, tubeSegments=6, rotation=[90, 0, 0], color="#FFD45C")]
    for k in range(spikes):
        import math
        a = math.pi * 0.5 + (k - (spikes - 1) / 2) * 0.42
        parts.append(P("cone", radius=0.02, height=0.06 + (0.03 if k == spikes // 2 else 0), segments=6,
                       position=[round(math.cos(a) * r, 4), 0.03, round(math.sin(a) * r, 4)], color="#FFD45C"))
    parts.append(P("sphere", radius=0.018, segments=8, rings=6, position=[0, 0.05, r], color="#FF7EB0"))
    mesh(f"Crown{i}", *parts)

# ---------------------------------------------------------------- meshes: groom and bystanders
for who, jacket, shirt, trousers, hair in [("Groom", "#2E3350", WHITE, "#2E3350", "#3A2A22"),
                                           ("Guy", "#6FA8DC", "#FFFFFF", "#55607A", "#7A5230")]:
    mesh(f"{who}Torso",
         P("lathe", profile=[[0.15, 0.0], [0.155, 0.2], [0.19, 0.36], [0.1, 0.44], [0.0, 0.45]], segments=16, scale=[1, 1, 0.75], color=jacket),
         P("box", size=[0.08, 0.3, 0.02], position=[0, 0.26, 0.105], color=shirt),
         P("cylinder", radius=0.05, height=0.1, position=[0, 0.48, 0], color=SKIN))
    mesh(f"{who}Head",
         P("sphere", radius=0.135, segments=18, rings=12, position=[0, 0.2, 0], color=SKIN),
         P("sphere", radius=0.142, segments=14, rings=10, position=[0, 0.24, -0.015], scale=[1.0, 0.75, 1.0], color=hair),
         P("sphere", radius=0.018, segments=8, rings=6, position=[-0.05, 0.2, 0.12], color=EYE),
         P("sphere", radius=0.018, segments=8, rings=6, position=[0.05, 0.2, 0.12], color=EYE))
    mesh(f"{who}UpperArm", P("capsule", radius=0.055, height=0.32, segments=10, position=[0, -0.14, 0], color=jacket))
    mesh(f"{who}LowerArm", P("capsule", radius=0.048, height=0.28, segments=10, position=[0, -0.12, 0], color=jacket),
         P("sphere", radius=0.05, segments=10, rings=8, position=[0, -0.29, 0], color=SKIN))
    mesh(f"{who}Hips", P("roundedBox", size=[0.32, 0.2, 0.22], radius=0.07, segments=2, color=trousers))
    mesh(f"{who}UpperLeg", P("capsule", radius=0.075, height=0.48, segments=10, position=[0, -0.2, 0], color=trousers))
    mesh(f"{who}LowerLeg", P("capsule", radius=0.062, height=0.46, segments=10, position=[0, -0.2, 0], color=trousers),
         P("roundedBox", size=[0.1, 0.07, 0.2], radius=0.03, segments=2, position=[0, -0.42, 0.04], color="#2A2226"))

# ---------------------------------------------------------------- meshes: pickups and props
mesh("PickupDress",
     P("lathe", profile=[[0.1, 0.55], [0.13, 0.42], [0.1, 0.32], [0.2, 0.15], [0.3, -0.05], [0.0, -0.06]], segments=20,
       position=[0, 0.3, 0], scale=[1, 1, 0.8]),
     P("torus", radius=0.07, tube=0.012, segments=14, tubeSegments=5, position=[0, 0.94, 0], arc=200, rotation=[0, 0, -10], color="#C9C9D6"),
     P("cylinder", radius=0.22, height=0.06, segments=20, position=[0, 0.03, 0], color="#F4F0FA"))
mesh("PickupShoe",
     P("roundedBox", size=[0.2, 0.12, 0.42], radius=0.05, segments=2, position=[0, 0.45, 0.04]),
     P("cylinder", radiusBottom=0.025, radiusTop=0.04, height=0.16, segments=8, position=[0, 0.33, -0.12]),
     P("cylinder", radius=0.22, height=0.25, segments=20, position=[0, 0.125, 0], color="#F4F0FA"))
mesh("PickupHair",
     P("sphere", radius=0.22, segments=18, rings=12, position=[0, 0.62, -0.02]),
     P("capsule", radius=0.14, height=0.5, segments=12, position=[0, 0.45, -0.12], scale=[1.3, 1, 0.6]),
     P("cylinder", radiusBottom=0.2, radiusTop=0.08, height=0.4, segments=16, position=[0, 0.2, 0], color="#F4F0FA"))
mesh("PickupBouquet",
     P("cone", radius=0.12, height=0.45, position=[0, 0.3, 0], rotation=[180, 0, 0], color="#7DBA6A"),
     P("sphere", radius=0.13, segments=12, rings=8, position=[0, 0.6, 0], color="#FF8FB5"),
     P("sphere", radius=0.11, segments=12, rings=8, position=[0.13, 0.56, 0.05], color=WHITE),
     P("sphere", radius=0.11, segments=12, rings=8, position=[-0.13, 0.56, 0.04], color="#FFD1E0"),
     P("sphere", radius=0.1, segments=12, rings=8, position=[0.0, 0.55, 0.14], color="#FFB0C8"))
mesh("PickupFood",
     P("cylinder", radiusBottom=0.28, radiusTop=0.3, height=0.12, segments=20, position=[0, 0.3, 0], color="#E8A860"),
     P("cylinder", radius=0.31, height=0.06, segments=20, position=[0, 0.39, 0], color="#7A4A2E"),
     P("cylinder", radius=0.32, height=0.03, segments=20, position=[0, 0.435, 0], color="#8BC34A"),
     P("sphere", radius=0.3, segments=20, rings=10, position=[0, 0.46, 0], scale=[1, 0.55, 1], color="#F2B66D"),
     P("sphere", radius=0.05, segments=8, rings=6, position=[0, 0.62, 0], color="#E53950"))
mesh("PickupSlim",
     P("cylinder", radius=0.035, height=0.6, segments=10, position=[0, 0.45, 0], rotation=[0, 0, 90], color="#B8C4D0"),
     P("cylinder", radius=0.14, height=0.1, segments=16, position=[0.25, 0.45, 0], rotation=[0, 0, 90], mirrorX=True, color="#58C7A8"))
mesh("Diamond",
     P("cylinder", radiusBottom=0.26, radiusTop=0.16, height=0.1, segments=8, position=[0, 0.6, 0]),
     P("cone", radius=0.26, height=0.3, segments=8, position=[0, 0.4, 0], rotation=[180, 0, 0]))
mesh("Key",
     P("torus", radius=0.1, tube=0.035, segments=16, tubeSegments=6, position=[0, 0.75, 0]),
     P("cylinder", radius=0.03, height=0.35, segments=8, position=[0, 0.47, 0]),
     P("box", size=[0.1, 0.04, 0.05], position=[0.05, 0.35, 0]),
     P("box", size=[0.08, 0.04, 0.05], position=[0.04, 0.42, 0]))
mesh("Magnet",
     P("torus", radius=0.2, tube=0.07, segments=16, tubeSegments=8, arc=180, position=[0, 0.55, 0], rotation=[0, 0, 180], color="#E53950"),
     P("cylinder", radius=0.07, height=0.14, segments=12, position=[0.2, 0.62, 0], mirrorX=True, color="#E53950"),
     P("cylinder", radius=0.072, height=0.08, segments=12, position=[0.2, 0.72, 0], mirrorX=True, color="#D8DDE4"))
mesh("FinishArch",
     P("torus", radius=2.0, tube=0.16, segments=40, tubeSegments=10, arc=180, color="#FFFFFF"),
     P("cylinder", radius=0.2, height=0.3, segments=14, position=[2.0, 0.15, 0], mirrorX=True, color="#FFC2D6"))
mesh("FinishFlowers", *[P("sphere", radius=0.16, segments=10, rings=8, position=[round(2.0 * __import__('math').cos(a / 10 * 3.14159), 3),
                                                                                  round(2.0 * __import__('math').sin(a / 10 * 3.14159), 3), 0.12],
                          color=["#FF8FB5", "#FFFFFF", "#FFD1E0"][a % 3]) for a in range(11)])
mesh("FinishCarpet", P("box", size=[2.6, 0.02, 6.0], position=[0, 0.012, 3.0], color="#FF6F9A"))

# ---------------------------------------------------------------- materials
mat("Ramp", "#FFF5F8", smooth=0.35)
mat("RampStrip", "#FFFFFF", tex="stripes:#FFC9DA:#FFE6EE:2", smooth=0.2)
mat("RampLane", "#FFB3CB", smooth=0.2)
mat("RampEdge", "#FF9FBF", smooth=0.5)
mat("Stage", "#FFE1EA", smooth=0.3)
mat("Pillar", "#F9EEF6", smooth=0.2)
mat("Body", "#FFFFFF", smooth=0.25)
mat("DressGood1", "#FFFFFF", tex="lace:#FFFFFF:#FFE3EE:6", smooth=0.45)
mat("DressGood2", "#FFFFFF", tex="dots:#FFB6CF:#FFFFFF:8", smooth=0.45)
mat("DressGood3", "#FFFFFF", tex="flowers:#D9C8FF:#FFFFFF:6", smooth=0.45)
mat("DressBad1", "#FFFFFF", tex="stains:#A89A78:#6B5E3A:3", smooth=0.05)
mat("DressBad2", "#FFFFFF", tex="plaid:#8E8A6E:#5E5A44:4", smooth=0.05)
mat("HairGood1", "#FFFFFF", tex="stripes:#E9C27A:#DDAF62:10", smooth=0.55)
mat("HairGood2", "#FFFFFF", tex="stripes:#6B3E2E:#5A3225:12", smooth=0.55)
mat("HairBad1", "#FFFFFF", tex="noise:#7D7566:#4F493D:4", smooth=0.0)
mat("ShoeGood", "#FFFFFF", tex="glitter:#FFFFFF:#FFD45C", smooth=0.8)
mat("ShoeGood2", "#FFFFFF", tex="solid:#FF7EB0", smooth=0.7)
mat("ShoeBad", "#FFFFFF", tex="noise:#6E5A45:#4A3B2E:4", smooth=0.05)
mat("BouquetGood", "#FFFFFF", smooth=0.3)
mat("BouquetBad", "#C8B89A", smooth=0.0)
mat("Crown", "#FFFFFF", smooth=0.9)
mat("Diamond", "#7FD8FF", smooth=0.95)
mat("Key", "#FFD45C", smooth=0.85)
mat("Prop", "#FFFFFF", smooth=0.35)
mat("Glass", "#BFE8FF80", smooth=0.95, transparent=True)
mat("Finish", "#FFFFFF", smooth=0.4)
mat("ChromaScreen", "#FFFFFF", unlit=True)

# ---------------------------------------------------------------- the runner's animator
states = [("Idle", "idle", 2.0, True), ("HappyIdle", "happyidle", 1.2, True), ("Walk", "walk", 1.0, True),
          ("Falling", "falling", 1.8, False), ("Hitting", "hit", 1.0, False), ("FallIntoPool", "fallintopool", 2.0, False),
          ("GlassHit", "glasshit", 1.5, False), ("JumpOnWall", "jump", 2.0, False), ("Kissing", "kiss", 2.0, True),
          ("Rejected", "rejected", 2.0, True), ("Fight", "fight", 1.0, True), ("Die", "die", 2.0, False),
          ("Stairs", "climb", 0.8, True), ("Dance", "dance", 2.0, True), ("Hold Hands", "holdhands", 1.0, True),
          ("Pick&Walk", "pickwalk", 1.0, True), ("CareWalk", "carewalk", 1.6, True)]
triggers = ["Walking", "Idle", "HappyIdle", "Falling", "Hitting", "FallIntoPool", "GlassHit", "JumpOnWall", "Rejected", "Fight",
            "Die", "Stairs", "Dance", "Hold Hands", "Pick&Walk"]
params = [{"name": t, "type": "Trigger"} for t in triggers]
params += [{"name": "Confidence", "type": "Float", "default": 0}, {"name": "Kissing", "type": "Bool"},
           {"name": "CareWalk", "type": "Bool"}]
tr = []
target = {"Walking": "Walk"}
for t in triggers:
    tr.append({"from": "*", "to": target.get(t, t), "conditions": [{"param": t, "mode": "If"}], "duration": 0.2})
tr.append({"from": "*", "to": "Kissing", "conditions": [{"param": "Kissing", "mode": "If"}], "duration": 0.25})
tr.append({"from": "Kissing", "to": "Idle", "conditions": [{"param": "Kissing", "mode": "IfNot"}], "duration": 0.25})
tr.append({"from": "Walk", "to": "CareWalk", "conditions": [{"param": "CareWalk", "mode": "If"}], "duration": 0.25})
tr.append({"from": "CareWalk", "to": "Walk", "conditions": [{"param": "CareWalk", "mode": "IfNot"}], "duration": 0.25})
# Knock-downs and the wall jump get back on their feet by themselves.
for s in ["Falling", "Hitting", "JumpOnWall"]:
    tr.append({"from": s, "to": "Walk", "conditions": [], "exitTime": 1.0, "duration": 0.25})
write("animators/Runner.json", {"parameters": params, "layers": [{"name": "Base", "weight": 1, "default": "Idle",
      "states": [{"name": n, "pose": p, "length": l, "loop": lp} for n, p, l, lp in states], "transitions": tr}]})


# ---------------------------------------------------------------- templates
def R(meshName, material, shadows=True, **extra):
    c = {"type": "MeshRenderer", "mesh": f"meshes/{meshName}", "sharedMaterial": f"materials/{material}"}
    if not shadows: c["castShadows"] = False
    c.update(extra)
    return c


def obj(name, pos=None, comps=None, children=None, active=None, rot=None, scale=None, tag=None):
    o = {"name": name}
    if tag: o["tag"] = tag
    if active is not None: o["active"] = active
    if pos: o["position"] = pos
    if rot: o["rotation"] = rot
    if scale: o["scale"] = scale
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o


def body(prefix, female):
    """The bone hierarchy the pose animator drives; slots for the outfit on the runner."""
    b = "materials/Body"
    fat = {"blendShapeWeight": 50} if female else {}
    M = lambda part: R(f"{prefix}{part}", "Body", **fat) if female else R(f"{prefix}{part}", "Body")
    shoeL = [obj("ShoesSlot", [0, -0.41, 0.0], children=[
        obj("Shoes1", comps=[R("ShoeGood", "ShoeGood")], active=False), obj("Shoes2", comps=[R("ShoeGood", "ShoeGood2")], active=False),
        obj("Shoes3", comps=[R("ShoeBad", "ShoeBad")], active=False)])] if female else []
    shoeR = [obj("ShoesSlot.R", [0, -0.41, 0.0], children=[
        obj("Shoes1", comps=[R("ShoeGood", "ShoeGood")], active=False), obj("Shoes2", comps=[R("ShoeGood", "ShoeGood2")], active=False),
        obj("Shoes3", comps=[R("ShoeBad", "ShoeBad")], active=False)])] if female else []
    hand = [obj("BouquetSlot", [0, -0.3, 0.05], children=[
        obj("Bouquet1", comps=[R("BouquetGood", "BouquetGood")]), obj("Bouquet2", comps=[R("BouquetBad", "BouquetBad")], active=False)])] if female else []
    head_children = [obj("HairSlot", [0, 0.2, 0], children=[
        obj("Hair1", comps=[R("HairGood1", "HairGood1")]), obj("Hair2", comps=[R("HairGood2", "HairGood2")], active=False),
        obj("Hair3", comps=[R("HairBad1", "HairBad1")], active=False)]),
        obj("CrownSlot", [0, 0.35, -0.01], children=[obj(f"Crown{i}", comps=[R(f"Crown{i}", "Crown")], active=False) for i in range(1, 5)])] if female else []
    dress = [obj("DressSlot", [0, 0.03, 0], children=[
        obj("Dress1", comps=[R("DressGood1", "DressGood1", blendShapeWeight=50)]),
        obj("Dress2", comps=[R("DressGood2", "DressGood2", blendShapeWeight=50)], active=False),
        obj("Dress3", comps=[R("DressBad1", "DressBad1", blendShapeWeight=50)], active=False),
        obj("Dress4", comps=[R("DressBad2", "DressBad2", blendShapeWeight=50)], active=False)])] if female else []
    sx = 0.19 if female else 0.22
    return obj("Model", children=[obj("Hips", [0, 0.86 if female else 0.9, 0], comps=[M("Hips")], children=dress + [
        obj("Spine", [0, 0.05, 0], comps=[M("Torso")], children=[
            obj("Head", [0, 0.44 if female else 0.47, 0], comps=[M("Head") if not female else R(f"{prefix}Head", "Body")], children=head_children),
            obj("UpperArmL", [-sx, 0.37, 0], comps=[M("UpperArm")], children=[obj("LowerArmL", [0, -0.27, 0], comps=[M("LowerArm")])]),
            obj("UpperArmR", [sx, 0.37, 0], comps=[M("UpperArm")], children=[obj("LowerArmR", [0, -0.27, 0], comps=[M("LowerArm")], children=hand)])]),
        obj("UpperLegL", [-0.085, -0.03, 0], comps=[M("UpperLeg")], children=[obj("LowerLegL", [0, -0.42, 0], comps=[M("LowerLeg")], children=shoeL)]),
        obj("UpperLegR", [0.085, -0.03, 0], comps=[M("UpperLeg")], children=[obj("LowerLegR", [0, -0.42, 0], comps=[M("LowerLeg")], children=shoeR)])])])


anim = lambda: [{"type": "Animator", "controller": "Runner"}, {"type": "PoseAnimator"}]
write("templates/Kit/Runner.json", {"root": obj("Runner", comps=anim(), children=[body("Runner", True)])})
write("templates/Kit/Groom.json", {"root": obj("Groom", comps=anim(), children=[body("Groom", False)])})
write("templates/Kit/Bystander.json", {"root": obj("Bystander", comps=anim(), children=[body("Guy", False)])})

write("templates/Kit/RampSegment.json", {"root": obj("RampSegment", children=[
    obj("Base", comps=[R("RampBase", "Ramp", False)]),
    obj("InnerStrip", comps=[R("RampStrip", "RampStrip", False)]),
    obj("SideLaneL", [-0.9, 0, 0], comps=[R("RampLane", "RampLane", False)]),
    obj("SideLaneR", [0.9, 0, 0], comps=[R("RampLane", "RampLane", False)]),
    obj("EdgeL", [-1.82, 0, 0], comps=[R("RampEdge", "RampEdge", False)]),
    obj("EdgeR", [1.82, 0, 0], comps=[R("RampEdge", "RampEdge", False)]),
    obj("Pillar", [0, 0, 5], comps=[R("RampPillar", "Pillar", False)])])})
write("templates/Kit/Finish.json", {"root": obj("Finish", children=[
    obj("Arch", comps=[R("FinishArch", "Finish", False)]), obj("Flowers", comps=[R("FinishFlowers", "Finish", False)]),
    obj("Carpet", comps=[R("FinishCarpet", "Finish", False)])])})
for name, m, material in [("PickupDress", "PickupDress", "DressGood1"), ("PickupShoe", "PickupShoe", "ShoeGood"),
                          ("PickupHair", "PickupHair", "HairGood1"), ("PickupBouquet", "PickupBouquet", "BouquetGood"),
                          ("PickupFood", "PickupFood", "Prop"), ("PickupSlim", "PickupSlim", "Prop"), ("Diamond", "Diamond", "Diamond"),
                          ("Key", "Key", "Key"), ("Magnet", "Magnet", "Prop")]:
    write(f"templates/Kit/{name}.json", {"root": obj(name, comps=[R(m, material)])})

# A fixed gameplay-sized scene for the visual check and the render benchmark: the ramp, 60 pickups,
# the runner, four bystanders, a HUD.
kinds = ["Kit/PickupDress", "Kit/PickupShoe", "Kit/PickupHair", "Kit/PickupBouquet", "Kit/PickupFood", "Kit/PickupSlim", "Kit/Diamond"]
pickups = []
for i in range(30):
    z = 7 + i * 2.4
    for side, x in (("L", -0.9), ("R", 0.9)):
        k = kinds[(i * 2 + (side == "R")) % len(kinds)]
        pickups.append({"name": f"Pickup{i}{side}", "template": k, "position": [x, 0, z]})
hud = {"name": "HUD", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [
    {"name": "LevelBar", "components": [{"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                                          "anchoredPosition": [0, -120], "sizeDelta": [600, 56]},
                                         {"type": "Image", "sprite": "bar", "color": "#FFFFFFCC"}], "children": [
        {"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.35, 1], "sizeDelta": [-16, -16]},
                                         {"type": "Image", "sprite": "bar", "color": "#FF6F9A"}]}]},
    {"name": "Coins", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                       "anchoredPosition": [-40, -40], "sizeDelta": [260, 90]},
                                      {"type": "Image", "sprite": "rounded", "color": "#FFFFFFD9"}], "children": [
        {"name": "Icon", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "anchoredPosition": [50, 0],
                                          "sizeDelta": [64, 64]}, {"type": "Image", "sprite": "diamond", "color": "#7FD8FF"}]},
        {"name": "Count", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-100, 0],
                                           "anchoredPosition": [40, 0]}, {"type": "Text", "text": "125", "fontSize": 52, "bold": True,
                                                                           "color": "#FF4F86"}]}]},
    {"name": "Hint", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [0, 260],
                                      "sizeDelta": [900, 120]}, {"type": "Text", "text": "SWIPE TO DRESS UP", "fontSize": 64, "bold": True,
                                                                   "outline": True, "color": "#FFFFFF"}]}]}
scene = [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 4.2, -4.6], "rotation": [24, 0, 0],
     "components": [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 120, "backgroundColor": "#FFE3EE"}]},
    {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "intensity": 1.0}]},
    {"name": "Look", "components": [{"type": "RenderSettings"}]},
    *[{"name": f"Ramp{i}", "template": "Kit/RampSegment", "position": [0, 0, i * 10 - 10]} for i in range(9)],
    {"name": "Finish", "template": "Kit/Finish", "position": [0, 0, 78]},
    *pickups,
    {"name": "Player", "template": "Kit/Runner", "position": [0, 0, 0], "tag": "Player"},
    *[{"name": f"Guy{i}", "template": "Kit/Bystander", "position": [x, 0, z], "rotation": [0, r, 0]}
      for i, (x, z, r) in enumerate([(-1.0, 16, 90), (1.1, 28, -90), (-0.6, 40, 90), (0.8, 52, -90)])],
    hud,
]
write("templates/Kit/Showcase.json", {"root": {"name": "Showcase", "children": scene}})
# The staircase finale and the squad keep their own part of the kit.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kit_finale import write_finale_kit  # noqa: E402
write_finale_kit(mesh, mat, P, R, obj, write)

print("kit written to", os.path.normpath(ROOT))
