#!/usr/bin/env python3
"""Writes the art kit: procedural mesh recipes, materials, the runner's animator controller and
the Kit/* object templates (content/meshes, content/materials, content/animators,
content/templates/Kit). Everything is made of our own shape generators; rerun after edits."""
import json, os, sys

ROOT = os.environ.get("AISLE_CONTENT_ROOT") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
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
mesh("RunnerHips", P("roundedBox", size=[0.3, 0.18, 0.2], radius=0.07, segments=2, position=[0, 0.0, 0], color=SKIN, morph=0.09))
mesh("RunnerTorso",
     P("lathe", profile=[[0.12, 0.0], [0.11, 0.12], [0.14, 0.28], [0.16, 0.36], [0.1, 0.42], [0.0, 0.43]], segments=16,
       scale=[1.0, 1.0, 0.72], color=SKIN, morph=0.11),
     P("cylinder", radius=0.045, height=0.1, position=[0, 0.46, 0], color=SKIN))
mesh("RunnerHead",
     P("sphere", radius=0.14, segments=20, rings=14, position=[0, 0.2, 0], scale=[1, 1.08, 1], color=SKIN),
     P("sphere", radius=0.02, segments=8, rings=6, position=[-0.05, 0.22, 0.125], color=EYE),
     P("sphere", radius=0.02, segments=8, rings=6, position=[0.05, 0.22, 0.125], color=EYE),
     P("sphere", radius=0.028, segments=8, rings=6, position=[-0.085, 0.16, 0.105], scale=[1, 0.6, 0.5], color=BLUSH),
     P("sphere", radius=0.028, segments=8, rings=6, position=[0.085, 0.16, 0.105], scale=[1, 0.6, 0.5], color=BLUSH),
     P("sphere", radius=0.025, segments=10, rings=6, position=[0, 0.12, 0.13], scale=[1.2, 0.55, 0.6], color=LIPS))
mesh("RunnerUpperArm", P("capsule", radius=0.045, height=0.3, segments=12, position=[0, -0.13, 0], color=SKIN, morph=0.04))
mesh("RunnerLowerArm", P("capsule", radius=0.038, height=0.27, segments=12, position=[0, -0.12, 0], color=SKIN, morph=0.025),
     P("sphere", radius=0.045, segments=10, rings=8, position=[0, -0.28, 0.01], scale=[0.8, 1.1, 0.6], color=SKIN))
mesh("RunnerUpperLeg", P("capsule", radius=0.068, height=0.46, segments=12, position=[0, -0.2, 0], color=SKIN, morph=0.07))
mesh("RunnerLowerLeg", P("capsule", radius=0.05, height=0.44, segments=12, position=[0, -0.2, 0], color=SKIN, morph=0.04))

# dresses, hair, shoes and bouquets: see the wardrobe below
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
mat("Crown", "#FFFFFF", smooth=0.9)
mat("Diamond", "#2EA8FF", smooth=0.95)
mat("Key", "#FFD45C", smooth=0.85)
mat("Prop", "#FFFFFF", smooth=0.35)
mat("Glass", "#BFE8FF80", smooth=0.95, transparent=True)
mat("Finish", "#FFFFFF", smooth=0.4)
mat("ChromaScreen", "#FFFFFF", unlit=True)

# ---------------------------------------------------------------- the wardrobe
# Every item she can wear: its model (worn on the runner and shown on its pickup), its clean
# paints and a soiled one. The outfit model's lists (UpdateDress) and the pickup templates
# (Kit/Pickups/*) are both made from these tables, in this order: the list index of an item is
# its pickup's `index` (shoes count from 1). Paints are procedural textures on white materials;
# a pickup lends its texture to the worn model, so a soiled pickup soils her dress.
DRESS_MORPH = 0.13  # a little more than the torso's, so the dress always covers her when fat
DRESSES = [
    # name, lathe profile (radius, height from the waist), extra parts, clean paints, soiled paints
    ("Gown", [[0.135, 0.34], [0.15, 0.2], [0.125, 0.08], [0.14, 0.0], [0.26, -0.2], [0.4, -0.5], [0.5, -0.8], [0.0, -0.82]],
     [P("torus", radius=0.14, tube=0.025, segments=20, tubeSegments=6, rotation=[90, 0, 0], position=[0, 0.02, 0],
        scale=[1, 0.85, 1], color="#FFB6CF", morph=0.11)],
     ["lace:#FFFFFF:#FFD6E6:6", "lace:#FFF8E8:#F2D39A:6"], ["stains:#B9A77C:#6B5A34:3"]),
    ("Ruffle", [[0.13, 0.3], [0.15, 0.18], [0.125, 0.06], [0.14, 0.0], [0.32, -0.25], [0.36, -0.45], [0.46, -0.55], [0.5, -0.8],
                [0.0, -0.81]],
     [P("sphere", radius=0.05, segments=10, rings=6, position=[0.0, 0.06, -0.13], scale=[1.6, 1, 0.6], color="#FF8FB5")],
     ["dots:#FF9EC0:#FFFFFF:8", "dots:#8FE3C8:#FFFFFF:8"], ["plaid:#8E8A6E:#5E5A44:4"]),
    ("Mermaid", [[0.135, 0.34], [0.15, 0.2], [0.125, 0.08], [0.14, 0.0], [0.18, -0.2], [0.17, -0.45], [0.21, -0.6], [0.44, -0.8],
                 [0.0, -0.81]],
     [P("sphere", radius=0.035, segments=8, rings=6, position=[0.09, 0.28, 0.1], color="#FFFFFF")],
     ["flowers:#CDB8FF:#FFFFFF:6", "glitter:#FFFFFF:#C9B3FF"], ["stains:#9DAF7A:#55663A:4"]),
    ("Princess", [[0.135, 0.34], [0.15, 0.2], [0.125, 0.06], [0.15, 0.0], [0.34, -0.12], [0.36, -0.3], [0.47, -0.38], [0.5, -0.58],
                  [0.58, -0.66], [0.6, -0.8], [0.0, -0.81]],
     [P("torus", radius=0.145, tube=0.03, segments=20, tubeSegments=6, rotation=[90, 0, 0], position=[0, 0.0, 0], scale=[1, 0.85, 1],
        color="#7EC8FF", morph=0.11)],
     ["hearts:#FFC2D8:#FFFFFF:6", "gradient:#FFFFFF:#9ED8FF"], ["noise:#9A8F70:#5F5640:5"]),
    ("Cocktail", [[0.135, 0.34], [0.15, 0.2], [0.125, 0.06], [0.14, 0.0], [0.3, -0.18], [0.37, -0.44], [0.0, -0.45]],
     [P("sphere", radius=0.06, segments=10, rings=6, position=[0.0, 0.02, 0.14], scale=[1.8, 0.9, 0.6], color="#FF4F86")],
     ["stripes:#FF6F9A:#FF8FB1:8", "tiles:#FFD27A:#FFF2CC:6"], ["stains:#A08C66:#5C4A2E:3"]),
]
HAIRS = [
    # name, parts (placed at the head's centre), clean paints, soiled paint
    ("Long", [P("sphere", radius=0.155, segments=18, rings=12, position=[0, 0.015, -0.02], scale=[1.02, 1.04, 1.0]),
              P("capsule", radius=0.1, height=0.42, segments=12, position=[0, -0.14, -0.09], scale=[1.3, 1, 0.6]),
              P("sphere", radius=0.06, segments=10, rings=8, position=[-0.09, 0.09, 0.1], scale=[1.2, 0.6, 0.6])],
     ["stripes:#F0CB7E:#DDAF62:10", "stripes:#F2A97E:#DE8A62:10"], "noise:#8A8272:#4F493D:5"),
    ("Bun", [P("sphere", radius=0.153, segments=18, rings=12, position=[0, 0.02, -0.025]),
             P("sphere", radius=0.085, segments=14, rings=10, position=[0, 0.17, -0.07]),
             P("torus", radius=0.07, tube=0.018, segments=16, tubeSegments=6, position=[0, 0.17, -0.07], rotation=[60, 0, 0],
               color="#FFD6E4")],
     ["stripes:#7A4632:#643828:12", "stripes:#3A2A2A:#2A1E1E:12"], "noise:#7D7566:#4A443A:5"),
    ("Curls", [P("sphere", radius=0.152, segments=16, rings=10, position=[0, 0.02, -0.02])] +
              [P("sphere", radius=0.065, segments=10, rings=6, position=[round(x, 3), round(y, 3), round(z, 3)])
               for x, y, z in [(-0.14, -0.05, -0.02), (0.14, -0.05, -0.02), (-0.12, -0.16, -0.06), (0.12, -0.16, -0.06),
                               (0.0, -0.12, -0.14), (-0.07, 0.14, 0.06), (0.07, 0.14, 0.06)]],
     ["dots:#D9703F:#B8552C:10", "dots:#F4E3B0:#E0C98A:10"], "noise:#857A62:#4A4232:5"),
    ("Bob", [P("sphere", radius=0.158, segments=18, rings=12, position=[0, 0.02, -0.015], scale=[1.08, 1.0, 1.02]),
             P("cylinder", radiusBottom=0.175, radiusTop=0.16, height=0.14, segments=18, position=[0, -0.07, -0.02]),
             P("box", size=[0.2, 0.05, 0.03], position=[0, 0.1, 0.135], rotation=[-20, 0, 0])],
     ["stripes:#FF9EC4:#F58AB5:10", "stripes:#F6F0E0:#E3D9BF:10"], "noise:#8C8478:#56504A:5"),
]
SHOES = [
    # name, one foot's parts, clean paints, soiled paint
    ("Heels", [P("roundedBox", size=[0.085, 0.05, 0.17], radius=0.024, segments=2, position=[0, 0.0, 0.04]),
               P("cylinder", radiusBottom=0.012, radiusTop=0.02, height=0.07, segments=8, position=[0, -0.03, -0.03]),
               P("sphere", radius=0.018, segments=8, rings=6, position=[0, 0.03, 0.1], color="#FFE08A")],
     ["glitter:#FFFFFF:#FFD45C", "glitter:#FFFFFF:#C8D4E0"], "noise:#6E5A45:#4A3B2E:4"),
    ("Flats", [P("roundedBox", size=[0.09, 0.045, 0.19], radius=0.022, segments=2, position=[0, -0.01, 0.045]),
               P("torus", radius=0.025, tube=0.01, segments=10, tubeSegments=4, position=[0, 0.02, 0.1], color="#FFFFFF")],
     ["solid:#FF7EB0", "solid:#FFB8D2"], "stains:#7A6A50:#4A3B2E:3"),
    ("Boots", [P("roundedBox", size=[0.1, 0.06, 0.2], radius=0.028, segments=2, position=[0, -0.01, 0.04]),
               P("cylinder", radius=0.055, height=0.14, segments=12, position=[0, 0.07, -0.01]),
               P("torus", radius=0.056, tube=0.012, segments=12, tubeSegments=4, position=[0, 0.14, -0.01], rotation=[90, 0, 0],
                 color="#FFFFFF")],
     ["solid:#FFFFFF", "stripes:#7EC8FF:#FFFFFF:4"], "noise:#6E5A45:#4A3B2E:4"),
]
BOUQUETS = [
    # name, parts (held in the right hand); bouquets keep their flowers' own colours
    ("Roses", [P("cone", radius=0.05, height=0.2, position=[0, -0.02, 0], rotation=[180, 0, 0], color="#7DBA6A"),
               P("sphere", radius=0.055, segments=10, rings=8, position=[0, 0.1, 0], color="#FF6F9A"),
               P("sphere", radius=0.045, segments=10, rings=8, position=[0.06, 0.08, 0.03], color=WHITE),
               P("sphere", radius=0.045, segments=10, rings=8, position=[-0.06, 0.08, 0.02], color="#FFD1E0"),
               P("sphere", radius=0.04, segments=10, rings=8, position=[0.0, 0.08, 0.07], color="#FF8FB5")]),
    ("Lilies", [P("cone", radius=0.045, height=0.2, position=[0, -0.02, 0], rotation=[180, 0, 0], color="#6FAE5E"),
                P("cone", radius=0.045, height=0.08, position=[0, 0.1, 0], color=WHITE),
                P("cone", radius=0.04, height=0.07, position=[0.06, 0.08, 0.02], rotation=[0, 0, -25], color="#E8F4FF"),
                P("cone", radius=0.04, height=0.07, position=[-0.06, 0.08, 0.02], rotation=[0, 0, 25], color=WHITE),
                P("sphere", radius=0.02, segments=8, rings=6, position=[0, 0.1, 0.03], color="#FFD45C")]),
    ("Sunflowers", [P("cone", radius=0.05, height=0.2, position=[0, -0.02, 0], rotation=[180, 0, 0], color="#7DBA6A"),
                    P("cylinder", radius=0.06, height=0.02, segments=12, position=[0, 0.1, 0.01], rotation=[70, 0, 0], color="#FFC93C"),
                    P("cylinder", radius=0.03, height=0.03, segments=10, position=[0, 0.105, 0.02], rotation=[70, 0, 0], color="#7A4A2E"),
                    P("sphere", radius=0.035, segments=8, rings=6, position=[0.06, 0.06, 0.0], color="#FFE08A"),
                    P("sphere", radius=0.035, segments=8, rings=6, position=[-0.06, 0.06, 0.0], color="#FFE08A")]),
]
# Food and slimming items, placed by the pair generators.
FOODS = [
    ("Cake", [P("cylinder", radiusBottom=0.28, radiusTop=0.3, height=0.12, segments=20, position=[0, 0.3, 0], color="#E8A860"),
              P("cylinder", radius=0.31, height=0.06, segments=20, position=[0, 0.39, 0], color="#7A4A2E"),
              P("sphere", radius=0.3, segments=20, rings=10, position=[0, 0.46, 0], scale=[1, 0.55, 1], color="#FFF1F5"),
              P("sphere", radius=0.05, segments=8, rings=6, position=[0, 0.62, 0], color="#E53950")]),
    ("Burger", [P("sphere", radius=0.28, segments=18, rings=10, position=[0, 0.42, 0], scale=[1, 0.5, 1], color="#E8A860"),
                P("cylinder", radius=0.3, height=0.07, segments=18, position=[0, 0.32, 0], color="#6B3A22"),
                P("cylinder", radius=0.31, height=0.025, segments=18, position=[0, 0.36, 0], color="#8BC34A"),
                P("cylinder", radius=0.27, height=0.05, segments=18, position=[0, 0.27, 0], color="#E8A860")]),
    ("Donut", [P("torus", radius=0.2, tube=0.1, segments=20, tubeSegments=10, position=[0, 0.45, 0], color="#F2B66D"),
               P("torus", radius=0.2, tube=0.08, segments=20, tubeSegments=8, position=[0, 0.48, 0], scale=[1, 0.6, 1], color="#FF7EB0")]),
]
FITS = [
    ("Dumbbell", [P("cylinder", radius=0.035, height=0.6, segments=10, position=[0, 0.45, 0], rotation=[0, 0, 90], color="#B8C4D0"),
                  P("cylinder", radius=0.14, height=0.1, segments=16, position=[0.25, 0.45, 0], rotation=[0, 0, 90], mirrorX=True,
                    color="#58C7A8")]),
    ("Apple", [P("sphere", radius=0.22, segments=18, rings=12, position=[0, 0.42, 0], scale=[1, 0.95, 1], color="#6CCB4E"),
               P("cylinder", radius=0.02, height=0.1, segments=6, position=[0, 0.66, 0], color="#7A4A2E"),
               P("sphere", radius=0.06, segments=8, rings=6, position=[0.06, 0.68, 0], scale=[1.4, 0.4, 0.8], color="#3FA34D")]),
    ("Water", [P("cylinder", radius=0.12, height=0.42, segments=16, position=[0, 0.41, 0], color="#9EDCFF"),
               P("cylinder", radiusBottom=0.12, radiusTop=0.05, height=0.08, segments=16, position=[0, 0.66, 0], color="#9EDCFF"),
               P("cylinder", radius=0.05, height=0.05, segments=12, position=[0, 0.72, 0], color="#3DA5F5"),
               P("cylinder", radius=0.125, height=0.12, segments=16, position=[0, 0.38, 0], color="#FFFFFF")]),
]

for name, profile, extra, clean, soiled in DRESSES:
    mesh(f"Dress{name}", P("lathe", profile=profile, segments=24, scale=[1, 1, 0.85], morph=DRESS_MORPH), *extra)
    for k, tex in enumerate(clean): mat(f"Dress{name}{k + 1}", tex=tex, smooth=0.45)
    for k, tex in enumerate(soiled): mat(f"Dress{name}Soiled{k + 1}", tex=tex, smooth=0.05)
for name, parts, clean, soiled in HAIRS:
    mesh(f"Hair{name}", *parts)
    for k, tex in enumerate(clean): mat(f"Hair{name}{k + 1}", tex=tex, smooth=0.55)
    mat(f"Hair{name}Soiled", tex=soiled, smooth=0.0)
for name, parts, clean, soiled in SHOES:
    mesh(f"Shoe{name}", *parts)
    for k, tex in enumerate(clean): mat(f"Shoe{name}{k + 1}", tex=tex, smooth=0.75)
    mat(f"Shoe{name}Soiled", tex=soiled, smooth=0.05)
for name, parts in BOUQUETS:
    mesh(f"Bouquet{name}", *parts)
mat("Bouquet", "#FFFFFF", smooth=0.3)
mat("BouquetWilted", "#B8A47E", smooth=0.0)
for name, parts in FOODS + FITS:
    mesh(f"Pickup{name}", *parts)
mat("Mannequin", "#F4EEF2", smooth=0.5)
mat("DressPlain", tex="solid:#EDE6EA", smooth=0.15)
mat("VideoBadge", "#FFC94A", smooth=0.4)
mesh("Mannequin", P("sphere", radius=0.14, segments=16, rings=12, position=[0, 0.2, 0], scale=[1, 1.08, 1]),
     P("cylinder", radius=0.05, height=0.16, position=[0, 0.02, 0]),
     P("cylinder", radiusBottom=0.16, radiusTop=0.06, height=0.12, segments=16, position=[0, -0.1, 0]))
mesh("VideoBadge", P("roundedBox", size=[0.56, 0.38, 0.06], radius=0.08, segments=2),
     # A three-sided prism lying along z: its end is a play triangle pointing right.
     P("cylinder", radius=0.12, height=0.05, segments=3, position=[0.02, 0, 0.04], rotation=[90, 0, 0], color="#FFFFFF"))


def wardrobe_refs():
    """The runner's UpdateDress lists, as paths from the runner's root."""
    arm = "Model/Hips/Spine/UpperArmR/LowerArmR/BouquetSlot"
    head = "Model/Hips/Spine/Head"
    m = lambda n: f"materials/{n}"
    dresses = [{"Object": f"./Model/Hips/DressSlot/Dress{k + 1}", "cleanMat": [m(f"Dress{n}{i + 1}") for i in range(len(c))],
                "badMat": [m(f"Dress{n}Soiled{i + 1}") for i in range(len(b))]} for k, (n, _, _, c, b) in enumerate(DRESSES)]
    hairs = [{"Object": f"./{head}/HairSlot/Hair{k + 1}", "cleanMat": [m(f"Hair{n}{i + 1}") for i in range(len(c))],
              "badMat": [m(f"Hair{n}Soiled")]} for k, (n, _, c, _) in enumerate(HAIRS)]
    shoes = [{"Object": [f"./Model/Hips/UpperLegL/LowerLegL/ShoesSlot/Shoes{k + 1}", f"./Model/Hips/UpperLegR/LowerLegR/ShoesSlot.R/Shoes{k + 1}"],
              "cleanMat": [m(f"Shoe{n}{i + 1}") for i in range(len(c))], "badMat": m(f"Shoe{n}Soiled")} for k, (n, _, c, _) in enumerate(SHOES)]
    bouquets = [{"Object": f"./{arm}/Bouquet{k + 1}", "cleanMat": [m("Bouquet")], "badMat": [m("BouquetWilted")]}
                for k in range(len(BOUQUETS))]
    crowns = [f"./{head}/CrownSlot/Crown{i}" for i in range(1, 5)]
    fat = [f"./Model/Hips", "./Model/Hips/Spine", "./Model/Hips/Spine/UpperArmL", "./Model/Hips/Spine/UpperArmL/LowerArmL",
           "./Model/Hips/Spine/UpperArmR", "./Model/Hips/Spine/UpperArmR/LowerArmR", "./Model/Hips/UpperLegL",
           "./Model/Hips/UpperLegL/LowerLegL", "./Model/Hips/UpperLegR", "./Model/Hips/UpperLegR/LowerLegR"]
    fat += [f"./Model/Hips/DressSlot/Dress{k + 1}" for k in range(len(DRESSES))]
    # Eases in and settles with a little bounce past the new shape.
    curve = [{"t": 0, "v": 0, "in": 0, "out": 0}, {"t": 0.7, "v": 1.08, "in": 0.6, "out": 0.6}, {"t": 1, "v": 1, "in": 0, "out": 0}]
    return {"type": "UpdateDress", "Dress": dresses, "Hairs": hairs, "Bouquet": bouquets, "shoes": shoes, "Crown": crowns,
            "BlendShapedObjs": fat, "FatCurve": curve}


# ---------------------------------------------------------------- the runner's animator
states = [("Idle", "idle", 2.0, True), ("HappyIdle", "happyidle", 1.2, True), ("Walk", "walk", 1.0, True),
          ("Falling", "falling", 1.8, False), ("Hitting", "hit", 1.0, False), ("FallIntoPool", "fallintopool", 2.0, False),
          ("GlassHit", "glasshit", 1.5, False), ("JumpOnWall", "jump", 2.0, False), ("Kissing", "kiss", 2.0, True),
          ("Rejected", "rejected", 2.0, True), ("Fight", "fight", 1.0, True), ("Die", "die", 2.0, False),
          ("Stairs", "climb", 0.8, True), ("Dance", "dance", 2.0, True), ("Hold Hands", "holdhands", 1.0, True),
          ("Pick&Walk", "carried", 1.0, True), ("CareWalk", "carewalk", 1.6, True)]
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
    def shoe_slot(name):
        # Worn a size up, so the tips show under the hem from behind.
        return [obj(name, [0, -0.41, 0.0], scale=[1.3, 1.3, 1.3], children=[obj(f"Shoes{k + 1}", comps=[R(f"Shoe{n}", f"Shoe{n}1")], active=False)
                                                    for k, (n, *_) in enumerate(SHOES)])] if female else []
    shoeL, shoeR = shoe_slot("ShoesSlot"), shoe_slot("ShoesSlot.R")
    # The authored look: the first dress, hair style and bouquet, no shoes, no crown.
    # The bouquet is carried large, so it shows beside her as she runs away from the camera.
    hand = [obj("BouquetSlot", [0, -0.3, 0.05], scale=[1.7, 1.7, 1.7], children=[obj(f"Bouquet{k + 1}", comps=[R(f"Bouquet{n}", "Bouquet")], active=k == 0)
                                                         for k, (n, _) in enumerate(BOUQUETS)])] if female else []
    head_children = [obj("HairSlot", [0, 0.2, 0], children=[obj(f"Hair{k + 1}", comps=[R(f"Hair{n}", f"Hair{n}1")], active=k == 0)
                                                            for k, (n, *_) in enumerate(HAIRS)]),
        # Crowns are worn a size up, so the one her score earns reads from the run camera.
        obj("CrownSlot", [0, 0.36, -0.01], scale=[1.5, 1.5, 1.5], children=[obj(f"Crown{i}", comps=[R(f"Crown{i}", "Crown")], active=False) for i in range(1, 5)])] if female else []
    # She starts in a plain slip of the first dress, so the first dress she picks shows.
    dress = [obj("DressSlot", [0, 0.03, 0], children=[obj(f"Dress{k + 1}", comps=[R(f"Dress{n}", "DressPlain" if k == 0 else f"Dress{n}1",
                                                                                  blendShapeWeight=50)],
                                                          active=k == 0) for k, (n, *_) in enumerate(DRESSES)])] if female else []
    sx = 0.19 if female else 0.22
    return obj("Model", children=[obj("Hips", [0, 0.86 if female else 0.9, 0], comps=[M("Hips")], children=dress + [
        obj("Spine", [0, 0.05, 0], comps=[M("Torso")], children=[
            obj("Head", [0, 0.44 if female else 0.47, 0], comps=[M("Head") if not female else R(f"{prefix}Head", "Body")], children=head_children),
            obj("UpperArmL", [-sx, 0.37, 0], comps=[M("UpperArm")], children=[obj("LowerArmL", [0, -0.27, 0], comps=[M("LowerArm")])]),
            obj("UpperArmR", [sx, 0.37, 0], comps=[M("UpperArm")], children=[obj("LowerArmR", [0, -0.27, 0], comps=[M("LowerArm")], children=hand)])]),
        obj("UpperLegL", [-0.085, -0.03, 0], comps=[M("UpperLeg")], children=[obj("LowerLegL", [0, -0.42, 0], comps=[M("LowerLeg")], children=shoeL)]),
        obj("UpperLegR", [0.085, -0.03, 0], comps=[M("UpperLeg")], children=[obj("LowerLegR", [0, -0.42, 0], comps=[M("LowerLeg")], children=shoeR)])])])


anim = lambda: [{"type": "Animator", "controller": "Runner"}, {"type": "PoseAnimator", "poses": "poses/Character", "styleParameter": "Confidence"}]
write("templates/Kit/Runner.json", {"root": obj("Runner", comps=anim(), children=[body("Runner", True)])})
# The runner as the game uses her: the kit's body with the outfit model and its lists.
write("templates/Wardrobe/Runner.json", {"root": {"name": "Runner", "template": "Kit/Runner", "components": [wardrobe_refs()]}})
# The dress shop's dummy bride: the same body and lists, dressed by the shop's outfit model.
write("templates/Wardrobe/ShopDummy.json", {"root": {"name": "ShopDummy", "template": "Kit/Runner",
                                                     "components": [dict(wardrobe_refs(), type="UpdateDressShop")]}})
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
for name, m, material in [("Diamond", "Diamond", "Diamond"), ("Key", "Key", "Key"), ("Magnet", "Magnet", "Prop")]:
    write(f"templates/Kit/{name}.json", {"root": obj(name, comps=[R(m, material)])})

# ---------------------------------------------------------------- obstacles, onlookers and the monster
def obstacle_kit():
    """Glass panes and their pieces, the walking bystander, the nine onlookers and the monster."""
    import math
    # Glass: the whole pane, a frame that stays when it breaks, and one shard mesh for every piece
    # (shards differ only in their placement, so a broken pane is one instanced draw).
    mesh("GlassFloor", P("box", size=[3.0, 0.06, 8.0], position=[0, -0.03, 0]),
         *[P("box", size=[0.05, 0.062, 1.2], position=[x, -0.028, z], rotation=[0, 35, 0], color="#FFFFFF")
           for x, z in [(-0.9, -2.6), (0.7, -0.4), (-0.3, 2.2), (1.0, 3.1)]])
    mesh("GlassFloorFrame", P("roundedBox", size=[0.14, 0.16, 8.2], radius=0.05, segments=2, position=[1.57, -0.05, 0], mirrorX=True),
         P("box", size=[3.28, 0.1, 0.14], position=[0, -0.06, 4.03]), P("box", size=[3.28, 0.1, 0.14], position=[0, -0.06, -4.03]))
    mesh("GlassWall", P("box", size=[3.4, 1.9, 0.08], position=[0, 0.95, 0]),
         *[P("box", size=[0.06, 0.5, 0.082], position=[x, y, 0], rotation=[0, 0, 35], color="#FFFFFF")
           for x, y in [(-1.1, 1.45), (-0.9, 1.2), (0.8, 0.6), (1.2, 1.5)]])
    mesh("GlassWallFrame", P("cylinder", radius=0.07, height=2.1, segments=10, position=[1.76, 1.05, 0], mirrorX=True),
         P("sphere", radius=0.1, segments=10, rings=8, position=[1.76, 2.14, 0], mirrorX=True, color="#FFC2D6"))
    mesh("GlassShard", P("box", size=[1, 1, 1]))
    mat("GlassPane", "#BFEAFF70", smooth=0.95, transparent=True)
    mat("GlassShard", "#9FDBFF8C", smooth=0.95, transparent=True)
    mat("GlassFrame", "#E8EEF5", smooth=0.7)

    def pieces(name, cols, rows, size, wall):
        kids = []
        cw, ch = size[0] / cols, (size[1] if wall else size[2]) / rows
        for r in range(rows):
            for c in range(cols):
                k = r * cols + c
                jitter = ((k * 37) % 11 - 5) * 1.6   # a fixed crooked look per piece, in degrees
                x = -size[0] / 2 + cw * (c + 0.5)
                v = (ch * (r + 0.5)) if wall else (-size[2] / 2 + ch * (r + 0.5))
                pos = [round(x, 3), round(v, 3), 0] if wall else [round(x, 3), -0.03, round(v, 3)]
                shard = [round(cw * 0.96, 3), round(ch * 0.96, 3), 0.08] if wall else [round(cw * 0.96, 3), 0.06, round(ch * 0.96, 3)]
                rot = [0, 0, jitter] if wall else [0, jitter, 0]
                collider = {"type": "BoxCollider", "isTrigger": True, "size": shard}
                kids.append(obj(f"Piece{k + 1}", pos, comps=[collider, {"type": "Rigidbody", "isKinematic": True}],
                                children=[obj("Shard", rot=rot, scale=shard, comps=[R("GlassShard", "GlassShard", False)])]))
        write(f"templates/Kit/{name}.json", {"root": obj(name, children=kids)})
    pieces("GlassFloorPieces", 3, 4, [3.0, 0.06, 8.0], False)
    pieces("GlassWallPieces", 4, 3, [3.4, 1.9, 0.08], True)
    # The shards that fly up and fall when a pane breaks (played by the pane; particles are one
    # instanced draw). `up`: a floor's shards come from all over the pane.
    def shards(y, up):
        return obj("Shards", [0, y, 0], comps=[{
            "type": "ParticleSystem", "duration": 1.0, "loop": False, "playOnAwake": False, "startLifetime": 1.1,
            "startSpeed": 4.0, "startSize": 0.2, "startColor": "#CFF0FF", "sprite": "shard", "rateOverTime": 0.0,
            "bursts": [{"time": 0.0, "count": 40}], "shape": "Box", "shapeBoxSize": [3.2, 1.6, 0.2] if not up else [3.0, 0.1, 8.0],
            "gravityModifier": 1.2, "startRotationRange": 180.0, "spinSpeed": 360.0, "maxParticles": 40,
            "sizeOverLifetimeEnd": 0.6, "simulationSpace": "World"}])
    write("templates/Kit/GlassFloor.json", {"root": obj("GlassFloor", comps=[R("GlassFloor", "GlassPane", False)], children=[
        obj("Frame", comps=[R("GlassFloorFrame", "GlassFrame", False)]), shards(0.05, True)])})
    write("templates/Kit/GlassWall.json", {"root": obj("GlassWall", comps=[R("GlassWall", "GlassPane", False)], children=[
        obj("Frame", comps=[R("GlassWallFrame", "GlassFrame")]), shards(1.0, False)])})

    # The jump wall: a low red-brick wall with a stone coping, solid where the glass is clear, so
    # it reads as one to hop (slim) and not one to break (heavy). Bricks staggered row by row in
    # two tones over a mortar core; one mesh, one draw.
    bricks = [P("box", size=[3.56, 0.84, 0.22], position=[0, 0.42, 0], color="#D9CBBE")]
    width, courses, bh, bw = 3.6, 4, 0.2, 0.44
    for row in range(courses):
        y = 0.02 + bh / 2 + row * (bh + 0.02)
        x = -width / 2 + (0 if row % 2 == 0 else -bw / 2)
        k = 0
        while x < width / 2 - 0.01:
            a, b = max(x, -width / 2), min(x + bw, width / 2)
            if b - a > 0.08:
                tone = ["#B5483A", "#C65A43", "#A23F34"][(row * 3 + k) % 3]
                bricks.append(P("box", size=[b - a - 0.025, bh, 0.26], position=[(a + b) / 2, y, 0], color=tone))
            x += bw
            k += 1
    bricks.append(P("roundedBox", size=[3.7, 0.1, 0.34], radius=0.03, segments=1, position=[0, 0.93, 0], color="#E9E1D6"))
    mesh("JumpWall", *bricks)
    mat("Brick", "#FFFFFF", smooth=0.08)
    write("templates/Kit/JumpWall.json", {"root": obj("JumpWall", comps=[R("JumpWall", "Brick")])})

    # The hurdle: a red-and-white striped rail on two posts, loud against every floor, so it
    # reads from far off as something to go round. One mesh, one draw.
    rail = [P("cylinder", radius=0.05, height=0.62, segments=8, position=[0.56, 0.31, 0], mirrorX=True, color="#3A2E39"),
            P("sphere", radius=0.07, segments=8, rings=6, position=[0.56, 0.64, 0], mirrorX=True, color="#FFD54F")]
    for k in range(6):
        x = -0.5 + k * (1.0 / 6) + 1.0 / 12
        for y in (0.5, 0.25):
            rail.append(P("box", size=[1.0 / 6 - 0.005, 0.13, 0.08], position=[round(x, 3), y, 0],
                          color="#E53950" if (k + (y < 0.4)) % 2 == 0 else "#FFFFFF"))
    mesh("Hurdle", *rail)
    write("templates/Kit/Hurdle.json", {"root": obj("Hurdle", comps=[R("Hurdle", "Prop")])})

    # The shortcut's sign: a billboard on two posts over the left lane, its left half an arrow
    # off the ramp, its right half the usual red play badge of a video offer, so a player sees
    # from afar that the ride costs a video and chooses it. One mesh, one draw.
    mesh("ShortcutSign",
         P("cylinder", radius=0.05, height=1.5, segments=8, position=[0.7, 0.75, 0.02], mirrorX=True, color="#E8EEF5"),
         P("roundedBox", size=[1.9, 1.0, 0.06], radius=0.08, segments=2, position=[0, 1.9, 0.03], color="#FFC94A"),
         P("roundedBox", size=[1.76, 0.86, 0.06], radius=0.06, segments=2, position=[0, 1.9, -0.01], color="#FFFFFF"),
         P("extrude", outline=[[0.34, 0.0], [0.06, 0.2], [0.06, 0.07], [-0.34, 0.07], [-0.34, -0.07], [0.06, -0.07], [0.06, -0.2]],
           depth=0.03, position=[-0.42, 1.9, -0.05], rotation=[0, 180, 0], color="#C2185B"),
         P("roundedBox", size=[0.78, 0.56, 0.04], radius=0.14, segments=2, position=[0.42, 1.9, -0.05], color="#FF1F3D"),
         P("extrude", outline=[[0.1, -0.14], [-0.16, 0.0], [0.1, 0.14]], depth=0.03, position=[0.42, 1.9, -0.08], rotation=[0, 180, 0],
           color="#FFFFFF"))
    mat("Sign", "#FFFFFF", smooth=0.4)
    write("templates/Kit/ShortcutSign.json", {"root": obj("ShortcutSign", comps=[R("ShortcutSign", "Sign")])})

    # The bystander who walks into her: a full skeleton on a walker's animator (walking on two
    # layers, knocked aside by "Hit").
    walk_states = [{"name": "Idle", "pose": "idle", "length": 2.0, "loop": True},
                   {"name": "Walking", "pose": "walk", "length": 1.0, "loop": True},
                   {"name": "Hit", "pose": "hit", "length": 1.0, "loop": False}]
    write("animators/Walker.json", {"parameters": [{"name": "Hit", "type": "Trigger"}, {"name": "Confidence", "type": "Float", "default": 0.6}],
          "layers": [{"name": "Base", "weight": 1, "default": "Idle", "states": walk_states, "transitions": [
              {"from": "*", "to": "Hit", "conditions": [{"param": "Hit", "mode": "If"}], "duration": 0.15},
              {"from": "Hit", "to": "Walking", "conditions": [], "exitTime": 1.0, "duration": 0.25}]},
              {"name": "Upper", "weight": 0, "default": "Idle", "states": walk_states[:2], "transitions": []}]})
    mesh("WalkerTorso",
         P("lathe", profile=[[0.16, 0.0], [0.165, 0.2], [0.2, 0.36], [0.1, 0.44], [0.0, 0.45]], segments=16, scale=[1, 1, 0.75], color="#F28C28"),
         P("box", size=[0.3, 0.08, 0.02], position=[0, 0.25, 0.12], color="#FFFFFF"),
         P("cylinder", radius=0.05, height=0.1, position=[0, 0.48, 0], color=SKIN))
    mesh("WalkerHead",
         P("sphere", radius=0.135, segments=18, rings=12, position=[0, 0.2, 0], color="#E8B894"),
         P("sphere", radius=0.14, segments=14, rings=10, position=[0, 0.25, -0.01], scale=[1.0, 0.7, 1.0], color="#2B2B2B"),
         P("cylinder", radius=0.15, height=0.04, segments=16, position=[0, 0.3, 0.04], rotation=[-8, 0, 0], color="#3355AA"),
         P("box", size=[0.2, 0.02, 0.12], position=[0, 0.29, 0.16], color="#3355AA"),
         P("sphere", radius=0.018, segments=8, rings=6, position=[-0.05, 0.2, 0.12], color=EYE),
         P("sphere", radius=0.018, segments=8, rings=6, position=[0.05, 0.2, 0.12], color=EYE))
    walker = body("Guy", False)
    hips = walker["children"][0]
    spine = hips["children"][0]
    spine["components"] = [R("WalkerTorso", "Body")]
    spine["children"][0]["components"] = [R("WalkerHead", "Body")]
    write("templates/Kit/Walker.json", {"root": obj("Walker", comps=[{"type": "Animator", "controller": "Walker"}, {"type": "PoseAnimator", "poses": "poses/Character", "styleParameter": "Confidence"}],
                                                    children=[walker])})

    # Nine onlookers: each in its own colours, build and pose, on a little stand beside the ramp.
    STAND = [P("cylinder", radiusBottom=0.42, radiusTop=0.46, height=0.12, segments=20, position=[0, -0.06, 0], color="#FFFFFF"),
             P("torus", radius=0.44, tube=0.03, segments=24, tubeSegments=6, position=[0, 0.0, 0], color="#FFB3CB"),
             P("cylinder", radius=0.06, height=3.0, segments=8, position=[0, -1.6, 0], color="#F3E6EE")]
    SKINS = ["#F7D5C2", "#E8B894", "#C68E5E", "#8D5A3B"]

    def arm(side, pose):
        """Upper and lower arm as one capsule plus a hand, hanging from the shoulder in a pose."""
        sx = 0.21 * side
        shoulder = (sx, 1.42, 0.0)
        a = {"down": (0.12 * side, -1.0, 0.0), "up": (0.35 * side, 0.94, 0.0), "wave": (0.55 * side, 0.83, 0.0),
             "forward": (0.1 * side, -0.3, 0.95), "clap": (-0.35 * side, -0.25, 0.9), "hip": (0.7 * side, -0.7, 0.0)}[pose]
        n = math.sqrt(a[0] ** 2 + a[1] ** 2 + a[2] ** 2)
        d = (a[0] / n, a[1] / n, a[2] / n)
        L = 0.58
        c = [round(shoulder[i] + d[i] * L / 2, 3) for i in range(3)]
        h = [round(shoulder[i] + d[i] * (L + 0.02), 3) for i in range(3)]
        if abs(d[2]) > 0.5:
            rot = [round(math.degrees(math.atan2(d[2], -d[1])) + 180, 1) % 360 - 180, 0, round(math.degrees(math.atan2(-d[0], 1)), 1)]
            rot = [round(-math.degrees(math.acos(max(-1, min(1, -d[1])))) + 180, 1), 0, 0]
        else:
            rot = [0, 0, round(math.degrees(math.atan2(-d[0], d[1])), 1)]
        return c, rot, h

    def onlooker(i, skin, top, bottom, hair, style, pose_l, pose_r, dress=False, scale=1.0, wide=1.0, extra=()):
        lower = []
        if dress:
            lower.append(P("lathe", profile=[[0.16, 1.02], [0.18, 0.9], [0.3, 0.55], [0.34, 0.42], [0.0, 0.41]], segments=20, color=bottom))
            lower += [P("capsule", radius=0.05, height=0.45, position=[0.08, 0.24, 0], mirrorX=True, color=skin)]
        else:
            lower.append(P("roundedBox", size=[0.32 * wide, 0.2, 0.22], radius=0.07, segments=2, position=[0, 0.92, 0], color=bottom))
            lower += [P("capsule", radius=0.075 * wide, height=0.86, position=[0.09 * wide, 0.45, 0], mirrorX=True, color=bottom)]
        lower += [P("roundedBox", size=[0.1, 0.07, 0.2], radius=0.03, segments=2, position=[0.09, 0.035, 0.04], mirrorX=True, color="#2A2226")]
        upper = [P("lathe", profile=[[0.15 * wide, 0.95], [0.16 * wide, 1.15], [0.19 * wide, 1.33], [0.1, 1.42], [0.0, 1.43]], segments=16,
                   scale=[1, 1, 0.75], color=top),
                 P("cylinder", radius=0.05, height=0.1, position=[0, 1.46, 0], color=skin),
                 P("sphere", radius=0.13, segments=16, rings=12, position=[0, 1.63, 0], color=skin),
                 P("sphere", radius=0.018, segments=8, rings=6, position=[0.045, 1.64, 0.118], mirrorX=True, color=EYE),
                 P("sphere", radius=0.02, segments=8, rings=6, position=[0, 1.57, 0.125], scale=[1.4, 0.5, 0.6], color=LIPS)]
        hairs = {
            "short": [P("sphere", radius=0.138, segments=14, rings=10, position=[0, 1.67, -0.015], scale=[1, 0.75, 1], color=hair)],
            "long": [P("sphere", radius=0.142, segments=14, rings=10, position=[0, 1.66, -0.02], color=hair),
                     P("capsule", radius=0.1, height=0.42, segments=12, position=[0, 1.48, -0.08], scale=[1.35, 1, 0.6], color=hair)],
            "bun": [P("sphere", radius=0.14, segments=14, rings=10, position=[0, 1.66, -0.02], scale=[1, 0.85, 1], color=hair),
                    P("sphere", radius=0.075, segments=12, rings=8, position=[0, 1.8, -0.08], color=hair)],
            "cap": [P("sphere", radius=0.14, segments=14, rings=10, position=[0, 1.68, 0], scale=[1, 0.7, 1], color=hair),
                    P("box", size=[0.22, 0.02, 0.14], position=[0, 1.7, 0.16], color=hair)],
            "bald": [P("sphere", radius=0.135, segments=12, rings=8, position=[0.05, 1.62, -0.03], scale=[0.45, 0.5, 0.9], mirrorX=True, color=hair)],
            "curls": [P("sphere", radius=0.075, segments=10, rings=8, position=[round(0.11 * math.cos(a), 3), round(1.68 + 0.06 * math.sin(a * 2), 3),
                                                                              round(-0.02 + 0.08 * math.sin(a), 3)], color=hair)
                      for a in [k * 0.9 for k in range(8)]],
            "pigtails": [P("sphere", radius=0.138, segments=14, rings=10, position=[0, 1.67, -0.015], scale=[1, 0.8, 1], color=hair),
                         P("capsule", radius=0.045, height=0.22, segments=8, position=[0.16, 1.58, -0.02], rotation=[0, 0, 25], mirrorX=True, color=hair)],
            "hat": [P("cylinder", radius=0.22, height=0.02, segments=18, position=[0, 1.72, 0], color=hair),
                    P("cylinder", radiusBottom=0.14, radiusTop=0.12, height=0.14, segments=16, position=[0, 1.8, 0], color=hair),
                    P("sphere", radius=0.1, segments=10, rings=8, position=[0, 1.54, 0.06], scale=[1.1, 0.7, 0.9], color="#5A3A28")],
        }[style]
        upper += hairs
        for side, pose in ((-1, pose_l), (1, pose_r)):
            c, rot, h = arm(side, pose)
            upper += [P("capsule", radius=0.05 * wide, height=0.52, segments=10, position=c, rotation=rot, color=top),
                      P("sphere", radius=0.05, segments=10, rings=8, position=h, color=skin)]
        upper += list(extra)
        # One mesh per onlooker, stand included: four onlookers in view are four draws.
        body_parts = lower + upper
        if scale != 1.0:
            for part in body_parts:
                part["position"] = [round(v * scale, 4) for v in part.get("position", [0, 0, 0])]
                part["scale"] = [round(v * scale, 4) for v in part.get("scale", [1, 1, 1])]
        mesh(f"Char{i}", *STAND, *body_parts)
        write(f"templates/RandomGuy/Char{i}.json", {"root": obj(f"Char{i}", comps=[R(f"Char{i}", "Body")])})

    onlooker(1, SKINS[0], "#2E3A6E", "#2E3A6E", "#5A3A28", "short", "clap", "clap")
    onlooker(2, SKINS[1], "#FFD23F", "#FFD23F", "#1E1E1E", "long", "down", "wave", dress=True)
    onlooker(3, SKINS[2], "#E63946", "#3A5A9A", "#F1FAEE", "cap", "up", "up")
    onlooker(4, SKINS[0], "#5EEAD4", "#FFFFFF", "#F2D06B", "bun", "down", "forward", dress=True,
             extra=[P("box", size=[0.08, 0.14, 0.015], position=[0.26, 1.28, 0.5], color="#222222")])
    onlooker(5, SKINS[0], "#9AA0A6", "#4B4F58", "#EDEDED", "bald", "hip", "hip", wide=1.2)
    onlooker(6, SKINS[3], "#8E44AD", "#8E44AD", "#C0392B", "curls", "up", "up", dress=True)
    onlooker(7, SKINS[3], "#2ECC71", "#C8A97E", "#1E1E1E", "short", "down", "wave")
    onlooker(8, SKINS[1], "#FF8FB5", "#FF8FB5", "#7A4A2A", "pigtails", "up", "up", dress=True, scale=0.78)
    onlooker(9, SKINS[2], "#F39C12", "#5D4037", "#3E2723", "hat", "clap", "clap", wide=1.1)

    # The monster: a big purple brute with horns, a wide grin and claws, on the same bones as the
    # people so it walks, fights and falls with their poses.
    FUR, BELLY, HORN = "#7B4FC9", "#B79CF0", "#FFF3D6"
    mesh("MonsterHips", P("roundedBox", size=[0.5, 0.28, 0.34], radius=0.12, segments=2, color=FUR))
    mesh("MonsterTorso",
         P("lathe", profile=[[0.26, 0.0], [0.33, 0.16], [0.34, 0.3], [0.28, 0.44], [0.12, 0.5], [0.0, 0.51]], segments=18, color=FUR),
         P("sphere", radius=0.24, segments=16, rings=10, position=[0, 0.2, 0.12], scale=[1, 1.1, 0.6], color=BELLY),
         *[P("cone", radius=0.04, height=0.1, segments=6, position=[round(0.2 * math.cos(a), 3), 0.44, round(-0.12 - 0.1 * math.sin(a), 3)],
             rotation=[-40, 0, 0], color=HORN) for a in (0.6, 1.57, 2.5)])
    mesh("MonsterHead",
         P("sphere", radius=0.24, segments=18, rings=12, position=[0, 0.2, 0.02], scale=[1.1, 0.95, 1], color=FUR),
         P("cone", radius=0.06, height=0.22, segments=8, position=[0.16, 0.42, 0], rotation=[0, 0, -30], mirrorX=True, color=HORN),
         P("sphere", radius=0.065, segments=12, rings=8, position=[0.085, 0.27, 0.2], mirrorX=True, color="#FFFFFF"),
         P("sphere", radius=0.03, segments=8, rings=6, position=[0.085, 0.27, 0.255], mirrorX=True, color="#E8212A"),
         P("box", size=[0.1, 0.025, 0.02], position=[0.085, 0.35, 0.22], rotation=[0, 0, -20], mirrorX=True, color="#2B1840"),
         P("sphere", radius=0.13, segments=14, rings=8, position=[0, 0.1, 0.17], scale=[1.2, 0.45, 0.6], color="#3A1030"),
         *[P("cone", radius=0.022, height=0.06, segments=5, position=[x, 0.135, 0.235], rotation=[180, 0, 0], color="#FFFFFF")
           for x in (-0.09, -0.03, 0.03, 0.09)])
    mesh("MonsterUpperArm", P("capsule", radius=0.1, height=0.42, segments=12, position=[0, -0.18, 0], color=FUR))
    mesh("MonsterLowerArm", P("capsule", radius=0.085, height=0.38, segments=12, position=[0, -0.16, 0], color=FUR),
         P("sphere", radius=0.1, segments=12, rings=8, position=[0, -0.38, 0], color=BELLY),
         *[P("cone", radius=0.025, height=0.09, segments=6, position=[x, -0.48, 0.04], rotation=[180, 0, 0], color=HORN) for x in (-0.05, 0, 0.05)])
    mesh("MonsterUpperLeg", P("capsule", radius=0.12, height=0.42, segments=12, position=[0, -0.18, 0], color=FUR))
    mesh("MonsterLowerLeg", P("capsule", radius=0.1, height=0.4, segments=12, position=[0, -0.18, 0], color=FUR),
         P("roundedBox", size=[0.2, 0.1, 0.3], radius=0.04, segments=2, position=[0, -0.4, 0.06], color="#4A2C80"))
    # Fight2 and Die2 drive the staged fight beside the ramp, which loops on its own clock.
    write("animators/Monster.json", {"parameters": [{"name": n, "type": "Bool"} for n in ("Run", "Fight", "Die", "Fight2", "Die2")] +
                                                     [{"name": "Confidence", "type": "Float", "default": 1.0}],
          "layers": [{"name": "Base", "weight": 1, "default": "Idle", "states": [
              {"name": "Idle", "pose": "happyidle", "length": 1.2, "loop": True}, {"name": "Run", "pose": "walk", "length": 0.7, "loop": True},
              {"name": "Fight", "pose": "fight", "length": 1.0, "loop": True}, {"name": "Die", "pose": "die", "length": 2.0, "loop": False}],
              "transitions": [
                  {"from": "*", "to": "Die", "conditions": [{"param": "Die", "mode": "If"}], "duration": 0.2},
                  {"from": "*", "to": "Fight", "conditions": [{"param": "Fight", "mode": "If"}, {"param": "Die", "mode": "IfNot"}], "duration": 0.2},
                  {"from": "*", "to": "Run", "conditions": [{"param": "Run", "mode": "If"}, {"param": "Fight", "mode": "IfNot"},
                                                            {"param": "Die", "mode": "IfNot"}], "duration": 0.2},
                  {"from": "*", "to": "Die", "conditions": [{"param": "Die2", "mode": "If"}], "duration": 0.2},
                  {"from": "*", "to": "Fight", "conditions": [{"param": "Fight2", "mode": "If"}, {"param": "Die2", "mode": "IfNot"}],
                   "duration": 0.2}]}]})
    # The staged glass scene's clock: a fresh pane as each loop begins, broken as she reaches it.
    write("animators/StagedGlass.json", {"layers": [{"name": "Base", "default": "Loop", "states": [
        {"name": "Loop", "length": 3.6, "loop": True,
         "events": [{"time": 0.02, "call": "glassReset"}, {"time": 0.55, "call": "GlassBreak"}]}]}]})
    monster = obj("Model", children=[obj("Hips", [0, 1.0, 0], comps=[R("MonsterHips", "Body")], children=[
        obj("Spine", [0, 0.08, 0], comps=[R("MonsterTorso", "Body")], children=[
            obj("Head", [0, 0.5, 0], comps=[R("MonsterHead", "Body")]),
            obj("UpperArmL", [-0.38, 0.4, 0], comps=[R("MonsterUpperArm", "Body")], children=[obj("LowerArmL", [0, -0.38, 0], comps=[R("MonsterLowerArm", "Body")])]),
            obj("UpperArmR", [0.38, 0.4, 0], comps=[R("MonsterUpperArm", "Body")], children=[obj("LowerArmR", [0, -0.38, 0], comps=[R("MonsterLowerArm", "Body")])])]),
        obj("UpperLegL", [-0.15, -0.08, 0], comps=[R("MonsterUpperLeg", "Body")], children=[obj("LowerLegL", [0, -0.42, 0], comps=[R("MonsterLowerLeg", "Body")])]),
        obj("UpperLegR", [0.15, -0.08, 0], comps=[R("MonsterUpperLeg", "Body")], children=[obj("LowerLegR", [0, -0.42, 0], comps=[R("MonsterLowerLeg", "Body")])])])])
    write("templates/Kit/Monster.json", {"root": obj("Monster", comps=[{"type": "Animator", "controller": "Monster"}, {"type": "PoseAnimator", "poses": "poses/Character", "styleParameter": "Confidence"}],
                                                     children=[monster])})


obstacle_kit()


# ---------------------------------------------------------------- level looks
# Each level names one look (its row in make_content.py): the ramp's floor, the sky and the
# scenery beside the ramp. A look is a ramp segment of its own (Kit/RampSegment<Look>, the floor
# paint under a wide patterned strip, its lane lines and rails) and a template Looks/<Look> that
# sets the sky when the level comes in and lines the ramp with the look's props. The props of a
# stretch are one mesh (one instanced draw for the whole level, no shadows).
LOOKS = {
    # name:     strip texture,                     lanes,     rails,     sky top,   horizon,   props
    "Blossom": ("stripes:#FFC9DA:#FFE6EE:2",        "#FFB3CB", "#FF9FBF", "#F7B6CF", "#FFE3EE", "blossom"),
    "Garden":  ("stripes:#BFE8C8:#E6F7EA:2",        "#7CCB8F", "#56B870", "#8FD3FF", "#E4F6E0", "garden"),
    "Seaside": ("stripes:#FFE7B0:#FFF6DC:3",        "#5CC8D8", "#3FB3C8", "#5EC2FF", "#FFF1D2", "seaside"),
    "Sunset":  ("checker:#FFC39E:#FFE0C7:4",        "#FF8C6B", "#F0705A", "#B57BD8", "#FFC9A0", "sunset"),
    "Frost":   ("stripes:#CFE6FF:#F2F8FF:2",        "#8FB8F0", "#6F9EE0", "#6D8FD8", "#E6F0FF", "frost"),
    "Candy":   ("checker:#E5CCFF:#F7EEFF:4",        "#C08BF0", "#A66FE0", "#E59CE8", "#FCE3F7", "candy"),
}
LOOK_STRETCH = 20.0     # metres of ramp one scenery mesh lines


def look_props(kind):
    """Props of one 20 m stretch on both sides of the ramp, as mesh parts (positions in metres)."""
    parts = []
    # Well clear of the onlookers' row (2.5 .. 2.8 m out) and of the circle a finale camera
    # flies round the couple (4.5 m): the ramp and its crowd stay in view.
    spots = [(-6.0, 1.0), (6.4, 4.0), (-7.4, 7.5), (5.8, 10.5), (-5.8, 14.0), (7.2, 17.0),
             (-8.6, 2.5), (8.8, 12.5)]
    for k, (x, z) in enumerate(spots):
        big = 1.0 + 0.18 * ((k * 5) % 3)
        out = -1.0 if x < 0 else 1.0   # away from the ramp
        at = lambda dy, dx=0.0, dz=0.0: [round(x + dx * out, 3), round(dy, 3), round(z + dz, 3)]
        if kind == "blossom":
            parts += [P("cylinder", radius=0.14 * big, height=2.2 * big, segments=8, position=at(-0.6 + 1.1 * big), color="#8A5A4A"),
                      P("sphere", radius=1.0 * big, segments=12, rings=8, position=at(-0.6 + 2.5 * big), color=["#FF9EC4", "#FFC2DA", "#FFFFFF"][k % 3]),
                      P("sphere", radius=0.6 * big, segments=10, rings=6, position=at(-0.6 + 2.3 * big, 0.7, 0.2), color="#FFB3D1")]
        elif kind == "garden":
            parts += [P("cylinder", radius=0.16 * big, height=1.8 * big, segments=8, position=at(-0.6 + 0.9 * big), color="#7A5533"),
                      P("cone", radius=1.0 * big, height=2.6 * big, segments=10, position=at(-0.6 + 1.6 * big), color=["#3FA45B", "#5CBF6E", "#2E8B57"][k % 3]),
                      P("roundedBox", size=[1.6, 0.7, 0.9], radius=0.3, segments=2, position=at(-0.25, 0.0, 1.4), color="#67C27A"),
                      P("sphere", radius=0.16, segments=8, rings=6, position=at(0.2, 0.3, 1.5), color=["#FF6B8A", "#FFD54F", "#FFFFFF"][k % 3])]
        elif kind == "seaside":
            parts += [P("cylinder", radiusBottom=0.18, radiusTop=0.1, height=3.4 * big, segments=8, position=at(-0.6 + 1.7 * big), rotation=[0, 0, 8 if x > 0 else -8], color="#B08256")]
            for a in range(5):
                import math
                ang = a * 72
                parts.append(P("box", size=[1.8, 0.08, 0.45], position=at(-0.6 + 3.4 * big, 0.8 * math.cos(math.radians(ang)), 0.8 * math.sin(math.radians(ang))),
                               rotation=[0, -ang, -18], color="#3FAE5A"))
            parts += [P("cone", radius=1.1, height=0.5, segments=12, position=at(1.6, 1.8, -1.0), color=["#FF6B6B", "#4FC3F7", "#FFD54F"][k % 3]),
                      P("cylinder", radius=0.04, height=2.0, segments=6, position=at(0.4, 1.8, -1.0), color="#FFFFFF")]
        elif kind == "sunset":
            parts += [P("cylinder", radius=0.07, height=3.0, segments=8, position=at(0.9), color="#4A3B5C"),
                      P("sphere", radius=0.32, segments=10, rings=8, position=at(2.5), color="#FFD27A"),
                      P("cylinder", radius=0.34, height=0.1, segments=10, position=at(2.85), color="#4A3B5C"),
                      P("roundedBox", size=[1.4, 1.2 * big, 1.4], radius=0.1, segments=1, position=at(-0.6 + 0.6 * big, 1.6, 2.0), color=["#F4A261", "#E76F51", "#B983FF"][k % 3]),
                      P("cone", radius=1.1, height=0.8, segments=4, position=at(-0.6 + 1.2 * big + 0.4, 1.6, 2.0), rotation=[0, 45, 0], color="#6A4C93")]
        elif kind == "frost":
            parts += [P("cylinder", radius=0.14, height=1.0, segments=8, position=at(-0.1), color="#6B4F3A"),
                      P("cone", radius=1.1 * big, height=1.6 * big, segments=10, position=at(0.4 + 0.5 * big), color="#2F7A5E"),
                      P("cone", radius=0.85 * big, height=1.4 * big, segments=10, position=at(0.4 + 1.3 * big), color="#3A8F6E"),
                      P("cone", radius=0.55 * big, height=1.0 * big, segments=10, position=at(0.4 + 2.0 * big), color="#F4FAFF"),
                      P("sphere", radius=0.45, segments=10, rings=8, position=at(-0.15, 1.3, 1.2), color="#FFFFFF"),
                      P("sphere", radius=0.3, segments=10, rings=8, position=at(0.5, 1.3, 1.2), color="#FFFFFF")]
        elif kind == "candy":
            parts += [P("cylinder", radius=0.07, height=2.6 * big, segments=8, position=at(-0.6 + 1.3 * big), color="#FFFFFF"),
                      P("cylinder", radius=0.8 * big, height=0.22, segments=18, position=at(-0.6 + 2.6 * big), rotation=[90, 0, 0], color=["#FF5FA2", "#7BD3F7", "#FFD23F"][k % 3]),
                      P("cylinder", radius=0.5 * big, height=0.24, segments=18, position=at(-0.6 + 2.6 * big), rotation=[90, 0, 0], color="#FFFFFF"),
                      P("cylinder", radiusBottom=0.45, radiusTop=0.6, height=0.6, segments=12, position=at(-0.3, 1.4, -1.2), color="#C98B5A"),
                      P("sphere", radius=0.6, segments=12, rings=8, position=at(0.1, 1.4, -1.2), scale=[1, 0.7, 1], color="#FFB7D5")]
    return parts


def look_kit():
    mesh("RampStripWide", P("box", size=[2.7, 0.02, 10.0], position=[0, 0.0, 5], uvScale=[3, 6]))
    mat("Scenery", "#FFFFFF", smooth=0.15)
    for name, (strip, lane, rail, top, horizon, props) in LOOKS.items():
        mat(f"RampStrip{name}", "#FFFFFF", tex=strip, smooth=0.2)
        mat(f"RampLane{name}", lane, smooth=0.2)
        mat(f"RampEdge{name}", rail, smooth=0.5)
        write(f"templates/Kit/RampSegment{name}.json", {"root": obj("RampSegment", children=[
            obj("Base", comps=[R("RampBase", "Ramp", False)]),
            obj("InnerStrip", comps=[R("RampStripWide", f"RampStrip{name}", False)]),
            obj("SideLaneL", [-1.4, 0, 0], comps=[R("RampLane", f"RampLane{name}", False)]),
            obj("SideLaneR", [1.4, 0, 0], comps=[R("RampLane", f"RampLane{name}", False)]),
            obj("EdgeL", [-1.82, 0, 0], comps=[R("RampEdge", f"RampEdge{name}", False)]),
            obj("EdgeR", [1.82, 0, 0], comps=[R("RampEdge", f"RampEdge{name}", False)]),
            obj("Pillar", [0, 0, 5], comps=[R("RampPillar", "Pillar", False)])])})
        mesh(f"Scenery{name}", *look_props(props))
        stretches = [obj(f"Stretch{k + 1}", [0, 0, -6.0 + k * LOOK_STRETCH], comps=[R(f"Scenery{name}", "Scenery", False)])
                     for k in range(6)]
        write(f"templates/Looks/{name}.json", {"root": obj(name, comps=[
            {"type": "LevelLook", "skyTopColor": top, "skyHorizonColor": horizon}], children=stretches)})


look_kit()

# ---------------------------------------------------------------- pickup templates
# (templates/Pickups: they carry game components, so they live outside the engine-only Kit.)
# One template per wardrobe item and per food or slimming item, each a complete pickup: its type
# and list index, its trigger, and its own renderer (the one SetMaterial paints) on the root.
# The pair generators place them at the height of their kind (LevelReferences' placement
# vectors), so the root sits where the model's origin is and the trigger reaches down to the ramp.
PICKUP_HEIGHT = {"Dress": 0.95, "Hairs": 0.55, "Shoes": 0.45, "bouquet": 0.3, "Fit": 0.0, "Fat": 0.0}


def pickup_template(name, ptype, index, renderer, scale, children=None):
    h = PICKUP_HEIGHT[ptype]
    box = {"type": "BoxCollider", "isTrigger": True, "size": [0.8 / scale, 1.6 / scale, 0.7 / scale],
           "center": [0, (0.8 - h) / scale, 0]}
    # The root's height is the one its kind is placed at (the generators' store reads it from here).
    write(f"templates/Pickups/{name}.json", {"root": obj(name, [0, h, 0], scale=[scale] * 3, comps=[
        {"type": "Pickable", "PickType": ptype, "index": index, "Score": 0.0}, box, renderer], children=children)})


def pickup_names():
    """Template paths per pickup type, in wardrobe order (what LevelReferences lists)."""
    return {"Dress": [f"Pickups/Dress{n}" for n, *_ in DRESSES], "Hairs": [f"Kit/Pickups/Hair{n}" for n, *_ in HAIRS],
            "Shoes": [f"Kit/Pickups/Shoes{n}" for n, *_ in SHOES], "bouquet": [f"Kit/Pickups/Bouquet{n}" for n, _ in BOUQUETS],
            "Fit": [f"Kit/Pickups/Fit{n}" for n, _ in FITS], "Fat": [f"Kit/Pickups/Fat{n}" for n, _ in FOODS]}


for k, (n, *_) in enumerate(DRESSES):
    # The worn dress itself on a little stand; SetMaterial gives it a clean or a soiled paint.
    pickup_template(f"Dress{n}", "Dress", k, R(f"Dress{n}", f"Dress{n}1"), 1.15,
                    [obj("Stand", comps=[R("DressStand", "Mannequin")])])
for k, (n, *_) in enumerate(HAIRS):
    # A wig on a mannequin head. Its authored paint is the soiled one: a good hair pickup is
    # repainted clean, a bad one keeps this look (and she wears it).
    pickup_template(f"Hair{n}", "Hairs", k, R(f"Hair{n}", f"Hair{n}Soiled"), 1.9,
                    [obj("Head", [0, -0.2, 0.0], comps=[R("Mannequin", "Mannequin")])])
for k, (n, *_) in enumerate(SHOES):
    # A pair: the root is the left shoe, its child the right one; both get the set's paint.
    pickup_template(f"Shoes{n}", "Shoes", k + 1, R(f"Shoe{n}", f"Shoe{n}1"), 3.0,
                    [obj("Right", [0.14, 0, 0], comps=[R(f"Shoe{n}", f"Shoe{n}1")])])
for k, (n, _) in enumerate(BOUQUETS):
    pickup_template(f"Bouquet{n}", "bouquet", k, R(f"Bouquet{n}", "Bouquet"), 2.8)
for n, _ in FITS:
    pickup_template(f"Fit{n}", "Fit", 0, R(f"Pickup{n}", "Prop"), 1.2)
for n, _ in FOODS:
    pickup_template(f"Fat{n}", "Fat", 0, R(f"Pickup{n}", "Prop"), 1.2)
# The dress form under a dress pickup, one mesh: its shoulders and neck fill the dress's open
# top, its foot stands on the ramp (0.8 below the waist).
mesh("DressStand", P("lathe", profile=[[0.0, 0.44], [0.05, 0.44], [0.05, 0.37], [0.15, 0.33], [0.15, 0.28], [0.0, 0.27]], segments=18,
                     scale=[1, 1, 0.8]),
     P("sphere", radius=0.035, segments=8, rings=6, position=[0, 0.46, 0]),
     P("cylinder", radius=0.2, height=0.05, segments=20, position=[0, -0.775, 0]),
     P("cylinder", radius=0.02, height=0.3, segments=8, position=[0, -0.6, 0]))

# The magnet pickup: a spinning magnet (`Model`, hidden when touched) with the video badge
# of a paid magnet above it. The first magnet ever touched is free and shows no badge.
write("templates/Pickups/Magnet.json", {"root": obj("Magnet", comps=[
    {"type": "Pickable", "PickType": "Magnet", "Score": 0.0, "ShowParticles": False, "CanChangeTexture": False},
    {"type": "BoxCollider", "isTrigger": True, "size": [0.8, 1.4, 0.8], "center": [0, 0.7, 0]},
    {"type": "MagnetAD", "AdObj": "./Model/Badge", "Model": "./Model"},
    {"type": "RewardedVideoButton", "RewardInteger": 0,
     "onSuccess": [{"target": ".", "call": "MagnetAD.RewardOnSuccess"}]}], children=[
    # The magnet spins below a still badge that faces the run camera.
    obj("Model", children=[
        obj("Spin", comps=[R("Magnet", "Prop"), {"type": "AutoRotate", "Axis": [0, 120, 0]}], scale=[1.5, 1.5, 1.5]),
        obj("Badge", [0, 1.55, 0], rot=[0, 180, 0], comps=[R("VideoBadge", "VideoBadge")])])])})

# A fixed gameplay-sized scene for the visual check and the render benchmark: the ramp, 60 pickups,
# the runner, four bystanders, a HUD.
# Plain renderers (no game components), so engine-only tools can load it too.
kinds = ([(f"Dress{n}", f"Dress{n}1", 1.15, 0.95) for n, *_ in DRESSES[:2]] + [(f"Shoe{n}", f"Shoe{n}1", 3.0, 0.45) for n, *_ in SHOES[:2]] +
         [(f"Hair{n}", f"Hair{n}1", 1.9, 0.55) for n, *_ in HAIRS[:2]] + [(f"Bouquet{n}", "Bouquet", 2.8, 0.3) for n, _ in BOUQUETS[:2]] +
         [(f"Pickup{n}", "Prop", 1.2, 0.0) for n, _ in FOODS[:2] + FITS[:2]] + [("Diamond", "Diamond", 1.0, 0.0)])
pickups = []
for i in range(30):
    z = 7 + i * 2.4
    for side, x in (("L", -0.9), ("R", 0.9)):
        m, material, sc, h = kinds[(i * 2 + (side == "R")) % len(kinds)]
        pickups.append({"name": f"Pickup{i}{side}", "position": [x, h, z], "rotation": [0, 180, 0], "scale": [sc] * 3,
                        "components": [R(m, material)]})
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
write_finale_kit(mesh, mat, P, R, obj, write, ROOT)

# ---------------------------------------------------------------- the pets
from kit_pets import write_pets_kit  # noqa: E402
write_pets_kit(mesh, P, R, obj, write)

# ---------------------------------------------------------------- the characters' poses
from kit_poses import write_poses  # noqa: E402
write_poses(write)

# ---------------------------------------------------------------- the game's sprite pictures
from kit_sprites import write_sprites  # noqa: E402
write_sprites(write)

print("kit written to", os.path.normpath(ROOT))
