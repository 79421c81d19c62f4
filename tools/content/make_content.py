#!/usr/bin/env python3
"""Writes the authored content of the first playable loop: the boot scene, the gameplay scene
with its level catalogue and UI, the ten level layouts, the finale sets, the squad and the
particle templates.

The JSON files it writes are the content; this script is how we keep the ten levels and the
big screen tree consistent while we tune them. Edit the tables below and run it again:

    python3 tools/content/make_content.py            # writes into content/

Every ramp runs along +z from the level's start line (FINISH_Z less the level's length) to the
finish trigger at FINISH_Z;
the finale sets are placed at the world origin and start right behind the finish.
"""
import json
import os
import struct
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levels as level_files  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.environ.get("AISLE_CONTENT_ROOT") or os.path.join(ROOT, "content")

# Which optional engine/game types this tree registers; visual children are left out until
# the types they need exist (the content check refuses unknown types).
HAVE = {"render"} | (set(os.environ.get("AISLE_CONTENT_HAVE", "").split(",")) - {""})
if os.path.isdir(os.path.join(CONTENT, "templates", "Kit")):
    HAVE.add("kit")


def have_file(rel):
    return os.path.exists(os.path.join(CONTENT, rel))

FINISH_Z = 90.0        # every level ends here; the scene's FinishPoint sits at the same z
RAMP_HALF = 1.5        # half width of the ramp (PlayerMovement.RampWidth)
LANE_X = 0.75          # pickup pairs stand at +-LANE_X
SEGMENT_LEN = 10.0     # length of one Kit/RampSegment
# Metres per unit of the performance profile's view and fog distances. At 5 the weakest tier's
# fog starts at 50 m, past the next two pair spots wherever she is (they are at most 40 m ahead
# of her, the camera 6 m behind), and the 4 GB tier sees through its fog (75 to 150 m) to the
# finish arch and the finale from the start line.
VIEW_DISTANCE_SCALE = 5.0


def write(rel, doc):
    path = os.path.join(CONTENT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def obj(name, components=None, children=None, **kw):
    o = {"name": name}
    for k in ("tag", "active", "position", "rotation", "scale", "template", "comment"):
        if k in kw and kw[k] is not None:
            o[k] = kw[k]
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def comp(type_, **fields):
    c = {"type": type_}
    c.update(fields)
    return c


def call(target, method, arg=None):
    c = {"target": target, "call": method}
    if arg is not None:
        c["arg"] = arg
    return c


# ---------------------------------------------------------------- UI helpers

PALETTE = {
    "paper": "#FFF8F4",
    "blush": "#FFD9E2",
    "rose": "#FF6F91",
    "berry": "#C2185B",
    "mint": "#3DDC97",
    "sky": "#7EC8FF",
    "gold": "#FFC94A",
    "ink": "#3A2E39",
    "dim": "#3A2E39B0",
    "white": "#FFFFFF",
    "grey": "#D8D0D4",
    # Money has one look everywhere: the gem on the ramp, in the HUD, the menu and the rewards.
    "gem": "#2EA8FF",
}


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    if anchor_max is None:
        anchor_max = anchor_min
    return comp("RectTransform", anchorMin=list(anchor_min), anchorMax=list(anchor_max),
                anchoredPosition=list(pos), sizeDelta=list(size), pivot=list(pivot))


def full_rect():
    return rect((0, 0), (1, 1), (0, 0), (0, 0))


def image(color="white", sprite=None, raycast=True, image_type=None, **extra):
    c = comp("Image", color=PALETTE.get(color, color), raycastTarget=raycast, **extra)
    if image_type:
        # The entry's "type" names the component; the image's own type goes under "imageType".
        c["imageType"] = image_type
    if sprite:
        c["sprite"] = sprite
    return c


def text(value, size=56, color="ink", bold=False, align="MiddleCenter", outline=False):
    return comp("Text", text=value, fontSize=size, color=PALETTE.get(color, color), bold=bold,
                alignment=align, outline=outline, raycastTarget=False)


def label(name, value, anchor=(0.5, 0.5), pos=(0, 0), box=(900, 120), **kw):
    active = pick(kw, "active")
    return obj(name, [rect(anchor, None, pos, box), text(value, **kw)], **active)


def pick(kw, *keys):
    return {k: kw.pop(k) for k in keys if k in kw}


def button(name, caption, calls, anchor=(0.5, 0.5), pos=(0, 0), size=(600, 170), color="rose",
           text_color="white", text_size=60, active=None, children=None):
    kids = [obj("Label", [full_rect(), text(caption, text_size, text_color, bold=True)])]
    if children:
        kids += children
    return obj(name, [rect(anchor, None, pos, size), image(color, "rounded"),
                      comp("Button", onClick=calls)], kids, active=active)


def reward_button(name, caption, path, success, failure=(), anchor=(0.5, 0.5), pos=(0, 0), size=(600, 170),
                  color="rose", text_color="white", text_size=60, active=None, extra_calls=(), label_child=None):
    """A rewarded offer: the tap asks for a video; the reward operations run when it has been
    watched. The object keeps the name of the operation the reward calls."""
    b = button(name, caption, list(extra_calls) + [call(path, "RewardedVideoButton.CallRewardedVideo")], anchor, pos,
               size, color, text_color, text_size, active,
               children=drop_none([obj("VideoIcon", [rect((0, 0.5), None, (70, 0), (80, 60)), image("white", "rounded", raycast=False)], [
                   obj("Play", [rect((0.5, 0.5), None, (3, 0), (60, 56)), text("\u25B6", 40, color, bold=True)])]), label_child]))
    # The caption moves right of the video badge.
    b["children"][0]["components"][0] = rect((0, 0), (1, 1), (40, 0), (-80, 0))
    b["components"].append(comp("RewardedVideoButton", RewardInteger=1, onSuccess=list(success), onFailure=list(failure)))
    return b


def panel(name, children, color=None, active=None, raycast=True):
    comps = [full_rect()]
    if color:
        comps.append(image(color, raycast=raycast))
    return obj(name, comps, children, active=active)


def fill_bar(name, fill_color, anchor, pos, size, back="grey", fill_name="Fill", amount=0.0):
    return obj(name, [rect(anchor, None, pos, size), image(back, "rounded", raycast=False)], [
        obj(fill_name, [full_rect(), image(fill_color, "rounded", raycast=False, image_type="Filled",
                                           fillMethod="Horizontal", fillAmount=amount)])])


# ---------------------------------------------------------------- 3D helpers

def box_trigger(size, center=(0, 0.75, 0)):
    return comp("BoxCollider", isTrigger=True, size=list(size), center=list(center))


def kit(name, template, position, rotation=None, scale=None):
    """A child built from the look kit, once the kit's templates are in the tree."""
    if "kit" not in HAVE:
        return None
    return obj(name, template=template, position=list(position), rotation=rotation, scale=scale)


def start_marker(name, position):
    # The level editor draws a green cube of edge 0.5 here; the game shows nothing.
    return obj(name, [], position=list(position))


def block(material):
    return comp("MeshRenderer", mesh="meshes/Cube", sharedMaterial=material, castShadows=True)


def drop_none(items):
    return [i for i in items if i is not None]


# ---------------------------------------------------------------- pickups

KIT_OF = {
    "Dress": "Kit/PickupDress", "Shoes": "Kit/PickupShoe", "Hairs": "Kit/PickupHair",
    "bouquet": "Kit/PickupBouquet", "Fat": "Kit/PickupFood", "Fit": "Kit/PickupSlim",
    "diamond": "Kit/Diamond", "Key": "Kit/Key", "Magnet": "Kit/Magnet",
}


def pickup(name, ptype, x, z, score=0.0, index=0, size=(0.9, 1.6, 0.6)):
    comps = [comp("Pickable", PickType=ptype, index=index, Score=score), box_trigger(size)]
    if ptype in ("diamond", "Key", "Magnet"):
        comps.append(comp("AutoRotate", Axis=[0, 120, 0]))
    kids = drop_none([kit("Look", KIT_OF[ptype], (0, 0, 0))]) if ptype in KIT_OF else []
    return obj(name, comps, kids, position=[x, 0, z])


def pair(n, ptype, z, good_right, good_score, bad_score, good_index=0, bad_index=1):
    """A left/right pair: one good item, one bad item, same kind."""
    gx, bx = (LANE_X, -LANE_X) if good_right else (-LANE_X, LANE_X)
    return [pickup(f"Pair{n}_{ptype}_Good", ptype, gx, z, good_score, good_index),
            pickup(f"Pair{n}_{ptype}_Bad", ptype, bx, z, bad_score, bad_index)]


def diamond_line(n, x, z0, count=5, step=1.5):
    return [pickup(f"Diamond{n}_{i}", "diamond", x, z0 + i * step, 0.0, 0, size=(0.5, 0.8, 0.5))
            for i in range(count)]


def obstacle(name, ptype, x, z, score=0.0, width=1.2):
    comps = [comp("Pickable", PickType=ptype, Score=score, ShowParticles=False, CanChangeTexture=False),
             box_trigger((width, 1.2, 0.4), (0, 0.6, 0))]
    height = 0.6 if ptype == "hurrdle" else 1.4
    look = obj("Look", [block("materials/Glass" if ptype == "WallToJump" else "materials/Prop")],
               position=[0, height / 2, 0], scale=[width, height, 0.25])
    if ptype == "WallToJump" and "kit" in HAVE:
        look = kit("Look", "Kit/JumpWall", (0, 0, 0))   # the kit's brick wall, built to the ramp's width
    if ptype == "hurrdle" and "kit" in HAVE:
        look = kit("Look", "Kit/Hurdle", (0, 0, 0), scale=[width / 1.2, 1, 1])   # the kit's striped rail
    return obj(name, comps, [look], position=[x, 0, z])


def jump_wall(name, z):
    """A low wall across the whole ramp that only a slim runner hops."""
    return obstacle(name, "WallToJump", 0, z, 0.0, width=2 * RAMP_HALF + 0.6)


# A narrow section splits the ramp into two side lanes. The runner's range in a lane is fixed
# at 0.5..1.8 m from the middle (ChangeRampWidth); each lane is drawn a little wider than that,
# 0.4..1.9 m, so she never walks off its edge, and a pair's pickups at +-LANE_X stand on it.
NARROW_LANE_X = 1.15
NARROW_LANE_WIDTH = 1.5
RAMP_BASE_WIDTH = 3.8   # the kit's ramp segment, edge to edge


def narrow_section(name, z0, z1, look="", side="Right"):
    """The ramp splits into two side lanes between z0 and z1, painted in the level's look.
    `side` is the lane she takes when she comes in exactly down the middle."""
    length = z1 - z0
    sx = round(NARROW_LANE_WIDTH / RAMP_BASE_WIDTH, 4)
    return obj(name, [comp("ChangeRampWidth", RampSide=side),
                      box_trigger((2 * RAMP_HALF + 1.2, 3.0, length), (0, 1.0, 0))],
               drop_none([kit("LaneL", f"Kit/RampSegment{look}", (-NARROW_LANE_X, 0.01, -length / 2), scale=[sx, 1, length / SEGMENT_LEN]),
                          kit("LaneR", f"Kit/RampSegment{look}", (NARROW_LANE_X, 0.01, -length / 2), scale=[sx, 1, length / SEGMENT_LEN])]),
               position=[0, 0, z0 + length / 2])


def finish_trigger():
    return obj("Finish", [comp("Pickable", PickType="Finish", Score=0.0, ShowParticles=False, CanChangeTexture=False),
                          box_trigger((2 * RAMP_HALF + 2.0, 3.0, 0.6), (0, 1.5, 0))],
               drop_none([kit("Arch", "Kit/Finish", (0, 0, 0))]), position=[0, 0, FINISH_Z])


def ramp(length=FINISH_Z + 4.0, narrow=(), look="", start=0.0):
    segs = []
    z = start - 4.0
    i = 0
    while z < length:
        # Inside a narrowed section only the side lanes stand.
        if not any(a <= z + SEGMENT_LEN / 2 <= b for a, b in narrow):
            segs.append(kit(f"Segment{i}", f"Kit/RampSegment{look}", (0, 0, z)))
        z += SEGMENT_LEN
        i += 1
    return obj("Ramp", [], drop_none(segs))


# ---------------------------------------------------------------- levels
# The levels are the designers' files in content/levels/ (one TOML file a level, played in the
# order of their names; tools/content/levels.py reads and checks them, docs/levels.md lists
# their fields). Here they become the catalogue entries of the gameplay scene and one content
# template each (templates/Levels/Level N.json).

WORDS_CONF = ["UGLY", "PLAIN", "CUTE", "PRETTY", "GORGEOUS"]
# Read by confidence, which falls with every bite on a fat level: heavy at the bottom.
WORDS_FAT = ["HEAVY", "CHUBBY", "FIT", "SLIM", "SKINNY"]

_LEVELS = None
LEVEL_PROBLEMS = []


def levels():
    """The readable level files in catalogue order; a bad file is left out and its problem kept."""
    global _LEVELS
    if _LEVELS is None:
        _LEVELS, problems = level_files.read_all(os.path.join(CONTENT, "levels"))
        LEVEL_PROBLEMS.extend(problems)
    return _LEVELS


# ---------------------------------------------------------------- pair generators and their store

# Scores of a pair spot: the default draw, and the bigger one of the last pairs of a level.
PAIR_RANGE = [1.0, 2.0]
BIG_PAIR_RANGE = [2.0, 3.0]


def generator(name, ptype, z, big=False, same=False, positive=False):
    fields = {"PickType": ptype}
    if big:
        fields["Range"] = BIG_PAIR_RANGE
    if same:
        fields["BoothSame"] = True
    if positive:
        fields["BothPositive"] = True
    return obj(name, [comp("LevelGenerator", **fields)], position=[0, 0, z])


# Which pickup templates of the kit go into which array of the store.
STORE_ARRAYS = [("AllDresses", "DressH", "Dress"), ("Hairs", "HairsH", "Hair"), ("Shoes", "ShoesH", "Shoes"),
                ("Bouquet", "BouquetH", "Bouquet"), ("Fit", "FitH", "Fit"), ("Fat", "FatH", "Fat")]


def level_references():
    """The scene's pickup template store: every kit pickup, switched off, under one object."""
    folder = os.path.join(CONTENT, "templates", "Pickups")
    names = sorted(f[:-5] for f in os.listdir(folder) if f.endswith(".json")) if os.path.isdir(folder) else []
    fields, kids = {}, []
    for array, place, prefix in STORE_ARRAYS:
        mine = [n for n in names if n.startswith(prefix) and n[len(prefix):len(prefix) + 1].isupper()]
        fields[array] = [f"./Templates/{n}" for n in mine]
        height = 0.0
        if mine:
            with open(os.path.join(folder, mine[0] + ".json"), encoding="utf-8") as f:
                height = json.load(f)["root"].get("position", [0, 0, 0])[1]
        fields[place] = [LANE_X, height, 0]
        kids += [obj(n, template=f"Pickups/{n}", active=False) for n in mine]
    if not kids:
        return None
    return obj("LevelReferences", [comp("LevelReferences", **fields)], [obj("Templates", [], kids)])


def magnet(name, x, z):
    if "kit" not in HAVE:
        return pickup(name, "Magnet", x, z, 0.0, 0, size=(0.7, 1.2, 0.7))
    return obj(name, template="Pickups/Magnet", position=[x, 0, z])


def pet_pickup(name, x, z):
    """The pet pickup: the pet she does not have, on a stand with a video badge; running into it
    offers that pet for a rewarded video. Seen only with the pet feature on."""
    kids = drop_none([kit("Stand", "Kit/PetPickupStand", (0, 0, 0)),
                      kit("Puppy", "Kit/Puppy", (0, 0.08, 0), rotation=[0, 180, 0], scale=[1.4, 1.4, 1.4]),
                      kit("Kitten", "Kit/Kitten", (0, 0.08, 0), rotation=[0, 180, 0], scale=[1.4, 1.4, 1.4])])
    previews = [f"./{k['name']}" for k in kids if k["name"] != "Stand"]
    return obj(name, [box_trigger((0.9, 1.4, 0.6), (0, 0.7, 0)),
                      comp("RewardedVideoButton", RewardInteger=1, onSuccess=[call(".", "PetsCol.OnReward")]),
                      comp("PetsCol", Pets=previews, _RewardVideoAdCaller_CB=".")],
               kids, position=[x, 0, z])


# The ramp leaves a gap under each glass floor, so the pane is all that holds her.
GLASS_FLOOR_LEN = 8.0


def glass_floor(n, z):
    return obj(f"GlassFloor{n}", [comp("BoxCollider", isTrigger=True, size=[3.0, 1.2, GLASS_FLOOR_LEN], center=[0, 0.5, 0]),
                                  comp("BreakableGlass", IsWall=False, Prefeb="../Templates/GlassFloorPieces")],
               position=[0, 0, z], template="Kit/GlassFloor")


def glass_wall(n, z):
    return obj(f"GlassWall{n}", [comp("BoxCollider", isTrigger=True, size=[3.6, 2.0, 0.3], center=[0, 1.0, 0]),
                                 comp("BreakableGlass", IsWall=True, Prefeb="../Templates/GlassWallPieces")],
               position=[0, 0, z], template="Kit/GlassWall")


def walker(n, z, side):
    # Stands beside the ramp facing across it; walks out when she is 7 m away.
    return obj(f"Walker{n}", [comp("Rigidbody", useGravity=False, constraints=116),
                              comp("BoxCollider", isTrigger=True, size=[0.6, 1.8, 0.6], center=[0, 0.9, 0]),
                              comp("HurdlePlayer", Score=-1, MoveSpeed=1.3, EarlyMoveDistance=7.0)],
               drop_none([kit("Look", "Kit/Walker", (0, 0, 0))]),
               position=[2.1 * side, 0, z], rotation=[0, -90 * side, 0])


def monster_fight(n, z):
    # The trigger, the mark where she fights and the monster waiting a little further on.
    return obj(f"MonsterFight{n}", [], [
        obj("Trigger", [comp("BoxCollider", isTrigger=True, size=[3.4, 2.0, 0.5], center=[0, 1.0, 0]),
                        comp("MonsterFightObj", Monster="../Monster", FightPoint="../FightPoint")]),
        obj("FightPoint", [], position=[0, 0, 2.5]),
        obj("Monster", [], position=[0, 0, 5.5], rotation=[0, 180, 0], scale=[1.15, 1.15, 1.15],
            template="Kit/Monster" if "kit" in HAVE else None),
    ], position=[0, 0, z])


def shortcut(z0, z1):
    # A rewarded side path: the entry sign stands in the left lane, the path runs beside the ramp
    # with a line of diamonds, and she rejoins the ramp at z1.
    x = -2.9
    points = [obj("P1", [], position=[x - (-LANE_X), 0, 3.0]), obj("P2", [], position=[x - (-LANE_X), 0, z1 - z0 - 3.0]),
              obj("P3", [], position=[0.0, 0, z1 - z0])]
    length = z1 - z0
    entry = obj("Shortcut", [comp("Pickable", PickType="extraPath", Score=0.0, ShowParticles=False, CanChangeTexture=False),
                             box_trigger((0.9, 1.6, 0.6))], drop_none([
        obj("Path", [comp("ExtraPath", points=["./P1", "./P2", "./P3"])], points),
        kit("Sign", "Kit/ShortcutSign", (0, 0, 0)),
    ]), position=[-LANE_X, 0, z0])
    side = obj("SidePath", [], drop_none([kit("Strip", "Kit/RampSegment", (x, 0.01, z0), scale=[0.3, 1, length / SEGMENT_LEN])]))
    gems = diamond_line(9, x, z0 + 6, count=12, step=2.4)
    return [entry, side] + gems


def crossing(name, x, z, score):
    """A low rope across one lane: she steps over it, and it only costs confidence."""
    return obj(name, [comp("Pickable", PickType="CrossingHurrdle", Score=score, ShowParticles=False, CanChangeTexture=False),
                      box_trigger((1.2, 0.8, 0.4), (0, 0.4, 0))],
               [obj("Look", [block("materials/Prop")], position=[0, 0.12, 0], scale=[1.2, 0.08, 0.08])],
               position=[x, 0, z])


# ---------------------------------------------------------------- staged scenes beside the ramp

STAGE_X = 4.0            # a staged scene stands beyond the onlookers (2.5 to 2.8 m out), clear of every lane
STAGE_SIZE = (2.2, 0.3, 2.4)


def staged_scene(n, scene, z, side):
    """A little stage beside the ramp that plays a loop with a bride of its own while the menu is
    up, showing what the level asks: a pane breaking as she walks into it, a dress turning on its
    stand, a monster fought and beaten. The loop ends where it is when the run starts (its sounds
    are not hers); it stands in no lane and nothing on it touches the runner."""
    x = STAGE_X * side
    face_ramp = [0, -90 * side, 0]          # looking across to the ramp
    stage = obj("Stage", [block("materials/Stage")], position=[0, STAGE_SIZE[1] / 2, 0], scale=list(STAGE_SIZE))
    top = STAGE_SIZE[1]
    if scene == "glass":
        # She walks confidently on the spot into a pane that breaks as she reaches it; the loop's
        # clock (the StagedGlass animator) calls glassReset and GlassBreak on the scene.
        kids = [stage,
                obj("PanePieces", [], drop_none([kit("Pieces", "Kit/GlassWallPieces", (0, 0, 0))]), active=False),
                kit("Bride", "Kit/Runner", (0.55 * side, top, 0), rotation=face_ramp),
                obj("Pane", [comp("BreakableGlass_Anim", IsWall=True, Prefeb="../PanePieces/Pieces")],
                    position=[-0.25 * side, top, 0], rotation=[0, 90, 0], scale=[0.42, 1.0, 1.0], template="Kit/GlassWall")]
        comps = [comp("Animator", controller="StagedGlass"), comp("CamBreakAnim", Bride="./Bride", _BreakableGlass_Anim="./Pane")]
    elif scene == "monster":
        # The fight of the level's monster, played out and begun again every six seconds.
        kids = [stage,
                kit("Bride", "Kit/Runner", (0.6 * side, top, 0), rotation=face_ramp),
                kit("Monster", "Kit/Monster", (-0.6 * side, top, 0), rotation=[0, 90 * side, 0]),
                ]
        comps = [comp("CamMonsterAnim", Monster="./Monster", Bride="./Bride")]
    else:
        # A bride in her dress on a turning stand: the look this level asks for.
        kids = [stage,
                obj("Stand", [comp("AutoRotate", Axis=[0, 45, 0])], drop_none([kit("Bride", "Kit/Runner", (0, 0, 0))]),
                    position=[0, top, 0])]
        comps = [comp("CamDressAnim", Bride="./Stand/Bride")]
    if "kit" not in HAVE:
        return obj(f"Staged{n}_{scene}", [], [stage], position=[x, 0, z])
    return obj(f"Staged{n}_{scene}", comps + [comp("StagedPreview")], drop_none(kids), position=[x, 0, z])


def obstacles_of(lv):
    out, gaps = [], []
    for k, o in enumerate(lv["obstacles"], start=1):
        kind, z = o["kind"], o["at"]
        if kind == "glass_floor":
            out.append(glass_floor(k, z))
            gaps.append((z - GLASS_FLOOR_LEN / 2, z + GLASS_FLOOR_LEN / 2))
        elif kind == "glass_wall":
            out.append(glass_wall(k, z))
        elif kind == "walker":
            out.append(walker(k, z, -1 if o["side"] == "left" else 1))
        elif kind == "jump_wall":
            out.append(jump_wall(f"JumpWall{k}", z))
        elif kind == "monster":
            out.append(monster_fight(k, z))
        elif kind == "shortcut":
            out += shortcut(z, o["to"])
        elif kind == "hurdle":
            out.append(obstacle(f"Hurdle{k}", "hurrdle", o["x"], z, o["score"]))
        elif kind == "crossing":
            out.append(crossing(f"Crossing{k}", o["x"], z, o["score"]))
    templates = obj("Templates", [], drop_none([kit("GlassFloorPieces", "Kit/GlassFloorPieces", (0, 0, 0)),
                                                kit("GlassWallPieces", "Kit/GlassWallPieces", (0, 0, 0))]), active=False)
    kids = [templates] + out
    for k, st in enumerate(lv["staged"], start=1):
        kids.append(staged_scene(k, st["scene"], st["at"], -1 if st["side"] == "left" else 1))
    if lv["onlookers"]:
        kids.append(obj("Onlookers", [comp("SpawnSidePlayer")]))
    return obj("Obstacles", [], kids), gaps


def pickups_of(lv):
    """Pair spots, diamond lines, keys, magnets and pet pickups, in the order she meets them."""
    spots = []
    for k, p in enumerate(lv["pairs"], start=1):
        spots.append((p["at"], generator(f"Pair{k}_{p['kind']}", p["kind"], p["at"], p["big"], p["same"], p["positive"])))
    for k, d in enumerate(lv["diamonds"], start=1):
        spots += [(d["at"], g) for g in diamond_line(k, d["x"], d["at"], d["count"], d["step"])]
    for k, key in enumerate(lv["keys"], start=1):
        spots.append((key["at"], pickup(f"Key{k}", "Key", key["x"], key["at"], 0.0, 0, size=(0.6, 1.0, 0.6))))
    for k, m in enumerate(lv["magnets"], start=1):
        spots.append((m["at"], magnet(f"Magnet{k}", m["x"], m["at"])))
    for k, pet in enumerate(lv["pets"], start=1):
        spots.append((pet["at"], pet_pickup(f"PetPickup{k}", pet["x"], pet["at"])))
    spots.sort(key=lambda s: s[0])   # stable: spots at one place keep the order above
    return [o for _, o in spots]


def ramp_with_gaps(narrow, gaps, look="", start=0.0):
    """The ramp, leaving out the stretch under each glass floor and each narrow section (where only
    the side lanes stand), keeping the pieces of segments around them."""
    gaps = list(gaps) + list(narrow)
    if not gaps:
        return ramp(look=look, start=start)
    segs = []
    z, i, end = start - 4.0, 0, FINISH_Z + 4.0
    while z < end:
        a, b = z, z + SEGMENT_LEN
        pieces = [(a, b)]
        for g0, g1 in gaps:
            nxt = []
            for p0, p1 in pieces:
                if g1 <= p0 or g0 >= p1:
                    nxt.append((p0, p1))
                    continue
                if g0 > p0: nxt.append((p0, g0))
                if g1 < p1: nxt.append((g1, p1))
            pieces = nxt
        for k, (p0, p1) in enumerate(pieces):
            full = abs((p1 - p0) - SEGMENT_LEN) < 1e-6
            segs.append(kit(f"Segment{i}" + ("" if full else f"_{k}"), f"Kit/RampSegment{look}", (0, 0, p0),
                            scale=None if full else [1, 1, round((p1 - p0) / SEGMENT_LEN, 4)]))
        z += SEGMENT_LEN
        i += 1
    return obj("Ramp", [], drop_none(segs))


def entry_name(i, lv):
    return f"Level({i + 1})_{'F' if lv['type'] == 'Fat' else 'C'}_{'W' if lv['ending'] == 'Wedding' else 'S'}"


def start_z(lv):
    """Where the level's start line stands: its length before the finish."""
    return FINISH_Z - lv["length"]


def in_world(lv):
    """The level with its places ("at", "to": metres from its start line) as world z."""
    off = start_z(lv)
    out = dict(lv)
    for section in level_files.SECTION_ORDER:
        out[section] = [{k: (v + off if k in ("at", "to") and v is not None else v) for k, v in row.items()}
                        for row in lv[section]]
    return out


def write_levels():
    for i, lv in enumerate(levels()):
        start = start_z(lv)
        lv = in_world(lv)
        narrow = [(n["at"], n["to"]) for n in lv["narrow"]]
        obstacles, gaps = obstacles_of(lv)
        # The level's look (LOOKS in make_kit.py): its sky and scenery, and the paint of its ramp.
        look = lv["look"]
        if "kit" in HAVE and not have_file(f"templates/Looks/{look}.json"):
            LEVEL_PROBLEMS.append(f"{lv.get('file', f'level {i + 1}')}: look: no look named \"{look}\" in the kit")
            look = ""
        root = obj(f"Level {i + 1}", [], drop_none([
            kit("Look", f"Looks/{look}", (0, 0, 0)) if look else None,
            ramp_with_gaps(narrow, gaps, look, start),
            obstacles,
            obj("Pickups", [], pickups_of(lv)),
            obj("Lanes", [], [narrow_section(f"Narrow{k + 1}", a, b, look) for k, (a, b) in enumerate(narrow)]),
            finish_trigger(),
        ]))
        write(f"templates/Levels/Level {i + 1}.json", {"root": root})


def catalogue():
    entries = []
    for i, lv in enumerate(levels()):
        words = lv["words"] or (WORDS_FAT if lv["type"] == "Fat" else WORDS_CONF)
        goal = [comp("LevelGoal", Text=lv["goal"])] if lv["goal"] else []
        kids = [start_marker("StartPosition", (0, 0, start_z(lv)))]
        if lv["far_view"]:
            kids += far_view(start_z(lv))
        entries.append(obj(entry_name(i, lv), [comp("LevelProperties", StartPosition=f"./StartPosition", FloorColor=lv["floor"],
                                                   diamondColor=lv["diamond"], List=words, LevelType=lv["type"],
                                                   EndingStyle=lv["ending"], haveSquad=lv["squad"],
                                                   Path=f"Levels/Level {i + 1}")] + goal,
                           kids, active=False))
    return entries


FAR_VIEW_FROM = 40.0     # how far the wide view sees as the level comes up; two and a half seconds
FAR_VIEW_SECONDS = 2.5   # on it sees as far as the device's profile lets the cameras see


def far_view(z0):
    """A level's wide view: a camera that trails the run camera smoothly and opens its view of
    the ramp ahead from near to far as the level comes up. The screen-shape rule of the run
    camera is given here too; the run camera's own rule replaces it in its first frame."""
    cam = vcam("FarView", None, priority=11, position=(0, 4.2, z0 - 6.0), rotation=(22, 0, 0))
    cam["components"][0]["farClipPlane"] = FAR_VIEW_FROM
    # The run camera's own screen-shape pull-back (a 9:16 screen's), which the trailing camera keeps.
    cam["components"][0]["extensionOffset"] = [0, 0, -1.25]
    cam["components"] = [cam["components"][0], comp("SmoothPos", Target="CamHandle"),
                         comp("GoingCamFarView", Duration=FAR_VIEW_SECONDS), cam["components"][1]]
    return [cam, obj("CamView", [comp("AdjustCamView", script="CamHandle")], position=[0, 0, 0])]


# ---------------------------------------------------------------- finale sets and squad

GROOM_Z = 95.0


def write_endings():
    # Kiss finale: the groom waits at GroomPos, facing the runner.
    e1 = obj("Ending 1", [comp("FinaleGroomMark", GroomPos="GroomPos")], [
        obj("Stage", [], drop_none([kit("Floor", "Kit/RampSegment", (0, 0, FINISH_Z + 0.5), scale=[1.4, 1, 1.2])])),
        obj("GroomPos", [], position=[0, 0, GROOM_Z], rotation=[0, 180, 0]),
        obj("Decor", [], []),
    ])
    write("templates/Endings/Ending 1.json", {"root": e1})

    write_staircase()

    # Monster finale: the monster (its animator) and FightPos, where she fights.
    monster_comps = [comp("Animator", controller="Monster")] if have_file("animators/Monster.json") else [comp("Animator")]
    e3 = obj("Ending3Monster", [comp("FinaleFightMarks", FightPos="FightPos", Monster="Monster")], [
        obj("Arena", [], drop_none([kit("Floor", "Kit/RampSegment", (0, 0, FINISH_Z + 1), scale=[1.6, 1, 1.2])])),
        obj("Monster", [] if "kit" in HAVE else monster_comps, position=[0, 0, GROOM_Z + 2], rotation=[0, 180, 0],
            scale=[1.3, 1.3, 1.3], template="Kit/Monster" if "kit" in HAVE else None),
        obj("Props", [], []),
        obj("FightPos", [], position=[0, 0, GROOM_Z - 0.6]),
    ])
    write("templates/Endings/Ending3Monster.json", {"root": e3})

    write_squad()
    write_pets()


# ---------------------------------------------------------------- the staircase finale

STAIR_FOOT_Z = FINISH_Z + 1.0     # path point 0: the foot of the staircase, on the flat
STAIR_FRONT_Z = FINISH_Z + 1.4    # front edge of the first step
STAIR_RISE = 0.3
STAIR_DEPTH = 0.8
STAIR_STEPS = 10                  # labelled X 1 .. X 1.9; the landing above them reads X 2
# The prize ladder runs through the rainbow from blush to violet; the landing keeps its gold.
STAIR_COLOURS = ["#FF8FB1", "#FFA27F", "#FFC46B", "#FFE46B", "#B9E986", "#7ED6C0", "#7EC8FF", "#9FA8FF", "#C49BFF",
                 "#F08BD8"]
# The side grooms: which step they wait beside (the share of the climb that earns them) and the side.
SIDE_GROOM_SPOTS = [(1, -1, "GroomA", "HouseCottage", 1), (4, 1, "GroomB", "HouseTown", 2), (7, -1, "GroomC", "HouseVilla", 3)]


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def multiplier_labels(count):
    # As the staircase's own labelling command writes them: "X " and a single-precision sum of
    # tenths printed with at most 7 significant digits (the 19th step onwards shows its drift).
    m, out = f32(1.0), []
    for _ in range(count):
        out.append("X " + format(m, ".7g"))
        m = f32(m + f32(0.1))
    return out


def stair_top(k):
    return STAIR_RISE * (k + 1)


def stair_mid_z(k):
    return STAIR_FRONT_Z + STAIR_DEPTH * k + STAIR_DEPTH / 2


def stars(count, y):
    return [obj(f"Star{i + 1}", [comp("MeshRenderer", mesh="meshes/StatusStar", sharedMaterial="materials/Status",
                                      castShadows=False), comp("AutoRotate", Axis=[0, 90, 0])],
                position=[(i - (count - 1) / 2) * 0.36, y, 0]) for i in range(count)]


# Where the main groom's crown sits: his head bone's height (hips 0.9 + spine 0.05 + head 0.47),
# and the height over it where the crown's ring (0.12 m before scaling) meets his hair, an
# ellipsoid of radii 0.142 and 0.1065 round 0.24 in the head's space.
GROOM_HEAD_Y = 1.42
GROOM_CROWN_SCALE = 1.05
GROOM_CROWN_SEAT = round(0.24 + 0.1065 * (1 - (0.12 * GROOM_CROWN_SCALE / 0.142) ** 2) ** 0.5 - 0.006, 4)


def write_staircase():
    """Endings/Ending 2: the staircase, its grooms, and Staircase/Top/GroomPos, the main groom's place at the top."""
    kit_ok = "kit" in HAVE
    landing_y = stair_top(STAIR_STEPS)
    landing_z = STAIR_FRONT_Z + STAIR_DEPTH * STAIR_STEPS
    steps = []
    for k in range(STAIR_STEPS):
        comps = [comp("MeshRenderer", mesh="meshes/StairStep", sharedMaterial="materials/StairBase")] if kit_ok else [block("materials/Stage")]
        steps.append(obj(f"Step{k + 1}", comps, position=[0, stair_top(k), stair_mid_z(k)],
                         scale=[1, 1, STAIR_DEPTH] if kit_ok else [2 * RAMP_HALF, 0.4, STAIR_DEPTH]))
    landing_comps = [comp("MeshRenderer", mesh="meshes/StairLanding", sharedMaterial="materials/StairTop")] if kit_ok else [block("materials/Stage")]
    steps.append(obj("Landing", landing_comps, position=[0, landing_y, landing_z]))

    path = [obj("P0", [], position=[0, 0, STAIR_FOOT_Z])]
    path += [obj(f"P{k + 1}", [], position=[0, stair_top(k), stair_mid_z(k)]) for k in range(STAIR_STEPS)]
    path.append(obj(f"P{STAIR_STEPS + 1}", [], position=[0, landing_y, landing_z + 1.0]))

    # Multiplier signs on each step's front face, right of where she climbs.
    labels = []
    captions = multiplier_labels(STAIR_STEPS + 1)
    for k in range(STAIR_STEPS + 1):
        target = f"Staircase/Steps/{'Landing' if k == STAIR_STEPS else f'Step{k + 1}'}"
        front = -0.02 if k == STAIR_STEPS else -STAIR_DEPTH / 2 - 0.02
        labels.append(obj(f"Label{k + 1}", [rect((0, 0), None, (0, 0), (240, 100)), image("#FFFFFFE0", "rounded", raycast=False),
                                            comp("WorldLabel", Target=target, Offset=[0.95, -0.15, front], Height=0.3,
                                                 BaseSize=[240, 100], BaseFont=70, MaxHeight=80, Label="./Text")],
                          [obj("Text", [full_rect(), text(captions[k], 62, "berry", bold=True)])]))
    canvas = obj("Labels", [comp("Canvas", referenceResolution=[1080, 1920], matchWidthOrHeight=0.5, sortingOrder=-1)], labels)

    data = []
    for k in range(STAIR_STEPS + 1):
        name = "Landing" if k == STAIR_STEPS else f"Step{k + 1}"
        data.append({"obj": f"Staircase/Steps/{name}", "_color": STAIR_COLOURS[min(k, len(STAIR_COLOURS) - 1)],
                     "txt": f"Staircase/Labels/Label{k + 1}/Text"})
    stairs = comp("Stairs", Data=data, StairsPath="Staircase/Path")

    top = obj("Top", [], [
        obj("Floor", [], position=[0, 0, 0]),
        obj("House", [comp("MeshRenderer", mesh="meshes/HousePalace", sharedMaterial="materials/House")] if kit_ok else [],
            position=[4.6, 0, 6.0], rotation=[0, -90, 0]),
        # The main groom's sign is the crown he wears: authored on his head as he waits at GroomPos
        # (the ending puts it on his head bone, so it goes with him).
        obj("status", [], stars(0, 0) + ([obj("Crown", [comp("MeshRenderer", mesh="meshes/Crown4", sharedMaterial="materials/Crown",
                                                              castShadows=False)],
                                               position=[0, GROOM_CROWN_SEAT, 0], scale=[GROOM_CROWN_SCALE] * 3)] if kit_ok else []),
            position=[0, GROOM_HEAD_Y, 2.1]),
        obj("GroomPos", [], position=[0, 0, 2.1], rotation=[0, 180, 0]),
    ], position=[0, landing_y, landing_z])

    grooms, balconies, refs = [], [], {}
    for g, (k, side, model, house_mesh, rank) in enumerate(SIDE_GROOM_SPOTS, start=1):
        y, z = stair_top(k), stair_mid_z(k)
        grooms.append(obj(f"G{g}", [], [
            obj("House", [comp("MeshRenderer", mesh=f"meshes/{house_mesh}", sharedMaterial="materials/House")] if kit_ok else [],
                position=[side * 2.6, -0.02, 0.6], rotation=[0, 90 * side, 0]),
            obj("status", [], stars(rank, 0) if kit_ok else [], position=[0, 2.2, 0]),
        ], position=[side * 2.35, y, z], rotation=[0, -90 * side, 0]))
        if kit_ok:
            balconies.append(obj(f"Balcony{g}", [comp("MeshRenderer", mesh="meshes/GroomBalcony", sharedMaterial="materials/Balcony")],
                                 position=[side * 2.35, y, z]))
        refs[f"G{g}"] = {"Obj": f"Grooms/G{g}", "House": f"Grooms/G{g}/House", "status": f"Grooms/G{g}/status"}
        if kit_ok:
            refs[f"G{g}"]["Prefeb"] = f"Models/{model}"
    ref = comp("Ending2Ref", **refs, G4={"House": "Staircase/Top/House", "status": "Staircase/Top/status"},
               _stairs="Staircase", Up_Floor="Staircase/Top/Floor", House="Staircase/Top/House", conffitiParticles="Confetti")
    e2 = obj("Ending 2", [ref, comp("FinaleGroomMark", GroomPos="Staircase/Top/GroomPos")], drop_none([
        obj("Staircase", [stairs], [obj("Steps", [], steps), obj("Path", [comp("ExtraPath", points=[f"./P{i}" for i in range(len(path))])], path),
                                    canvas, obj("Balconies", [], balconies), top]),
        obj("Grooms", [], grooms),
        obj("Confetti", [], position=[0, landing_y + 2.5, landing_z - 2.0], active=False,
            template="Particles/FinishConfiti" if have_file("templates/Particles/FinishConfiti.json") else None),
        obj("Models", [], [obj(m, [], template=f"Kit/{m}") for _, _, m, _, _ in SIDE_GROOM_SPOTS], active=False) if kit_ok else None,
    ]))
    write("templates/Endings/Ending 2.json", {"root": e2})


# ---------------------------------------------------------------- the squad of bridesmaids

# Slots behind the runner in joining order (local to the group root, which rides on her position):
# a V that opens behind her, so the run camera still sees her between the rows of friends.
# Where her friends run, from her: in a wedge that opens behind her, the first pair a clear step
# back and wide, so even a full squad of nine never closes round the bride.
SQUAD_SLOTS = [(-0.9, -1.2), (0.9, -1.2), (-1.4, -2.0), (1.4, -2.0), (-0.8, -2.9), (0.8, -2.9), (-1.45, -3.6), (1.45, -3.6),
               (0.0, -4.3)]
SQUAD_SCALE = 0.9   # her friends stand a little smaller than the bride
# Where they stand at the finish: two rows of guests flanking the aisle just before the finale.
SQUAD_FINAL = [(-1.1, FINISH_Z - 1.0, 25), (1.1, FINISH_Z - 1.0, -25), (-1.5, FINISH_Z - 2.0, 30), (1.5, FINISH_Z - 2.0, -30),
               (-1.0, FINISH_Z - 2.6, 20), (1.0, FINISH_Z - 2.6, -20), (-1.6, FINISH_Z - 3.4, 30), (1.6, FINISH_Z - 3.4, -30),
               (0.0, FINISH_Z - 3.6, 0)]


def write_pets():
    """Objs/PetsFollow: the pet carrier the level controller makes when the pet feature is on,
    with both pets (PetNmbr 0 the puppy, 1 the kitten); its follower shows one of them."""
    kit_ok = "kit" in HAVE
    pets = [obj(name, [] if kit_ok else [comp("Animator")], template=f"Kit/{name}" if kit_ok else None, active=False)
            for name in ("Puppy", "Kitten")]
    carrier = obj("PetsFollow", [comp("Rigidbody", useGravity=False, isKinematic=False),
                                 comp("PetFollower", rb=".", speed=5.0, AllPets=["Puppy", "Kitten"])], pets)
    write("templates/Objs/PetsFollow.json", {"root": carrier})


def write_squad():
    """Objs/Squad: the group root with its members, copied into the group at level start."""
    kit_ok = "kit" in HAVE
    members = []
    for k, ((sx, sz), (fx, fz, fr)) in enumerate(zip(SQUAD_SLOTS, SQUAD_FINAL), start=1):
        members.append(obj(f"Maid{k}", [comp("SquadPlayer", WalkPosition=[sx, 0, sz], FinalPos=[fx, 0, fz], FinalRot=[0, fr, 0])]
                                        + ([] if kit_ok else [comp("Animator")]),
                           position=[sx, 0, sz], scale=[SQUAD_SCALE] * 3, template=f"Kit/Bridesmaid{k}" if kit_ok else None))
    squad = obj("Squad", [comp("SquadController", SquadPlayers=[f"Members/Maid{k}" for k in range(1, len(members) + 1)])],
                [obj("Members", [], members, active=False)])
    write("templates/Objs/Squad.json", {"root": squad})

PARTICLES = [
    # name, colour, sprite, duration, loop, burst, rate, speed, size, gravity, shape
    ("ChangeCloth", "#FF8FB1", "spark", 1.2, False, 36, 0, 2.5, 0.25, 0.0, "Sphere"),
    ("PickGem", PALETTE["gem"], "diamond", 1.5, False, 18, 0, 2.0, 0.2, 0.4, "Sphere"),
    ("ChangeShoes", "#FFD166", "star", 1.2, False, 24, 0, 1.8, 0.22, 0.0, "Sphere"),
    ("ChangeHair", "#C4B5FD", "spark", 1.2, False, 28, 0, 2.2, 0.22, 0.0, "Sphere"),
    ("ThumbUp", "#3DDC97", "check", 1.0, True, 0, 1.5, 0.6, 0.6, -0.05, "Cone"),
    ("ThumbDown", "#FF5A5F", "cross", 1.0, True, 0, 1.5, 0.6, 0.6, -0.05, "Cone"),
    ("Hearts", "#FF4D8D", "heart", 2.0, True, 0, 6, 0.9, 0.35, -0.1, "Cone"),
    ("circlingStar", "#FFE066", "star", 2.0, False, 0, 8, 0.8, 0.18, 0.0, "Sphere"),
    ("FinishConfiti", "#FFC94A", "confetti", 3.0, False, 140, 0, 6.0, 0.16, 0.6, "Cone"),
    ("SmellClouds", "#9CCB5B", "cloud", 2.0, True, 0, 3, 0.4, 0.5, -0.05, "Sphere"),
    ("SmellCloudsTrail", "#A3B86C", "cloud", 2.0, True, 0, 5, 0.2, 0.4, -0.05, "Sphere"),
    ("AngryEmoji", "#FF4A3D", "angry", 2.5, False, 0, 4, 0.9, 0.6, -0.05, "Cone"),
    ("PickFit", "#5EEAD4", "spark", 1.2, False, 26, 0, 2.0, 0.22, 0.0, "Sphere"),
    ("PickFat", "#FB923C", "soft", 1.2, False, 22, 0, 1.6, 0.3, 0.3, "Sphere"),
]


def write_particles():
    for name, colour, sprite, duration, loop, burst, rate, speed, size, gravity, shape in PARTICLES:
        ps = comp("ParticleSystem", duration=duration, loop=loop, playOnAwake=True, startLifetime=min(duration, 1.2),
                  startSpeed=speed, startSize=size, startColor=colour, sprite=sprite, rateOverTime=float(rate),
                  bursts=[{"time": 0.0, "count": burst}] if burst else [], shape=shape, shapeRadius=0.3,
                  gravityModifier=gravity, sizeOverLifetimeEnd=0.4, maxParticles=max(burst, int(rate * 2) + 4, 8),
                  useColorOverLifetime=True,
                  colorOverLifetime={"colors": [{"t": 0, "c": colour}, {"t": 1, "c": colour}],
                                     "alphas": [{"t": 0, "a": 1}, {"t": 0.7, "a": 1}, {"t": 1, "a": 0}]})
        write(f"templates/Particles/{name}.json", {"root": obj(name, [ps])})


# ---------------------------------------------------------------- boot scene

PRIVACY_NOTICE = (
    "Aisle Dash shows ads to stay free. Our ad partners and our analytics service may use your "
    "device's advertising ID and basic play data to show and measure ads and to improve the game. "
    "You can read the details in our privacy policy. By tapping ACCEPT you agree to this use.")

SOUND_TYPES = ["OnClick", "BG", "PickGoodObj", "PickBadObj", "PickGem", "Fall", "Complete", "Fail",
               "CoinAddition", "Kiss", "cheering", "FinishVoiceOver", "GlassBreak", "ChestBoxOpen"]


def sound_rows():
    """One row per sound type with every clip made for it: sounds/T or sounds/T_1, T_2, ..."""
    rows = []
    folder = os.path.join(CONTENT, "sounds")
    names = sorted(f[:-5] for f in os.listdir(folder) if f.endswith(".json")) if os.path.isdir(folder) else []
    for t in SOUND_TYPES:
        clips = [f"sounds/{n}" for n in names if n == t or (n.startswith(t + "_") and n[len(t) + 1:].isdigit())]
        if clips:
            rows.append({"Type": t, "clip": clips})
    return rows


def camera(name, position, rotation, background="#FFD9E2", effect=False):
    """The main camera; with `effect`, the colour-channel screen effect, which the performance
    profile keeps on strong devices and removes on weak ones."""
    comps = [comp("Camera", fieldOfView=60.0, nearClipPlane=0.3, farClipPlane=300.0, backgroundColor=background),
             comp("CameraBrain", blendTime=0.6)]
    if effect:
        comps += [comp("Effect"), comp("PerformanceAdapter", m_PerfromanceType="PostProcess")]
    return obj(name, comps, position=list(position), rotation=list(rotation))


def vcam(name, follow=None, offset=(0, 3, -6), look=None, priority=10, active=None, position=(0, 0, 0), rotation=(0, 0, 0),
         fov=60.0):
    fields = {"priority": priority, "followOffset": list(offset), "fieldOfView": fov}
    if follow:
        fields["follow"] = follow
    if look:
        fields["lookAt"] = look
    # The performance profile sets how far each virtual camera sees (the fog ends there too).
    return obj(name, [comp("VirtualCamera", **fields),
                      comp("PerformanceAdapter", m_PerfromanceType="VirtualCamera", DistanceScale=VIEW_DISTANCE_SCALE)],
               active=active, position=list(position), rotation=list(rotation))


def lighting(sky_top, horizon):
    return [
        # Sun and ambient add up to about 1.2 on an upward face: pastel floors keep their colour
        # instead of washing out to white (and white pickups stand out on them).
        obj("Sun", [comp("Light", color="#FFF4E8", intensity=0.95)], rotation=[50, -30, 0]),
        # The performance profile moves the fog in to where the cameras stop seeing.
        obj("RenderSettings", [comp("RenderSettings", ambientColor="#A89BA8", fog=True, fogColor=horizon,
                                    fogStartDistance=40.0, fogEndDistance=140.0, sky=True, skyTopColor=sky_top,
                                    skyHorizonColor=horizon),
                               comp("PerformanceAdapter", m_PerfromanceType="FogSettings",
                                    DistanceScale=VIEW_DISTANCE_SCALE)]),
    ]


def sound_manager():
    # Lives in the boot scene and survives every scene load.
    return obj("SoundManager", [comp("SoundManager", soundData=sound_rows(), OneShotSound="./OneShot",
                                     BgSound="./Bg", OneShotVolumeLow="./OneShotLow")], [
        obj("OneShot", [comp("AudioSource", volume=1.0)]),
        obj("Bg", [comp("AudioSource", volume=0.7, loop=True)]),
        obj("OneShotLow", [comp("AudioSource", volume=0.35)]),
    ])


def write_boot():
    sound = sound_manager()
    canvas = obj("Canvas", [comp("Canvas", referenceResolution=[1080, 1920], matchWidthOrHeight=0.5)], [
        panel("PP", [
            label("Title", "AISLE DASH", (0.5, 0.82), (0, 0), (960, 200), size=110, color="berry", bold=True),
            label("Heading", "Your privacy", (0.5, 0.68), (0, 0), (900, 100), size=64, bold=True),
            obj("Notice", [rect((0.5, 0.5), None, (0, 40), (900, 520)),
                           text(PRIVACY_NOTICE, 42, "ink", align="UpperCenter")]),
            button("PrivacyPolicy", "Privacy policy", [call("Splash", "Splash.PrivacyPolicy")],
                   (0.5, 0.27), (0, 0), (520, 110), color="white", text_color="berry", text_size=44),
            button("Accept", "ACCEPT", [call("Splash", "Splash.Accept")], (0.5, 0.17), (0, 0), (640, 170)),
        ], color="paper", active=False),
        panel("Loading", [
            label("Title", "AISLE DASH", (0.5, 0.62), (0, 0), (960, 220), size=120, color="berry", bold=True),
            label("Tagline", "Dress up. Run. Say yes!", (0.5, 0.54), (0, 0), (900, 100), size=52, color="ink"),
            fill_bar("Bar", "rose", (0.5, 0.2), (0, 0), (760, 56), fill_name="FillBar"),
            label("Hint", "Loading...", (0.5, 0.15), (0, 0), (600, 80), size=40, color="ink"),
        ], color="blush", active=False),
    ])
    objects = drop_none([
        camera("Main Camera", (0, 1, -10), (0, 0, 0), background=PALETTE["blush"]),
        # The shader warm-up runs behind the loading bar, so the first level frame does not stall.
        obj("Splash", [comp("Splash", PP="Canvas/PP", Loading="Canvas/Loading", FillBar="Canvas/Loading/Bar/FillBar",
                            inital="AdsInitilizer", shadervarient="shadervariants/Game")]),
        obj("Init", [comp("Init")]),
        obj("PerformanceAdapter", [comp("PerformanceAdapter")]) if "PerformanceAdapter" in HAVE else None,
        obj("AdsInitilizer", [comp("AdsInitilizer")]),
        # The ad layer's pieces live with the controller and survive every scene load.
        obj("AssignAdIds_CB", [comp("AssignAdIds_CB", **AD_CONFIG), comp("IntiizeLovin_CB"),
                               comp("SecondNetworkAdapter"), comp("WatchRewardedVideoAd_CB"),
                               comp("InterstitialRequester", isSplashRequester=True)]),
        obj("AnalyticsManager", [comp("AnalyticsManager")]),
        sound,
        canvas,
        ads_layer(),
    ])
    write("scenes/Boot.json", {"objects": objects})


# The ad configuration. Both networks are served by our own house-ad network, so the ids only
# name its units; the code passes them on and never reads meaning into them.
AD_CONFIG = {
    "privacypolicy": "https://aisledash.example/privacy",
    "textToShare": "I am walking down the aisle in Aisle Dash! Can you dress better than me?",
    "moreGames": "https://aisledash.example/games",
    "LovinID": "house-mediation-key",
    "LovinInter": "house-max-interstitial",
    "LovinRewarded": "house-max-rewarded",
    "BannerAdUnitId": "house-max-banner",
    "admobAppID": "house-second-app",
    "admobInterstial": "house-second-interstitial",
    "admobRewarded": "house-second-rewarded",
    "admobBanner": "house-second-banner",
    "admobAppOpen": "house-second-app-open",
    "InterIDs": ["house-second-interstitial"],
    "RewardedIDs": ["house-second-rewarded", "house-second-rewarded-2"],
    "BannerIds": ["house-second-banner", "house-second-banner-2"],
    "adCaller": "AssignAdIds_CB",
    "adsPosition": "Bottom",
    "bannerType": "Simple_Banner",
    "showBanner": "showBanner",
}

# Our house ads: the games of our own studio that the ad screen shows.
AD_HEADLINES = ["GARDEN MATCH", "CAKE TOWER", "PUPPY PARLOR", "BEACH BLAST"]
AD_COLORS = ["#7EC8FF", "#FFB36B", "#B98BFF", "#3DDC97"]


def ads_layer():
    # Drawn above everything, the toasts included. Its screens stay off until an ad shows.
    interstitial = panel("Interstitial", [
        obj("Art", [rect((0, 0), (1, 1), (0, 0), (0, 0)), image(AD_COLORS[0], raycast=True)]),
        obj("Badge", [rect((0, 1), None, (90, -80), (110, 64)), image("gold", "rounded", raycast=False)], [
            label("Text", "AD", (0.5, 0.5), (0, 0), (110, 64), size=36, color="ink", bold=True)]),
        obj("Icon", [rect((0.5, 0.62), None, (0, 0), (420, 420)), image("white", "rounded", raycast=False)], [
            obj("Star", [rect((0.5, 0.5), None, (0, 0), (300, 300)), image("gold", "star", raycast=False)])]),
        label("Headline", "GARDEN MATCH", (0.5, 0.43), (0, 0), (1000, 160), size=100, color="white", bold=True,
              outline=True),
        label("Tagline", "Free to play. Tap to try it!", (0.5, 0.36), (0, 0), (1000, 90), size=52, color="white"),
        button("OpenAd", "PLAY FREE", [call("AdsLayer", "AdScreen.OpenAd")], (0.5, 0.2), (0, 0), (680, 180),
               color="mint", text_size=66),
        label("CloseTxt", "Close in 3", (1, 1), (-150, -80), (280, 70), size=40, color="white"),
        button("CloseAd", "X", [call("AdsLayer", "AdScreen.CloseAd")], (1, 1), (-90, -90), (130, 130),
               color="#3A2E39CC", text_size=64, active=False),
    ], color="ink", active=False)
    rewarded = panel("Rewarded", [
        obj("Badge", [rect((0, 1), None, (90, -80), (110, 64)), image("gold", "rounded", raycast=False)], [
            label("Text", "AD", (0.5, 0.5), (0, 0), (110, 64), size=36, color="ink", bold=True)]),
        obj("Screen", [rect((0.5, 0.58), None, (0, 0), (1000, 800)), image("#2A2030", "rounded", raycast=False)], [
            obj("Star", [rect((0.5, 0.3), None, (0, 0), (220, 220)), image("gold", "star", raycast=False)]),
            label("Headline", "GARDEN MATCH", (0.5, 0.8), (0, 0), (940, 140), size=86, color="white", bold=True),
        ]),
        fill_bar("Progress", "gold", (0.5, 0.27), (0, 0), (900, 40), back="#FFFFFF40", fill_name="Fill"),
        label("RewardTxt", "Reward in 8 s", (0.5, 0.22), (0, 0), (1000, 90), size=52, color="white", bold=True),
        button("OpenAd.2", "PLAY FREE", [call("AdsLayer", "AdScreen.OpenAd")], (0.5, 0.11), (0, 0), (560, 150),
               color="mint", text_size=56),
        button("CloseAd.2", "X", [call("AdsLayer", "AdScreen.CloseAd")], (1, 1), (-90, -90), (130, 130),
               color="#FFFFFF40", text_size=64),
    ], color="#120C16", active=False)
    banner = obj("Banner", [rect((0, 0), (1, 0), (0, 70), (0, 140)), image("white", raycast=True)], [
        obj("Badge", [rect((0, 0.5), None, (60, 0), (80, 50)), image("gold", "rounded", raycast=False)], [
            label("Text", "AD", (0.5, 0.5), (0, 0), (80, 50), size=30, color="ink", bold=True)]),
        obj("Icon", [rect((0, 0.5), None, (170, 0), (100, 100)), image("sky", "star", raycast=False)]),
        obj("BannerTxt", [rect((0.5, 0.5), None, (-20, 0), (560, 100)),
                          text("CAKE TOWER - play free", 42, "ink", bold=True, align="MiddleLeft")]),
        button("OpenBannerAd", "GET", [call("AdsLayer", "AdScreen.OpenBannerAd")], (1, 0.5), (-120, 0), (190, 100),
               color="mint", text_size=44),
    ], active=False)
    return obj("AdsLayer", [comp("Canvas", referenceResolution=[1080, 1920], matchWidthOrHeight=0.5, sortingOrder=1000),
                            comp("AdScreen", Interstitial="AdsLayer/Interstitial",
                                 InterCloseBtn="AdsLayer/Interstitial/CloseAd",
                                 InterCloseTxt="AdsLayer/Interstitial/CloseTxt",
                                 InterHeadline="AdsLayer/Interstitial/Headline",
                                 InterArt="AdsLayer/Interstitial/Art",
                                 Rewarded="AdsLayer/Rewarded", RewardTxt="AdsLayer/Rewarded/RewardTxt",
                                 RewardFill="AdsLayer/Rewarded/Progress/Fill",
                                 RewardHeadline="AdsLayer/Rewarded/Screen/Headline",
                                 RewardStar="AdsLayer/Rewarded/Screen/Star",
                                 Banner="AdsLayer/Banner", BannerTxt="AdsLayer/Banner/BannerTxt",
                                 Headlines=AD_HEADLINES, Colors=AD_COLORS,
                                 LandingUrl="https://aisledash.example/games")],
               [banner, interstitial, rewarded])


# ---------------------------------------------------------------- gameplay scene

def runner():
    comps = [
        comp("PlayerMovement", **RUNNER_TUNING, Head="./Head", MoveCamera="./MoveCamera", DieCamera="./DieCamera",
             MagnetCol="./MagnetCol"),
        comp("Rigidbody", useGravity=False, constraints=68, isKinematic=False),
        comp("CapsuleCollider", radius=0.25, height=1.6, center=[0, 0.8, 0], direction=1),
    ]
    # Her look (the outfit model with its lists), animator and pose player come from the kit's
    # runner, which the object starts from.
    if "kit" not in HAVE:
        comps += [comp("Animator"), comp("UpdateDress")]
    kids = drop_none([
        obj("Head", [], position=[0, 1.7, 0]),
        # Where her pet walks: beside her and a step behind.
        obj("PetSpot", [], position=[-0.55, 0, 0.2]),
        obj("MagnetCol", [comp("SphereCollider", isTrigger=True, radius=3.0, center=[0, 0.8, 0])],
            tag="MagnetCol", active=False),
        obj("DestCol", [box_trigger((2 * RAMP_HALF + 3.0, 3.0, 0.6), (0, 1.0, 0))], tag="DestCol",
            position=[0, 0, -4.0], active=False),
        # Ahead of the couple, a little to his side and high enough to clear them: the carried pose
        # fits the frame, and the balconies beside the stairs stay out of the way.
        vcam("MoveCamera", None, priority=30, active=False, position=(-1.5, 3.0, 5.2), rotation=(20, 164, 0)),
        vcam("DieCamera", None, priority=30, active=False, position=(0, 3.0, -3.0), rotation=(35, 0, 0)),
    ])
    return obj("Player", comps, kids, tag="Player", position=[0, 0, 0], template="Wardrobe/Runner" if "kit" in HAVE else None)


RUNNER_TUNING = {
    "ForwordSpeed": 6.0,
    # Speed multiplier by confidence: a shy runner dawdles, a confident one strides.
    "MoveBehavior": [{"t": 0, "v": 0.6, "in": 0.6, "out": 0.6}, {"t": 1, "v": 1.2, "in": 0.6, "out": 0.6}],
    "TurnSpeed": 50,
    "TurnAngle": 30,
    "RampWidth": RAMP_HALF,
}


def run_camera():
    # Follows the runner at its authored offset and steps back as her squad grows.
    cam = vcam("CamHandle", None, priority=10, position=(0, 4.2, -6.0), rotation=(22, 0, 0))
    cam["components"].append(comp("CamStepBack", CanFollow=True, Target="Player",
                                  PosBehavior=[{"t": 0, "v": 0, "in": 0, "out": 0.6}, {"t": 1, "v": 1, "in": 1.4, "out": 1.4}]))
    return cam


def finale_rig(name, position, look):
    # A rig that slowly circles the finale once it is switched on; its camera looks at the couple
    # (at chest height above the rig's own point, which the finales move to where they play).
    # Onlookers and walkers near the rig are hidden while it is on: nothing stands between its
    # camera and the couple.
    return obj(name, [comp("AutoRotate", enabled=False, Axis=[0, 18, 0]), comp("FinaleViewClear", Radius=7.0)], [
        # Three-quarters from behind her left shoulder; the spin then carries it round to her
        # side and in front of the couple, so both faces show.
        vcam("Cam", None, priority=20, look=look or f"{name}/LookPoint", position=(-2.3, 2.1, -3.9), rotation=(16, 30, 0)),
        obj("LookPoint", [], position=[0, 1.2, 0]),
    ], position=list(position), active=False)


def hud():
    # Faint key outlines show the three slots before any key is won, so the bar never looks empty.
    slots = [obj(f"KeySlot{k + 1}", [rect((0, 0.5), None, (40 + 90 * k, 0), (70, 70)), image("#3A2E3926", "key", raycast=False)])
             for k in range(3)]
    keys = slots + [obj(f"Key{k + 1}", [rect((0, 0.5), None, (40 + 90 * k, 0), (70, 70)), image("gold", "key", raycast=False)],
                        active=False) for k in range(3)]
    return panel("GamePlayScreen", [
        obj("LevelLabel", [rect((0.5, 1), None, (0, -90), (600, 90)), text("LEVEL 01", 56, "ink", bold=True),
                           comp("LevelId_Text", PreString="LEVEL ", txt=".")]),
        fill_bar("Distance_Bar", "mint", (0.5, 1), (0, -170), (700, 40)),
        obj("diamondBar", [rect((1, 1), None, (-150, -90), (220, 90)), image("white", "rounded", raycast=False)], [
            obj("Icon", [rect((0, 0.5), None, (50, 0), (60, 60)), image("gem", "diamond", raycast=False)]),
            # Counts to the saved coins, which every diamond raises at once; it moves as the
            # diamond's flight (a third of a second) reaches the bar.
            obj("Count", [rect((0.5, 0.5), None, (30, 0), (130, 80)), text("0", 52, "ink", bold=True),
                          comp("UIUpdate", TextType="coins", Text=".", Delay=0.3, Speed=3.0)]),
        ]),
        obj("keyBar", [rect((0, 1), None, (170, -90), (300, 90)), image("white", "rounded", raycast=False),
                       comp("KeyBarHandler", Keys=[f"./Key{k + 1}" for k in range(3)])], keys),
        obj("ConfidenceLabel", [rect((0.5, 0), None, (0, 230), (700, 60)), text("CONFIDENCE", 40, "berry", bold=True)]),
        fill_bar("Score_Bar", "rose", (0.5, 0), (0, 170), (700, 44), amount=0.5),
    ])


# Where the bar over her head floats, from her feet: low and just behind her, so it reads under
# her on the screen, over the ramp she has already run; the metres ahead of her stay clear, and
# her head never meets it when she jumps.
BAR_OFFSET = [0, 0.1, -0.9]


def over_head_bar():
    """The bar over her head: a 3D point that follows her, and a small screen canvas drawn there."""
    half = lambda name, amin, amax, origin: obj(name, [rect(amin, amax, (0, 0), (0, 0)),
                                                      image("mint", "square", raycast=False, image_type="Filled",
                                                            fillMethod="Horizontal", fillOrigin=origin, fillAmount=0.0)])
    look_a = obj("Bar_A", [rect((0.5, 0), None, (0, 24), (300, 34)), image("#FFFFFFE6", "bar", raycast=False)], [
        obj("Fill", [rect((0, 0), (1, 1), (0, 0), (-10, -10)),
                     image("rose", "bar", raycast=False, image_type="Filled", fillMethod="Horizontal", fillAmount=0.5)])])
    look_b = obj("Bar_B", [rect((0.5, 0), None, (0, 24), (300, 34)), image("#FFFFFFE6", "bar", raycast=False)], [
        obj("Halves", [rect((0, 0), (1, 1), (0, 0), (-12, -12))], [
            half("Left", (0, 0), (0.5, 1), 1), half("Right", (0.5, 0), (1, 1), 0)]),
        obj("Mid", [rect((0.5, 0), (0.5, 1), (0, 0), (4, 6)), image("ink", "square", raycast=False)])])
    panel_ = obj("BarPanel", [rect((0, 0), None, (0, 0), (320, 110), pivot=(0.5, 0.5))], [
        look_a, look_b,
        obj("Word", [rect((0.5, 1), None, (0, -20), (320, 56)), text("CUTE", 40, "white", bold=True, outline=True)]),
    ])
    canvas = obj("BarCanvas", [comp("Canvas", referenceResolution=[1080, 1920], matchWidthOrHeight=0.5, sortingOrder=-1)], [panel_])
    gradient = {"colors": [{"t": 0, "c": "#FF5A5F"}, {"t": 0.5, "c": "#FFC94A"}, {"t": 1, "c": "#3DDC97"}]}
    return obj("OverHeadBar", [comp("BarOnHead", offset=BAR_OFFSET, clr=gradient, bar="./BarCanvas/BarPanel/Bar_A/Fill",
                                    left="./BarCanvas/BarPanel/Bar_B/Halves/Left", right="./BarCanvas/BarPanel/Bar_B/Halves/Right",
                                    text="./BarCanvas/BarPanel/Word", Bar_A="./BarCanvas/BarPanel/Bar_A",
                                    Bar_B="./BarCanvas/BarPanel/Bar_B", panel="./BarCanvas/BarPanel")],
               [canvas], active=False)


def progress_pips():
    """Five pips under the level title during the first five levels: one more lights per level."""
    slots, pips = [], []
    for k in range(5):
        x = -160 + 80 * k
        slots.append(obj(f"Slot{k + 1}", [rect((0.5, 0.5), None, (x, 0), (56, 56)), image("#3A2E3933", "circle", raycast=False)]))
        pips.append(obj(f"Pip{k + 1}", [rect((0.5, 0.5), None, (x, 0), (56, 56)), image("rose", "heart", raycast=False)], active=False))
    return obj("LevelPips", [rect((0.5, 1), None, (0, -320), (460, 80)),
                             comp("FitFaitLvlBar", OnImgs=[f"./Pip{k + 1}" for k in range(5)])], slots + pips)


def menu():
    return panel("MainMenu", [
        coin_counter("CoinsCounter", (0.5, 1), (0, -80), delay=0.3),
        progress_pips(),
        obj("LevelLabel", [rect((0.5, 1), None, (0, -200), (800, 140)), text("LEVEL 01", 96, "berry", bold=True, outline=True),
                           comp("LevelId_Text", PreString="LEVEL ", txt=".")]),
        # The level's goal line (LevelGoal on its catalogue entry), when it asks something new.
        obj("GoalLine", [rect((0.5, 1), None, (0, -580), (1000, 130)), text("", 54, "berry", bold=True, outline=True),
                         comp("LevelGoalText", txt=".")]),
        obj("TapHint", [rect((0.5, 0), None, (0, 610), (900, 100)), text("TAP TO START", 72, "ink", bold=True)]),
        obj("DragHint", [rect((0.5, 0), None, (0, 520), (900, 80)), text("hold & drag to steer", 44, "ink")]),
        # The settings are a gear, as players expect them.
        button("SettingsPopup", "", [call("GameManager", "GameManager.SettingsPopup", True)],
               (1, 1), (-110, -110), (150, 150), color="white", text_color="berry", text_size=44,
               children=[obj("Gear", [rect((0.5, 0.5), None, (0, 0), (104, 104)), image("berry", "gear", raycast=False)])]),
        share_button(),
        promo_tile(),
        button("OnShopBtnClick", "SHOP", [call("GameManager", "GameManager.OnShopBtnClick")],
               (0, 1), (130, -110), (200, 150), color="gold", text_color="ink", text_size=48),
        pulsing(pressable(button("ChestPopup", "CHEST", [call("Canvas/ChestBox", "GameObject.SetActive", True)],
                                 (0, 1), (130, -290), (200, 150), color="sky", text_color="white", text_size=46)), 0.04, 0.7),
        pressable(button("ShowRatePopup", "RATE", [call("GameManager", "GameManager.ShowRatePopup")],
                         (1, 1), (-110, -290), (150, 150), color="white", text_color="berry", text_size=44)),
        upgrade_panel(),
    ])


def promo_tile():
    """The cross-promotion tile: another app of ours (its icon and title); a tap opens its store
    page. Hidden until a catalogue is there (SelfCrossPromotionHandler on the CrossPromo object)."""
    return obj("OpenCrossPromo", [rect((0, 1), None, (130, -510), (210, 270)), image("white", "rounded"),
                                  comp("Button", onClick=[])], [
        obj("Icon", [rect((0.5, 1), None, (0, -90), (150, 150)), image("white", raycast=False, preserveAspect=True)]),
        label("Title", "", (0.5, 0), (0, 78), (200, 50), size=26, color="ink", bold=True),
        obj("OpenCrossPromo.2", [rect((0.5, 0), None, (0, 30), (130, 44)), image("mint", "rounded"),
                                 comp("Button", onClick=[])], [
            label("Caption", "PLAY", (0.5, 0.5), (0, 0), (130, 44), size=26, color="white", bold=True)]),
    ], active=False)


def cross_promo():
    tile = "Canvas/MainMenu/OpenCrossPromo"
    return obj("CrossPromo", [comp("SelfCrossPromotionHandler", logOn=True, PromoImage=f"{tile}/Icon", PlayBtn=tile,
                                   OkBtn=f"{tile}/OpenCrossPromo.2", PromoWindow=tile, PromoTitle=f"{tile}/Title")])


def share_button():
    b = button("ShareScreenShot", "SHARE", [call("Canvas/MainMenu/ShareScreenShot", "ShareScreenScript_CB.ShareScreenShot")],
               (1, 1), (-110, -440), (150, 110), color="white", text_color="berry", text_size=32)
    b["components"].append(comp("ShareScreenScript_CB"))
    return b


# The upgrades of the menu's panel: name, caption, what a level above the first gives the runs
# (UpgradeEffect), how much per level, at most how much, and how the tile words it.
UPGRADES = [
    ("Confidence", "CONFIDENCE", "StartConfidence", 0.5, 5.0, "START BOOST"),
    ("Magnet", "MAGNET", "MagnetReach", 0.5, 4.0, "M REACH"),
    ("Coins", "COINS", "LevelCoins", 10.0, 500.0, "COINS/LEVEL"),
]


def upgrade_panel():
    base = "Canvas/MainMenu/upgradePanel"
    tiles, records = [], []
    for k, (name, caption, effect, per, most, words) in enumerate(UPGRADES):
        suffix = "" if k == 0 else f".{k + 1}"
        tile = f"Upgrade{name}"
        path = f"{base}/{tile}"
        tiles.append(obj(tile, [rect((0.5, 0.5), None, (-330 + 330 * k, -10), (310, 250)), image("blush", "rounded", raycast=False)], [
            label("Name", caption, (0.5, 1), (0, -34), (300, 50), size=40, color="berry", bold=True),
            label("Lvl", "Lvl.1", (0.5, 1), (0, -80), (300, 40), size=32, color="ink", bold=True),
            label("Effect", "+0", (0.5, 1), (0, -120), (300, 40), size=28, color="ink"),
            button("BuyBtn" + suffix, "", [call(base, "Upgrading.BuyBtn", k)], (0.5, 0), (0, 52), (250, 86), color="gold",
                   children=[obj("Coin", [rect((0, 0.5), None, (50, 0), (52, 52)), image("gem", "diamond", raycast=False)]),
                             obj("Price", [rect((0.5, 0.5), None, (24, 0), (160, 76)), text("30", 46, "ink", bold=True)])]),
            reward_button("BuyWithVideo" + suffix, "FREE", f"{path}/BuyWithVideo{suffix}", [call(base, "Upgrading.BuyWithVideo", k)],
                          anchor=(0.5, 0), pos=(0, 52), size=(250, 86), color="mint", text_size=40, active=False),
        ]))
        records.append({"Name": name, "lvl": f"{path}/Lvl", "Coins": f"{path}/BuyBtn{suffix}/Price",
                        "VideoBtn": f"{path}/BuyWithVideo{suffix}", "coinsBtn": f"{path}/BuyBtn{suffix}", "btn": path,
                        "Effect": effect, "PerLevel": per, "MaxBonus": most, "EffectTxt": f"{path}/Effect",
                        "EffectCaption": words})
    return obj("upgradePanel", [rect((0.5, 0), None, (0, 310), (1020, 300)), image("white", "rounded", raycast=True),
                                comp("Upgrading", UpgradeButtons=records)],
               [label("Title", "UPGRADES", (0.5, 1), (0, -2), (600, 44), size=34, color="berry", bold=True)] + tiles)


def chest_popup():
    """Nine boxes, one opened by each key; the total is claimed with a rewarded video."""
    base = "Canvas/ChestBox"
    win = f"{base}/Window"
    boxes = []
    for i in range(9):
        name = "ChestClick" if i == 0 else f"ChestClick.{i + 1}"
        x, y = -280 + 280 * (i % 3), 250 - 270 * (i // 3)
        boxes.append(obj(name, [rect((0.5, 0.5), None, (x, y), (240, 240)), image("blush", "rounded"),
                                comp("Button", onClick=[call(base, "ChestBoxController.ChestClick", i)])], [
            obj("Gift", [rect((0.5, 0.5), None, (0, 6), (170, 170)), image("rose", "gift", raycast=False)]),
            obj("Reveal", [rect((0, 0), (1, 1), (0, 0), (0, 0)), image("gold", "rounded", raycast=False)], [
                obj("Coin", [rect((0.5, 0.5), None, (0, 34), (96, 96)), image("gem", "diamond", raycast=False)]),
                obj("Price", [rect((0.5, 0.5), None, (0, -62), (220, 80)), text("+0", 60, "ink", bold=True)]),
            ], active=False),
        ]))
    keys = [obj(f"KeySlot{k + 1}", [rect((0.5, 0.5), None, (-320 + 80 * k, 0), (64, 64)), image("#3A2E3926", "key", raycast=False)])
            for k in range(9)]
    keys += [obj(f"Key{k + 1}", [rect((0.5, 0.5), None, (-320 + 80 * k, 0), (64, 64)), image("gold", "key", raycast=False)],
                 active=False) for k in range(9)]
    coin = obj("Coin", [rect((0.5, 1), None, (0, 0), (84, 84)), image("gem", "diamond", raycast=False),
                        comp("MoveCoins", speed=2.2, Delay=0.12)], active=False)
    window = obj("Window", [rect((0.5, 0.5), None, (0, 40), (960, 1420)), image("paper", "rounded")], [
        label("Title", "LUCKY CHEST", (0.5, 1), (0, -125), (800, 100), size=76, color="berry", bold=True),
        label("Hint", "Each key opens one box", (0.5, 1), (0, -195), (800, 56), size=40, color="ink"),
        obj("Wallet", [rect((0, 1), None, (150, -50), (230, 76)), image("blush", "bar", raycast=False)], [
            obj("Icon", [rect((0, 0.5), None, (44, 0), (60, 60)), image("gem", "diamond", raycast=False)]),
            obj("Count", [rect((0.5, 0.5), None, (30, 0), (150, 70)), text("0", 46, "ink", bold=True)])]),
        obj("Keys", [rect((0.5, 1), None, (0, -265), (760, 80))], keys),
        obj("Boxes", [rect((0.5, 0.5), None, (0, -10), (900, 820))], boxes),
        obj("Total", [rect((0.5, 0), None, (0, 250), (600, 90))], [
            label("Caption", "TOTAL", (0.5, 0.5), (-110, 0), (240, 80), size=48, color="berry", bold=True),
            obj("Amount", [rect((0.5, 0.5), None, (110, 0), (240, 80)), text("0", 64, "ink", bold=True)])]),
        reward_button("ClaimChest", "CLAIM", f"{win}/ClaimChest", [call(base, "ChestBoxController.Claim_RewardSuccess")],
                      anchor=(0.5, 0), pos=(0, 120), size=(560, 150), color="mint"),
        button("CloseClick", "X", [call(base, "ChestBoxController.CloseClick")], (1, 1), (-70, -70), (110, 110),
               color="rose", text_size=56, active=False),
        obj("CoinsLayer", [full_rect()], [coin]),
        obj("CoinGen", [rect((0.5, 0), None, (0, 200), (10, 10)),
                        comp("CoinsGenerator", endingPosition=f"{win}/Wallet/Icon", parent=f"{win}/CoinsLayer",
                             coin=f"{win}/CoinsLayer/Coin", delay=0.1, randomDifference=60, waitInGenerate=0.06,
                             totalNumOfCoins=12)], active=False),
        obj("Jingle", [comp("AudioSource", clip="sounds/CoinAddition", playOnAwake=False, volume=0.8), comp("GifSound", GifOpen=".")]),
    ])
    popup = panel("ChestBox", [window], color="dim", active=False)
    popup["scale"] = [0.95, 0.95, 0.95]
    popup["components"].append(comp(
        "ChestBoxController", PriceTxt=[f"{win}/Boxes/{b['name']}/Reveal/Price" for b in boxes],
        AllBoxes=[f"{win}/Boxes/{b['name']}" for b in boxes], AllKeys=[f"{win}/Keys/Key{k + 1}" for k in range(9)],
        TotalDiamondText=f"{win}/Total/Amount", ClaimBtn=f"{win}/ClaimChest", DiamondTxt=f"{win}/Wallet/Count",
        CoinGen=f"{win}/CoinGen", CloseBtn=f"{win}/CloseClick", _GifSound=f"{win}/Jingle"))
    return popup


def coin_counter(name, anchor, pos, delay):
    """A money pill (the gem) whose number counts to the saved coins (UIUpdate)."""
    return obj(name, [rect(anchor, None, pos, (280, 96)), image("white", "bar", raycast=False)], [
        obj("Icon", [rect((0, 0.5), None, (52, 0), (74, 74)), image("gem", "diamond", raycast=False)]),
        obj("Count", [rect((0.5, 0.5), None, (34, 0), (180, 86)), text("0", 54, "ink", bold=True),
                      comp("UIUpdate", TextType="coins", Text=".", Delay=delay, Speed=1.0)]),
    ])


CONFETTI_COLORS = ["rose", "gold", "sky", "mint", "berry", "#B98BFF"]


def confetti(name, count=34, seed=7):
    import random
    r = random.Random(seed)
    pieces = []
    for k in range(count):
        x, y = r.uniform(-500, 500), r.uniform(-40, 860)
        size = r.uniform(40, 72)
        pieces.append(obj(f"Piece{k + 1}", [rect((0.5, 0.5), None, (round(x), round(y)), (round(size), round(size * 0.6))),
                                            image(CONFETTI_COLORS[k % len(CONFETTI_COLORS)], "confetti", raycast=False)]))
    return obj(name, [full_rect()], pieces, active=False)


MULTIPLIER_HALF = 330    # half width of the x1 x3 x5 x3 x1 scale, canvas units


def multiplier_panel():
    third = 2 * MULTIPLIER_HALF / 3
    zones = [("x1", "grey", -2), ("x3", "sky", -1), ("x5", "gold", 0), ("x3", "sky", 1), ("x1", "grey", 2)]
    zone_w = 2 * MULTIPLIER_HALF / 5
    # The scale is split at a third and two thirds of its half-width, as the multiple is chosen.
    cuts = [(-MULTIPLIER_HALF, -2 * third / 2), (-2 * third / 2, -third / 2), (-third / 2, third / 2),
            (third / 2, 2 * third / 2), (2 * third / 2, MULTIPLIER_HALF)]
    scale = []
    for k, ((cap, color, _), (a, b)) in enumerate(zip(zones, cuts)):
        scale.append(obj(f"Zone{k + 1}", [rect((0.5, 0.5), None, (round((a + b) / 2), 0), (round(b - a) - 6, 84)),
                                           image(color, "rounded", raycast=False)], [
            label("Text", cap, (0.5, 0.5), (0, 0), (120, 80), size=46, color="ink", bold=True)]))
    behaviour = [{"t": -1, "v": -1, "in": 1.6, "out": 1.6}, {"t": 0, "v": 0, "in": 0.7, "out": 0.7},
                 {"t": 1, "v": 1, "in": 1.6, "out": 1.6}]
    return obj("Cash2x", [rect((0.5, 0.4), None, (0, 0), (900, 470)), image("#FFFFFFE6", "rounded", raycast=False),
                          comp("MultiRewardOnVideo", Indicator="./Scale/Indicator", Distance=MULTIPLIER_HALF - 10,
                               speed=1.1, Behavior=behaviour, AmountTxt="./Rewarded/Amount", MaxDis=MULTIPLIER_HALF,
                               ContinueBtn="./Next.2", doubbleBtn="./Rewarded")], [
        label("Caption", "STOP THE ARROW FOR MORE COINS", (0.5, 1), (0, -44), (860, 70), size=40, color="berry", bold=True),
        obj("Scale", [rect((0.5, 0.5), None, (0, 60), (2 * MULTIPLIER_HALF + 20, 100)), image("#3A2E3920", "rounded", raycast=False)],
            scale + [obj("Indicator", [rect((0.5, 0.5), None, (0, 66), (70, 56)), text("\u25BC", 60, "berry", bold=True)])]),
        reward_button("Rewarded", "", "Canvas/CompleteScreen/Cash2x/Rewarded",
                      [call("Canvas/CompleteScreen/Cash2x", "MultiRewardOnVideo.Rewarded")],
                      [call("Canvas/CompleteScreen/Cash2x", "MultiRewardOnVideo.VideoFailed")],
                      anchor=(0.5, 0), pos=(0, 110), size=(620, 160), color="mint",
                      extra_calls=[call("Canvas/CompleteScreen/Cash2x", "MultiRewardOnVideo.OnPressWatchVideo")],
                      label_child=obj("Amount", [rect((0.5, 0.5), None, (30, 0), (480, 140)), text("+0", 72, "white", bold=True)])),
        # Takes the watch button's place once the video has paid.
        button("Next.2", "CONTINUE", [call("GameManager", "GameManager.Next")], (0.5, 0), (0, 110), (620, 160),
               color="mint", active=False),
    ])


def complete_screen():
    progress_icons = []
    # One icon per level of the first bar (5) and of the second (4); lit icons sit over faint slots.
    for k in range(5):
        x = -300 + 150 * k
        progress_icons.append((f"Row1", obj(f"Slot{k + 1}", [rect((0.5, 0.5), None, (x, 0), (96, 96)), image("#FFFFFF80", "heart", raycast=False)])))
        progress_icons.append((f"Row1", obj(f"Lvl{k + 1}", [rect((0.5, 0.5), None, (x, 0), (96, 96)), image("rose", "heart", raycast=False)], active=False)))
    for k in range(4):
        x = -240 + 160 * k
        progress_icons.append((f"Row2", obj(f"Slot{k + 6}", [rect((0.5, 0.5), None, (x, 0), (96, 96)), image("#FFFFFF80", "crown", raycast=False)])))
        progress_icons.append((f"Row2", obj(f"Lvl{k + 6}", [rect((0.5, 0.5), None, (x, 0), (96, 96)), image("gold", "crown", raycast=False)], active=False)))
    def row(name, fill_name, color, icons):
        return obj(name, [rect((0.5, 0.62), None, (0, 0), (800, 120))], [
            fill_bar("Bar", color, (0.5, 0.5), (0, 0), (760, 34), back="#FFFFFF60", fill_name=fill_name),
        ] + icons, active=False)
    row1 = row("Row1", "Fill", "rose", [o for r, o in progress_icons if r == "Row1"])
    row2 = row("Row2", "Fill", "gold", [o for r, o in progress_icons if r == "Row2"])
    base = "Canvas/CompleteScreen"
    # The coins are placed from the top edge, where the counter they fly into sits.
    coin = obj("Coin", [rect((0.5, 1), None, (0, 0), (84, 84)), image("gem", "diamond", raycast=False),
                        comp("MoveCoins", speed=2.2, Delay=0.12)], active=False)
    coins_layer = obj("CoinsLayer", [full_rect()], [
        coin,
        # The burst rises in the strip above the title, level with the counter, and streams
        # across into it: it never crosses "LEVEL COMPLETE!".
        obj("CoinsGenerator", [rect((0.5, 1), None, (-300, -92), (10, 10)),
                               comp("CoinsGenerator", endingPosition=f"{base}/CoinsCounter/Icon", parent=f"{base}/CoinsLayer",
                                    coin=f"{base}/CoinsLayer/Coin", delay=0.35, randomDifference=40, waitInGenerate=0.07,
                                    totalNumOfCoins=12)]),
    ])
    screen = panel("CompleteScreen", [
        confetti("ConfettiPar"),
        label("Title", "LEVEL COMPLETE!", (0.5, 0.86), (0, 0), (1000, 160), size=96, color="white", bold=True, outline=True),
        coin_counter("CoinsCounter", (1, 1), (-180, -80), delay=0.9),
        obj("Reward", [rect((0.5, 0.74), None, (0, 0), (520, 150)), image("white", "rounded", raycast=False)], [
            obj("Coin", [rect((0, 0.5), None, (90, 0), (96, 96)), image("gem", "diamond", raycast=False)]),
            obj("PriceTxt", [rect((0.5, 0.5), None, (40, 0), (360, 130)), text("+0", 88, "berry", bold=True)]),
        ]),
        obj("LevelDone", [rect((0.5, 0.805), None, (0, 0), (900, 64)), text("Level 01 完成", 48, "white", bold=True, outline=True),
                          comp("LevelId_Text2", offset=-1, txt=".")]),
        label("LevelShow", "WELL DONE!", (0.5, 0.62), (0, 0), (900, 110), size=70, color="white", bold=True, outline=True),
        label("LevelTxt2", "YOUR ROAD TO THE ALTAR", (0.5, 0.665), (0, 0), (900, 70), size=44, color="white", bold=True,
              active=False),
        row1, row2,
        multiplier_panel(),
        button("Next", "NO THANKS", [call(base, "CompletePanel.showAd_OnNoThanks"), call("GameManager", "GameManager.Next")],
               (0.5, 0.16), (0, 0), (480, 120), color="#FFFFFF00", text_color="white", text_size=52),
        coins_layer,
    ], color="dim", active=False)
    screen["components"] += [
        comp("CompletePanel", PriceTxt=f"{base}/Reward/PriceTxt", LevelShow=[f"{base}/LevelShow"],
             Break_Anims=[f"{base}/Row1"], MonsterAnims=[f"{base}/Row2"], FillBar=f"{base}/Row1/Bar/Fill",
             MonsterFillBar=f"{base}/Row2/Bar/Fill",
             LevelImgs=[f"{base}/Row1/Lvl{k + 1}" for k in range(5)] + [f"{base}/Row2/Lvl{k + 6}" for k in range(4)],
             ConfettiPar=f"{base}/ConfettiPar", LevelTxt2=f"{base}/LevelTxt2", NoThanksBtn=f"{base}/Next"),
        # The panel's own interstitial trigger, used only under the default scenario.
        comp("ShowAds", enabled=False),
    ]
    return screen


def fail_screen():
    return panel("FailScreen", [
        label("Title", "OOPS!", (0.5, 0.8), (0, 0), (900, 160), size=110, color="white", bold=True, outline=True),
        obj("FailReason_txt", [rect((0.5, 0.66), None, (0, 0), (980, 160)), text("DRESS BETTER NEXT TIME", 60, "gold", bold=True)]),
        reward_button("Skip", "SKIP LEVEL", "Canvas/FailScreen/Skip", [call("GameManager", "GameManager.Skip")],
                      anchor=(0.5, 0.46), size=(640, 170), color="gold", text_color="ink"),
        reward_button("ForceKiss", "KISS ANYWAY", "Canvas/FailScreen/ForceKiss", [call("GameManager", "GameManager.ForceKiss")],
                      anchor=(0.5, 0.46), size=(640, 170), color="rose"),
        button("Restart_Btn", "TRY AGAIN", [call("GameManager", "GameManager.Restart_Btn")], (0.5, 0.28), (0, 0), (640, 170),
               color="white", text_color="berry"),
    ], color="dim", active=False)


def revive_screen():
    screen = panel("ReviveScreen", [
        label("Title", "CONTINUE?", (0.5, 0.76), (0, 0), (900, 160), size=100, color="white", bold=True, outline=True),
        obj("Timer", [rect((0.5, 0.6), None, (0, 0), (260, 260)), image("white", "circle", raycast=False)], [
            obj("Count", [full_rect(), text("5", 130, "berry", bold=True)]),
        ]),
        reward_button("Revive", "REVIVE", "Canvas/ReviveScreen/Revive", [call("GameManager", "GameManager.Revive")],
                      anchor=(0.5, 0.4), size=(640, 170), color="mint"),
    ], color="dim", active=False)
    # Five seconds to take the offer, then the fail screen.
    screen["components"].append(comp("ReviveScreen", txt="./Timer/Count"))
    return screen


def endings_panel():
    # The four ways a runner who reached the top of the staircase may end the level.
    choices = [("EndingByChoice", "KISS", 0), ("EndingByChoice.2", "WALK", 1), ("EndingByChoice.3", "LIFT", 2),
               ("EndingByChoice.4", "DANCE", 3)]
    # The question and one compact row under it, both in the sky: the couple below stays in view,
    # and so do the staircase's X labels at the bottom. The row fits the width of a 9:19.5 screen
    # too, each caption with room to spare inside its button.
    buttons = [button(n, caption, [call("GameManager", "GameManager.EndingByChoice", arg)], (0.5, 1),
                      (-352 + 235 * k, -430), (220, 130), color="rose" if k % 2 == 0 else "berry", text_size=42)
               for k, (n, caption, arg) in enumerate(choices)]
    return panel("Endings", [label("Title", "HOW DO YOU SAY YES?", (0.5, 0.86), (0, 0), (940, 140), size=64, color="white",
                                   bold=True, outline=True)] + buttons, active=False)


def switch_row(name, caption, op, y):
    """A settings row: its caption and the switch, whose picture shows on or off."""
    return obj(name, [rect((0.5, 0.5), None, (0, y), (680, 150)), image("blush", "rounded", raycast=False)], [
        label("Caption", caption, (0, 0.5), (200, 0), (340, 100), size=50, bold=True),
        button(op, "", [call("Canvas/SettingsPopUp", f"SettingsPanel.{op}")], (1, 0.5), (-120, 0), (190, 110),
               color="mint", children=[obj("State", [rect((0.5, 0.5), None, (0, 0), (72, 72)),
                                                     image("white", "check", raycast=False)])]),
    ])


def switch_look(path):
    """On: a check on mint. Off: a cross on grey."""
    return {"btn": f"{path}/State", "OnState": "check", "OffState": "cross",
            "face": path, "OnColor": PALETTE["mint"], "OffColor": "#A59AA0"}


def settings_popup():
    base = "Canvas/SettingsPopUp/Window"
    popup = panel("SettingsPopUp", [
        obj("Window", [rect((0.5, 0.5), None, (0, 0), (860, 980)), image("paper", "rounded")], [
            label("Title", "SETTINGS", (0.5, 1), (0, -110), (700, 120), size=80, color="berry", bold=True),
            switch_row("Vibration", "VIBRATION", "VibBtn", 190),
            switch_row("Music", "SOUND", "SoundBtn", 10),
            button("PrivacyPolicyLink", "Privacy policy", [call("Canvas/SettingsPopUp", "SettingsPanel.PrivacyPolicyLink")],
                   (0.5, 0.5), (0, -150), (480, 90), color="#FFFFFF00", text_color="berry", text_size=40),
            button("SettingsPopup.2", "CLOSE", [call("GameManager", "GameManager.SettingsPopup", False)],
                   (0.5, 0), (0, 130), (480, 140), color="rose"),
            button("close", "X", [call("Canvas/SettingsPopUp", "SettingsPanel.close")], (1, 1), (-70, -70), (110, 110),
                   color="rose", text_size=56),
        ]),
    ], color="dim", active=False)
    popup["components"].append(comp("SettingsPanel",
                                    Vibration=switch_look(f"{base}/Vibration/VibBtn"),
                                    Music=switch_look(f"{base}/Music/SoundBtn")))
    return popup


def pressable(b, dip=-10):
    """A button whose caption sinks while it is held (BtnClickAnim on its pointer events)."""
    b["components"] += [comp("BtnClickAnim", BtnImg="./Label", val=dip),
                        comp("EventTrigger", pointerDown=[call(".", "BtnClickAnim.On_Down")],
                             pointerUp=[call(".", "BtnClickAnim.On_Up")])]
    return b


def pulsing(b, range_=0.05, time=0.5):
    b["components"].append(comp("scaleEffect", RangeEffect=range_, _Time=time))
    return b


def rate_panel():
    base = "Canvas/RatePanel"
    form = f"{base}/Window/Form"
    stars = []
    for k in range(5):
        name = "StarsClick" if k == 0 else f"StarsClick.{k + 1}"
        stars.append(obj(name, [rect((0.5, 0.5), None, (-256 + 128 * k, 0), (116, 116)), image("#3A2E3930", "star"),
                                comp("Button", onClick=[call(base, "Rate_Us.StarsClick", k + 1)])], [
            obj("Lit", [full_rect(), image("gold", "star", raycast=False)], active=False)]))
    field = obj("Review", [rect((0.5, 0.5), None, (0, -150), (760, 220)), image("white", "rounded"),
                           comp("InputField", textComponent=f"{form}/Review/Text", placeholder=f"{form}/Review/Placeholder",
                                characterLimit=2000)], [
        obj("Text", [rect((0, 0), (1, 1), (0, 0), (-40, -30)), text("", 38, "ink", align="UpperLeft")]),
        obj("Placeholder", [rect((0, 0), (1, 1), (0, 0), (-40, -30)), text("Tell us what you think...", 38, "#3A2E3980",
                                                                          align="UpperLeft")]),
    ])
    window = obj("Window", [rect((0.5, 0.5), None, (0, 0), (900, 1000)), image("paper", "rounded"),
                            # The closing look; its follow-up hides the popup.
                            comp("AnimationControll", Anim="Close", delay=0.3,
                                 OnDelayClick=[call(base, "GameObject.SetActive", False)]),
                            comp("EnableLater", obj=f"{base}/Window/Close", time=1.0)], [
        obj("Form", [full_rect()], [
            label("Title", "ENJOYING AISLE DASH?", (0.5, 1), (0, -120), (720, 110), size=52, color="berry", bold=True),
            label("Ask", "Rate your wedding run", (0.5, 1), (0, -190), (840, 70), size=44, color="ink"),
            obj("Stars", [rect((0.5, 0.5), None, (0, 130), (700, 140))], stars),
            field,
            pressable(button("SendReview", "SEND", [call(base, "Rate_Us.SendReview")], (0.5, 0), (0, 120), (480, 140),
                             color="mint")),
        ]),
        obj("Thanks", [rect((0.5, 0.5), None, (0, 0), (840, 300)), text("THANKS !!", 84, "berry", bold=True)], active=False),
        button("Close", "X", [call(base, "Rate_Us.Close")], (1, 1), (-70, -70), (110, 110), color="rose", text_size=56),
    ])
    popup = panel("RatePanel", [window], color="dim", active=False)
    popup["components"].append(comp("Rate_Us", associatedSheet="AisleDashReviews", associatedWorksheet="Reviews",
                                    RatePanel=form, Thanks=f"{base}/Window/Thanks",
                                    Stars=[f"{form}/Stars/{b['name']}/Lit" for b in stars],
                                    input_Field=f"{form}/Review", SendBtn=f"{form}/SendReview"))
    return popup


def adopt_pop():
    pop = "Canvas/AdoptPop"
    popup = panel("AdoptPop", [
        obj("Window", [rect((0.5, 0.5), None, (0, 0), (880, 900)), image("paper", "rounded")], [
            label("Title", "ADOPT A PET?", (0.5, 1), (0, -110), (800, 120), size=70, color="berry", bold=True),
            obj("Heart", [rect((0.5, 0.5), None, (0, 150), (220, 220)), image("rose", "heart", raycast=False)]),
            label("Text", "A puppy or a kitten would love\nto walk the aisle with you!", (0.5, 0.5), (0, -20), (820, 160),
                  size=46),
            reward_button("AdoptPet", "ADOPT", f"{pop}/Window/AdoptPet", [call(pop, "AdoptPetPopUp.ClaimResult")],
                          anchor=(0.5, 0), pos=(0, 290), size=(560, 160), color="mint"),
            button("NoThanksClick", "NO THANKS", [call(pop, "AdoptPetPopUp.NoThanksClick")], (0.5, 0), (0, 120),
                   (420, 110), color="white", text_color="ink", text_size=44, active=False),
        ]),
    ], color="dim", active=False)
    popup["components"].append(comp("AdoptPetPopUp", NoThanks=f"{pop}/Window/NoThanksClick", ClaimBtn=f"{pop}/Window/AdoptPet"))
    return popup


def loading_screen(scene_name, title):
    """The loading screen on the way into or out of the shop: a full-screen button (tap to
    continue once the next scene is ready) that preloads `scene_name` while it is shown."""
    return obj("LoadNextScene", [full_rect(), image("blush", raycast=True),
                                 # No grey veil while the button waits to be ready: the screen is the button.
                                 comp("Button", onClick=[call("Canvas/LoadNextScene", "LoadingHandeler_CB.LoadNextScene")],
                                      disabledColor="#FFFFFF", pressedColor="#FFFFFF"),
                                 comp("LoadingHandeler_CB", sceneUnloking="FromSceneString", sceneName=scene_name,
                                      slider="./Bar/Fill", sliderText="./Percent", tapToContinue="./TapToContinue/Caption",
                                      loadingIndicator="./Indicator", tapToContinueObj="./TapToContinue")], [
        obj("Halo", [rect((0.5, 0.5), None, (0, 330), (420, 420)), image("white", "circle", raycast=False)]),
        obj("Ring", [rect((0.5, 0.5), None, (0, 330), (380, 380)), image("gold", "ring", raycast=False)]),
        obj("Dress", [rect((0.5, 0.5), None, (0, 330), (230, 230)), image("rose", "dress", raycast=False)]),
        label("Title", title, (0.5, 0.5), (0, 40), (1000, 150), size=84, color="berry", bold=True),
        fill_bar("Bar", "rose", (0.5, 0.5), (0, -130), (760, 64)),
        label("Percent", "0%", (0.5, 0.5), (0, -230), (400, 100), size=60, bold=True),
        label("Indicator", "getting everything ready...", (0.5, 0.5), (0, -340), (900, 90), size=46),
        obj("TapToContinue", [rect((0.5, 0.5), None, (0, -360), (720, 150)), image("mint", "rounded", raycast=False)], [
            label("Caption", "TAP TO CONTINUE", (0.5, 0.5), (0, 0), (700, 120), size=60, color="white", bold=True)],
            active=False),
    ], active=False)


def touch_field():
    # Full-screen and first in the canvas, so every button above it takes its own taps.
    return obj("TouchFeild", [full_rect(), image("#FFFFFF00", raycast=True), comp(TOUCH_TYPE, hint="./Hand")], [
        # A white hand drawn over a dark one a size up: it reads on the white stripe of every ramp.
        obj("Hand", [rect((0.5, 0), None, (0, 330), (176, 176)), image("ink", "hand", raycast=False)], [
            obj("Fill", [rect((0.5, 0.5), None, (0, 2), (148, 148)), image("white", "hand", raycast=False)])]),
    ])


TOUCH_TYPE = "TouchField"


def particle_manager():
    # The effect templates sit under the manager, switched off; copies are made from them.
    rows = [{"Type": name, "Particle": f"./{name}", "AllParticles": [f"./{name}"]} for name, *_ in PARTICLES]
    kids = [obj(name, template=f"Particles/{name}", active=False) for name, *_ in PARTICLES]
    return obj("ParticleManager", [comp("ParticleManager", particleData=rows)], kids)


def gameplay_manager():
    refs = {
        "MainMenu": "Canvas/MainMenu", "GamePlayScreen": "Canvas/GamePlayScreen",
        "CompleteScreen": "Canvas/CompleteScreen", "FailScreen": "Canvas/FailScreen",
        "ReviveScreen": "Canvas/ReviveScreen", "SettingsPopUp": "Canvas/SettingsPopUp",
        "RatePanel": "Canvas/RatePanel", "upgradePanel": "Canvas/MainMenu/upgradePanel",
        "AdoptPop": "Canvas/AdoptPop", "TouchFeild": "Canvas/TouchFeild",
        "ShopBtn": "Canvas/MainMenu/OnShopBtnClick", "RateBtn": "Canvas/MainMenu/ShowRatePopup",
        "Cash2x": "Canvas/CompleteScreen/Cash2x",
        "ConfettiPar": "Canvas/CompleteScreen/ConfettiPar", "Bar": "OverHeadBar", "_Endings": "Canvas/Endings",
        "diamondBar": "Canvas/GamePlayScreen/diamondBar", "keyBar": "Canvas/GamePlayScreen/keyBar",
        "All_Keys": [f"Canvas/GamePlayScreen/keyBar/Key{k + 1}" for k in range(3)],
        "Fail_SkipLvlReward": "Canvas/FailScreen/Skip", "Fail_kissReward": "Canvas/FailScreen/ForceKiss",
        "FailReason_txt": "Canvas/FailScreen/FailReason_txt",
        "Score_Bar": "Canvas/GamePlayScreen/Score_Bar/Fill", "Distance_Bar": "Canvas/GamePlayScreen/Distance_Bar/Fill",
        "UICamera": "Main Camera",
        "Player": "Player", "CamHandle": "CamHandle", "Groom": "Groom", "DestCol": "Player/DestCol",
        "RotatingCam": "RotatingCam", "RotatingCamMonster": "RotatingCamMonster", "KissPos1": "KissPos1",
        "InnerRamp": "Environment/InnerRamp", "FinishPoint": "FinishPoint", "PetObj_Parent": "PetObj_Parent",
        "SquadSpot": "SquadSpot", "PetSpot": "PetSpot",
        "ShopLoading": "Canvas/LoadNextScene", "PetDesiredPos": "Player/PetSpot",
        "Scenerio1_Levels": [f"Scenerio1_Levels/{entry_name(i, lv)}" for i, lv in enumerate(levels())],
        "Levels": [],
        "score": 3.0,
    }
    if have_file("materials/Ramp.json"):
        refs.update({"RampMat": "materials/Ramp", "StagMat": "materials/Stage", "diamondColorMat": "materials/Diamond"})
    return obj("GameManager", [comp("GameManager", **refs)])


def write_gameplay():
    canvas = obj("Canvas", [comp("Canvas", referenceResolution=[1080, 1920], matchWidthOrHeight=0.5)], [
        touch_field(), menu(), hud(), endings_panel(), complete_screen(), fail_screen(), revive_screen(),
        chest_popup(), settings_popup(), rate_panel(), adopt_pop(), loading_screen("DressUpShop", "DRESS SHOP"),
    ])
    # The level controller sets everything up when it is created, so it comes last: every object
    # it switches on or starts a routine on has been created and enabled before it.
    objects = drop_none([
        obj("Scenerio1_Levels", [], catalogue()),
        runner(),
        obj("Groom", [] if "kit" in HAVE else [comp("Animator")], position=[0, 0, GROOM_Z], rotation=[0, 180, 0],
            template="Kit/Groom" if "kit" in HAVE else None),
        obj("KissPos1", [], position=[0, 0, GROOM_Z - 0.7]),
        obj("FinishPoint", [], position=[0, 0, FINISH_Z]),
        obj("PetObj_Parent", []),
        # Where the squad of friends and the pet start (the level controller places them there).
        obj("SquadSpot", [], position=[0.139, 0.013, 69.186]),
        obj("PetSpot", [], position=[-0.52, 0.014, -10.03]),
        over_head_bar(),
        obj("Environment", [], [obj("InnerRamp", [], active=False)]),
        camera("Main Camera", (0, 4.2, -6.0), (22, 0, 0), background="#BFE6FF", effect=True),
        run_camera(),
        finale_rig("RotatingCam", (0, 0, GROOM_Z - 0.4), None),
        finale_rig("RotatingCamMonster", (0, 0, 0), "Player"),
        *lighting("#8FD3FF", "#FFE3EC"),
        particle_manager(),
        level_references(),
        canvas,
        cross_promo(),
        gameplay_manager(),
    ])
    write("scenes/GamePlay.json", {"objects": objects})


# The shop's wardrobe, in the order of the kit's tables (make_kit.py): each item's name, its
# caption, the colour of its button picture, and whether a rewarded video must open it first.
SHOP_DRESSES = [("Gown", "GOWN", "#FFB6CF", False), ("Ruffle", "RUFFLE", "#FF9EC0", False),
                ("Mermaid", "MERMAID", "#CDB8FF", True), ("Princess", "PRINCESS", "#9ED8FF", False),
                ("Cocktail", "COCKTAIL", "#FF6F9A", True)]
SHOP_HAIRS = [("Long", "LONG", "#F0CB7E", False), ("Bun", "BUN", "#7A4632", False),
              ("Curls", "CURLS", "#D9703F", True), ("Bob", "BOB", "#FF9EC4", False)]
SHOP_SHOES = [("Heels", "HEELS", "#FFD45C", False), ("Flats", "FLATS", "#FF7EB0", False),
              ("Boots", "BOOTS", "#7EC8FF", True)]
SHOP_BOUQUETS = [("Roses", "ROSES", "#FF6F9A", False), ("Lilies", "LILIES", "#E8F4FF", False),
                 ("Sunflowers", "SUNNY", "#FFC93C", True)]
SHOP = "Canvas/ShopScreen"
LOCK_CAPTION_ROOM = 42  # the strip at an item's foot kept clear for its caption


def shop_item(op, n, caption, color, sprite, index, material=None, nested=False, lock=None, grid_path=""):
    """One item button: its picture first (the child whose renderer lends the dummy its paint),
    its caption, and a lock overlay on top when the item must be opened by a video."""
    name = op if n == 1 else f"{op}.{n}"
    preview = [rect((0.5, 0.5), None, (0, 14), (96, 96)), image(color, sprite, raycast=False)]
    kids = []
    if material:
        # The paint the dummy takes: a renderer that draws nothing (the picture stands for it).
        paint = comp("MeshRenderer", enabled=False, mesh="meshes/Cube", sharedMaterial=f"materials/{material}")
        if nested:
            kids = [obj("Paint", [paint])]
        else:
            preview.append(paint)
    children = [obj("Preview", preview, kids or None),
                label("Caption", caption, (0.5, 0), (0, 20), (160, 34), size=26, color="ink", bold=True),
                # The frame around the item she wears now (DressShopObj moves it with each choice).
                obj("Chosen", [rect((0, 0), (1, 1), (0, 0), (18, 18)), image("berry", "frame", raycast=False)],
                    active=False)]
    if lock:
        lock_name, reward_name = lock
        path = f"{grid_path}/{name}/{lock_name}/{reward_name}"
        # The shade darkens the picture only, so the caption under it still reads; the padlock and
        # the video badge sit on the shade, and the whole item stays the video's tap target.
        children.append(obj(lock_name, [full_rect()], [
            obj("Shade", [rect((0, 0), (1, 1), (0, LOCK_CAPTION_ROOM / 2), (0, -LOCK_CAPTION_ROOM)),
                          image("#3A2E39A8", "rounded", raycast=False)]),
            obj(reward_name, [full_rect(), image("#FFFFFF00", raycast=True),
                              comp("Button", onClick=[call(path, "RewardedVideoButton.CallRewardedVideo")]),
                              comp("RewardedVideoButton", RewardInteger=1,
                                   onSuccess=[call(SHOP, "DressShopObj.GetReward", lock_name)])], [
                obj("Padlock", [rect((0.5, 1), None, (0, -36), (54, 54)), image("white", "lock", raycast=False)]),
                obj("Badge", [rect((0.5, 0), None, (0, LOCK_CAPTION_ROOM + 22), (124, 40)),
                              image("gold", "rounded", raycast=False)], [
                    label("Text", "\u25B6 FREE", (0.5, 0.5), (0, 0), (124, 40), size=26, color="ink", bold=True)]),
            ]),
        ]))
    return obj(name, [rect((0, 0.5), None, (0, 0), (170, 170)), image("white", "rounded"),
                      comp("Button", onClick=[call(SHOP, f"DressShopObj.{op}", index)])], children)


def write_shop():
    rows = []
    locks = []
    reward_count = [0]

    def lock_for(slot, item):
        reward_count[0] += 1
        k = reward_count[0]
        return (f"Lock_{slot}{item}", "GetReward" if k == 1 else f"GetReward.{k}")

    grid = f"{SHOP}/mainGrid"
    row_specs = [
        ("Dresses", "DRESSES", "ChangeDress", [(n, c, col, "dress", k, f"Dress{n}1", False, lk)
                                              for k, (n, c, col, lk) in enumerate(SHOP_DRESSES)]),
        ("Hairs", "HAIR", "ChangeHairs", [(n, c, col, "cloud", k, f"Hair{n}1", False, lk)
                                         for k, (n, c, col, lk) in enumerate(SHOP_HAIRS)]),
        # Bare feet first (index 0), then each set from index 1.
        ("Shoes", "SHOES", "ChangeShoes", [("None", "NONE", "#D8D0D4", "cross", 0, None, True, False)] +
         [(n, c, col, "shoe", k + 1, f"Shoe{n}1", True, lk) for k, (n, c, col, lk) in enumerate(SHOP_SHOES)]),
        ("Bouquets", "BOUQUET", "ChangeBouqet", [(n, c, col, "bouquet", k + 1, None, False, lk)
                                                for k, (n, c, col, lk) in enumerate(SHOP_BOUQUETS)]),
    ]
    counts = {}
    for r, (row_name, title, op, items) in enumerate(row_specs):
        buttons = []
        for j, (n, caption, color, sprite, index, material, nested, locked) in enumerate(items):
            counts[op] = counts.get(op, 0) + 1
            lock = lock_for(row_name[:-1] if row_name != "Dresses" else "Dress", n) if locked else None
            row_path = f"{grid}/{row_name}"
            b = shop_item(op, counts[op], caption, color, sprite, index, material, nested, lock, row_path)
            # Under the row's title, with room above it for the title and room below for the next row's.
            b["components"][0] = rect((0, 0.5), None, (100 + 196 * j, -21), (150, 150))
            buttons.append(b)
            if lock:
                locks.append(f"{row_path}/{b['name']}/{lock[0]}")
        rows.append(obj(row_name, [rect((0.5, 1), None, (0, -115 - 206 * r), (1000, 206))],
                        [label("Title", title, (0, 1), (110, -26), (220, 36), size=30, color="berry", bold=True)] + buttons))
    # Slides in from the right when the shop opens (DressShopObj), above the play button.
    grid_panel = obj("mainGrid", [rect((0.5, 0.1), None, (187, 195), (1040, 840), pivot=(0.5, 0)),
                                  image("#FFFFFFD0", "rounded", raycast=True)], rows)
    screen = obj("ShopScreen", [full_rect(),
                                comp("DressShopObj", CameraDressAnim="ShopCamera", DummyPlayer="Dummy",
                                     VideoLockBtns=locks, mainGrid=grid, BrideDummy="Dummy",
                                     loadingScreen="Canvas/LoadNextScene",
                                     AnimNames=["Dance", "HappyIdle"])], [
        label("Title", "DRESS SHOP", (0.5, 1), (0, -90), (800, 110), size=76, color="berry", bold=True, outline=True),
        grid_panel,
        pulsing(pressable(button("OnGamePlay", "PLAY", [call(SHOP, "DressShopObj.OnGamePlay")], (0.5, 0), (0, 275),
                                 (600, 150), color="mint", text_size=68)), 0.04, 0.6),
        button("LoadMe", "\u25C0", [call("ShopPlay", "LoadScene.LoadMe")], (0, 1), (90, -100), (120, 120),
               color="white", text_color="berry", text_size=56),
    ])
    canvas = obj("Canvas", [comp("Canvas", referenceResolution=[1080, 1920], matchWidthOrHeight=0.5)],
                 [screen, loading_screen("GamePlay", "TO THE AISLE!")])
    objects = drop_none([
        obj("ShopPlay", [comp("LoadScene", loadingScreen="Canvas/LoadNextScene")]),
        # The camera stands in front of her, a little above, and looks down so she stands in the
        # top half of the screen, above the item grid.
        obj("ShopCamera", [comp("Camera", fieldOfView=30.0, nearClipPlane=0.3, farClipPlane=60.0, backgroundColor="#FFD9E2")],
            position=[0, 0.92, 13.0], rotation=[8.5, 180, 0], active=False),
        obj("Stage", [block("materials/Stage")] if have_file("materials/Stage.json") else [],
            position=[0, -0.05, 0], scale=[1.6, 0.1, 1.6]),
        obj("Dummy", [] if "kit" in HAVE else [comp("Animator"), comp("UpdateDressShop")], position=[0, 0, 0],
            template="Wardrobe/ShopDummy" if "kit" in HAVE else None),
        *lighting("#FFE3EC", "#FFD9E2"),
        particle_manager(),
        canvas,
    ])
    write("scenes/DressUpShop.json", {"objects": objects})


def main():
    write("scenes/build.json", {"scenes": ["Boot", "GamePlay", "DressUpShop"]})
    write_boot()
    write_gameplay()
    write_shop()
    write_levels()
    write_particles()  # before the endings: the kiss ending uses the confetti template when it exists
    write_endings()
    for p in LEVEL_PROBLEMS:
        print(f"level refused: {p}", file=sys.stderr)
    return 1 if LEVEL_PROBLEMS else 0


if __name__ == "__main__":
    sys.exit(main())
