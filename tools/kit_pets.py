"""The two pets of the kit: a puppy and a kitten, each one mesh of simple parts in its own
colours (the "Body" material is white and takes the vertex colours). They face +z and stand
on y = 0, about knee-high to her. Kit/Puppy and Kit/Kitten carry the mesh and an animator
whose float "Speed" the follower sets."""


def write_pets_kit(mesh, P, R, obj, write):
    fur, cream, ear, dark = "#C8893E", "#F6E7CF", "#7A4A22", "#2A1C14"
    mesh("PetPuppy",
         P("sphere", radius=0.13, segments=16, rings=12, position=[0, 0.21, 0], scale=[1.0, 0.85, 1.45], color=fur),
         P("sphere", radius=0.085, segments=12, rings=8, position=[0, 0.2, 0.13], scale=[1.0, 1.0, 0.8], color=cream),
         P("sphere", radius=0.11, segments=16, rings=12, position=[0, 0.37, 0.2], color=fur),
         P("sphere", radius=0.06, segments=12, rings=8, position=[0, 0.33, 0.3], scale=[1.0, 0.8, 1.2], color=cream),
         P("sphere", radius=0.024, segments=8, rings=6, position=[0, 0.355, 0.37], color=dark),
         P("sphere", radius=0.018, segments=8, rings=6, position=[-0.045, 0.4, 0.295], color=dark),
         P("sphere", radius=0.018, segments=8, rings=6, position=[0.045, 0.4, 0.295], color=dark),
         P("capsule", radius=0.036, height=0.15, segments=8, position=[-0.1, 0.34, 0.19], rotation=[0, 0, -18], color=ear),
         P("capsule", radius=0.036, height=0.15, segments=8, position=[0.1, 0.34, 0.19], rotation=[0, 0, 18], color=ear),
         *[P("capsule", radius=0.036, height=0.17, segments=8, position=[x, 0.085, z], color=fur)
           for x in (-0.07, 0.07) for z in (-0.11, 0.11)],
         *[P("sphere", radius=0.04, segments=8, rings=6, position=[x, 0.025, z + 0.015], scale=[1, 0.6, 1.2], color=cream)
           for x in (-0.07, 0.07) for z in (-0.11, 0.11)],
         P("capsule", radius=0.026, height=0.15, segments=8, position=[0, 0.3, -0.2], rotation=[-55, 0, 0], color=fur),
         P("sphere", radius=0.03, segments=8, rings=6, position=[0, 0.36, -0.25], color=cream))

    orange, stripe, belly, pink, green = "#F29A4A", "#C4621E", "#FFF1DE", "#FF8FA8", "#3BB273"
    mesh("PetKitten",
         P("sphere", radius=0.11, segments=16, rings=12, position=[0, 0.18, 0], scale=[0.9, 0.85, 1.5], color=orange),
         *[P("sphere", radius=0.07, segments=10, rings=6, position=[0, 0.255, z], scale=[1.25, 0.28, 0.4], color=stripe)
           for z in (-0.09, 0.0, 0.09)],
         P("sphere", radius=0.075, segments=12, rings=8, position=[0, 0.15, 0.1], scale=[0.9, 0.9, 0.9], color=belly),
         P("sphere", radius=0.1, segments=16, rings=12, position=[0, 0.32, 0.17], scale=[1.12, 0.95, 1.0], color=orange),
         P("cone", radius=0.042, height=0.09, segments=8, position=[-0.062, 0.43, 0.16], rotation=[0, 0, 14], color=orange),
         P("cone", radius=0.042, height=0.09, segments=8, position=[0.062, 0.43, 0.16], rotation=[0, 0, -14], color=orange),
         P("cone", radius=0.022, height=0.05, segments=8, position=[-0.06, 0.425, 0.185], rotation=[0, 0, 14], color=pink),
         P("cone", radius=0.022, height=0.05, segments=8, position=[0.06, 0.425, 0.185], rotation=[0, 0, -14], color=pink),
         P("sphere", radius=0.045, segments=10, rings=8, position=[0, 0.29, 0.255], scale=[1.3, 0.75, 0.7], color=belly),
         P("sphere", radius=0.013, segments=8, rings=6, position=[0, 0.31, 0.285], color=pink),
         P("sphere", radius=0.021, segments=8, rings=6, position=[-0.042, 0.345, 0.255], color=green),
         P("sphere", radius=0.021, segments=8, rings=6, position=[0.042, 0.345, 0.255], color=green),
         P("sphere", radius=0.01, segments=6, rings=4, position=[-0.042, 0.345, 0.274], scale=[0.6, 1.2, 0.6], color="#1A1A1A"),
         P("sphere", radius=0.01, segments=6, rings=4, position=[0.042, 0.345, 0.274], scale=[0.6, 1.2, 0.6], color="#1A1A1A"),
         *[P("capsule", radius=0.028, height=0.13, segments=8, position=[x, 0.065, z], color=orange)
           for x in (-0.055, 0.055) for z in (-0.09, 0.09)],
         *[P("sphere", radius=0.031, segments=8, rings=6, position=[x, 0.02, z + 0.01], scale=[1, 0.6, 1.2], color=belly)
           for x in (-0.055, 0.055) for z in (-0.09, 0.09)],
         P("capsule", radius=0.022, height=0.3, segments=8, position=[0, 0.33, -0.2], rotation=[-22, 0, 0], color=orange),
         P("sphere", radius=0.026, segments=8, rings=6, position=[0, 0.47, -0.255], color=stripe))

    write("animators/Pet.json", {"parameters": [{"name": "Speed", "type": "Float", "default": 0.0}],
                                 "layers": [{"name": "Base", "weight": 1, "default": "Idle", "states": [
                                     {"name": "Idle", "pose": "happyidle", "length": 1.0, "loop": True}]}]})
    for name, meshName in (("Puppy", "PetPuppy"), ("Kitten", "PetKitten")):
        write(f"templates/Kit/{name}.json", {"root": obj(name, comps=[{"type": "Animator", "controller": "Pet"},
                                                                       R(meshName, "Body")])})
