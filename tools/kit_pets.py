"""The two pets of the kit: a puppy and a kitten of simple parts in their own colours (the "Body"
material is white and takes the vertex colours). They face +z and stand on y = 0, about
knee-high to her. Each is jointed as the pose player expects: the body is "Hips", the head
"Head", the tail "Spine", the front legs "UpperArmL"/"UpperArmR" and the hind legs
"UpperLegL"/"UpperLegR" (left at -x), each limb's object at its joint. Kit/Puppy and Kit/Kitten
carry an animator whose float "Speed" the follower sets: standing, the pet breathes and wags;
moving, it trots (diagonal legs together, the body bobbing), from content/poses/Pet.json."""

# The trot: one stride of the four legs, how far they swing (degrees) and how high the body
# bobs (metres); the idle wag.
TROT_RATE = 15.0
TROT_SWING = 34
TROT_BOB = 0.03
WAG_RATE = 9.0


def shifted(parts, pivot):
    """Parts placed relative to a joint instead of the pet's feet."""
    out = []
    for part in parts:
        q = dict(part)
        q["position"] = [round(a - b, 4) for a, b in zip(part.get("position", [0, 0, 0]), pivot)]
        out.append(q)
    return out


def jointed(name, mesh, R, obj, body, head, head_at, tail, tail_at, leg, legs_at):
    """Meshes and the object tree of one pet: body, head, tail and four legs at their joints."""
    mesh(f"{name}Body", *body)
    mesh(f"{name}Head", *shifted(head, head_at))
    mesh(f"{name}Tail", *shifted(tail, tail_at))
    mesh(f"{name}Leg", *leg)
    limbs = [obj(bone, pos=at, comps=[R(f"{name}Leg", "Body")]) for bone, at in legs_at]
    return obj("Hips", comps=[R(f"{name}Body", "Body")], children=[
        obj("Head", pos=head_at, comps=[R(f"{name}Head", "Body")]),
        obj("Spine", pos=tail_at, comps=[R(f"{name}Tail", "Body")]),
    ] + limbs)


def write_pets_kit(mesh, P, R, obj, write):
    fur, cream, ear, dark = "#C8893E", "#F6E7CF", "#7A4A22", "#2A1C14"
    puppy = jointed(
        "PetPuppy", mesh, R, obj,
        body=[P("sphere", radius=0.13, segments=16, rings=12, position=[0, 0.21, 0], scale=[1.0, 0.85, 1.45], color=fur),
              P("sphere", radius=0.085, segments=12, rings=8, position=[0, 0.2, 0.13], scale=[1.0, 1.0, 0.8], color=cream)],
        head=[P("sphere", radius=0.11, segments=16, rings=12, position=[0, 0.37, 0.2], color=fur),
              P("sphere", radius=0.06, segments=12, rings=8, position=[0, 0.33, 0.3], scale=[1.0, 0.8, 1.2], color=cream),
              P("sphere", radius=0.024, segments=8, rings=6, position=[0, 0.355, 0.37], color=dark),
              P("sphere", radius=0.018, segments=8, rings=6, position=[-0.045, 0.4, 0.295], color=dark),
              P("sphere", radius=0.018, segments=8, rings=6, position=[0.045, 0.4, 0.295], color=dark),
              P("capsule", radius=0.036, height=0.15, segments=8, position=[-0.1, 0.34, 0.19], rotation=[0, 0, -18], color=ear),
              P("capsule", radius=0.036, height=0.15, segments=8, position=[0.1, 0.34, 0.19], rotation=[0, 0, 18], color=ear)],
        head_at=[0, 0.3, 0.15],
        tail=[P("capsule", radius=0.026, height=0.15, segments=8, position=[0, 0.3, -0.2], rotation=[-55, 0, 0], color=fur),
              P("sphere", radius=0.03, segments=8, rings=6, position=[0, 0.36, -0.25], color=cream)],
        tail_at=[0, 0.26, -0.15],
        leg=[P("capsule", radius=0.036, height=0.17, segments=8, position=[0, -0.085, 0], color=fur),
             P("sphere", radius=0.04, segments=8, rings=6, position=[0, -0.145, 0.015], scale=[1, 0.6, 1.2], color=cream)],
        legs_at=[("UpperArmL", [-0.07, 0.17, 0.11]), ("UpperArmR", [0.07, 0.17, 0.11]),
                 ("UpperLegL", [-0.07, 0.17, -0.11]), ("UpperLegR", [0.07, 0.17, -0.11])])

    orange, stripe, belly, pink, green = "#F29A4A", "#C4621E", "#FFF1DE", "#FF8FA8", "#3BB273"
    kitten = jointed(
        "PetKitten", mesh, R, obj,
        body=[P("sphere", radius=0.11, segments=16, rings=12, position=[0, 0.18, 0], scale=[0.9, 0.85, 1.5], color=orange),
              *[P("sphere", radius=0.07, segments=10, rings=6, position=[0, 0.255, z], scale=[1.25, 0.28, 0.4], color=stripe)
                for z in (-0.09, 0.0, 0.09)],
              P("sphere", radius=0.075, segments=12, rings=8, position=[0, 0.15, 0.1], scale=[0.9, 0.9, 0.9], color=belly)],
        head=[P("sphere", radius=0.1, segments=16, rings=12, position=[0, 0.32, 0.17], scale=[1.12, 0.95, 1.0], color=orange),
              P("cone", radius=0.042, height=0.09, segments=8, position=[-0.062, 0.43, 0.16], rotation=[0, 0, 14], color=orange),
              P("cone", radius=0.042, height=0.09, segments=8, position=[0.062, 0.43, 0.16], rotation=[0, 0, -14], color=orange),
              P("cone", radius=0.022, height=0.05, segments=8, position=[-0.06, 0.425, 0.185], rotation=[0, 0, 14], color=pink),
              P("cone", radius=0.022, height=0.05, segments=8, position=[0.06, 0.425, 0.185], rotation=[0, 0, -14], color=pink),
              P("sphere", radius=0.045, segments=10, rings=8, position=[0, 0.29, 0.255], scale=[1.3, 0.75, 0.7], color=belly),
              P("sphere", radius=0.013, segments=8, rings=6, position=[0, 0.31, 0.285], color=pink),
              P("sphere", radius=0.021, segments=8, rings=6, position=[-0.042, 0.345, 0.255], color=green),
              P("sphere", radius=0.021, segments=8, rings=6, position=[0.042, 0.345, 0.255], color=green),
              P("sphere", radius=0.01, segments=6, rings=4, position=[-0.042, 0.345, 0.274], scale=[0.6, 1.2, 0.6], color="#1A1A1A"),
              P("sphere", radius=0.01, segments=6, rings=4, position=[0.042, 0.345, 0.274], scale=[0.6, 1.2, 0.6], color="#1A1A1A")],
        head_at=[0, 0.26, 0.12],
        tail=[P("capsule", radius=0.022, height=0.3, segments=8, position=[0, 0.33, -0.2], rotation=[-22, 0, 0], color=orange),
              P("sphere", radius=0.026, segments=8, rings=6, position=[0, 0.47, -0.255], color=stripe)],
        tail_at=[0, 0.2, -0.15],
        leg=[P("capsule", radius=0.028, height=0.13, segments=8, position=[0, -0.065, 0], color=orange),
             P("sphere", radius=0.031, segments=8, rings=6, position=[0, -0.11, 0.01], scale=[1, 0.6, 1.2], color=belly)],
        legs_at=[("UpperArmL", [-0.055, 0.13, 0.09]), ("UpperArmR", [0.055, 0.13, 0.09]),
                 ("UpperLegL", [-0.055, 0.13, -0.09]), ("UpperLegR", [0.055, 0.13, -0.09])])

    swing, s = TROT_SWING, "s"
    write("poses/Pet.json", {"fallback": "petidle", "poses": [
        {"name": "petidle", "values": [["w", f"sin(t * {WAG_RATE})"]],
         "bones": {"Spine": [0, "22 * w", 0], "Head": ["3 * sin(t * 1.3)", "8 * sin(t * 0.6)", 0]},
         "hips": [0, "0.004 * sin(t * 2.4)", 0]},
        {"name": "pettrot", "values": [["s", f"sin(t * {TROT_RATE})"], ["c", f"cos(t * {TROT_RATE})"]],
         "bones": {"UpperArmL": [f"-{swing} * {s}", 0, 0], "UpperLegR": [f"-{swing} * {s}", 0, 0],
                   "UpperArmR": [f"{swing} * {s}", 0, 0], "UpperLegL": [f"{swing} * {s}", 0, 0],
                   "Hips": ["3 * c", 0, 0], "Head": ["-5 * c", 0, 0], "Spine": [-15, f"28 * sin(t * {WAG_RATE * 1.3})", 0]},
         "hips": [0, f"{TROT_BOB} * abs(c)", 0]}]})
    write("animators/Pet.json", {"parameters": [{"name": "Speed", "type": "Float", "default": 0.0}],
                                 "layers": [{"name": "Base", "weight": 1, "default": "Idle", "states": [
                                     {"name": "Idle", "pose": "petidle", "length": 1.0, "loop": True},
                                     {"name": "Trot", "pose": "pettrot", "length": 0.42, "loop": True}],
                                     "transitions": [
                                         {"from": "Idle", "to": "Trot", "duration": 0.15,
                                          "conditions": [{"param": "Speed", "mode": "Greater", "threshold": 0.4}]},
                                         {"from": "Trot", "to": "Idle", "duration": 0.25,
                                          "conditions": [{"param": "Speed", "mode": "Less", "threshold": 0.4}]}]}]})
    # The pet pickup's stand: a round cushion for the preview pet and, on a post beside it, the red
    # play badge of a video offer, facing her as she comes.
    mesh("PetPickupStand",
         P("cylinder", radius=0.42, height=0.06, segments=20, position=[0, 0.03, 0], color="#FF9FBC"),
         P("cylinder", radius=0.36, height=0.025, segments=20, position=[0, 0.07, 0], color="#FFF4F7"),
         P("cylinder", radius=0.025, height=0.95, segments=8, position=[0.34, 0.5, 0.12], color="#E8EEF5"),
         P("roundedBox", size=[0.56, 0.4, 0.05], radius=0.1, segments=2, position=[0.34, 1.08, 0.12], color="#FF1F3D"),
         P("extrude", outline=[[0.08, -0.11], [-0.12, 0.0], [0.08, 0.11]], depth=0.03, position=[0.34, 1.08, 0.08],
           rotation=[0, 180, 0], color="#FFFFFF"))
    write("templates/Kit/PetPickupStand.json", {"root": obj("PetPickupStand", comps=[R("PetPickupStand", "Body")])})

    for name, root in (("Puppy", puppy), ("Kitten", kitten)):
        write(f"templates/Kit/{name}.json", {"root": obj(name, comps=[{"type": "Animator", "controller": "Pet"},
                                                                       {"type": "PoseAnimator", "poses": "poses/Pet"}],
                                                        children=[root])})
