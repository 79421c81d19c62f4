#!/usr/bin/env python3
"""Fails when a source file includes a layer above its own, or the engine speaks of the game.

    tools/check_layers.py [ROOT]      check the tree at ROOT (default: this checkout)
    tools/check_layers.py --self-test plant each kind of wrong include in a copy and expect it caught

The layers, bottom to top (README, Layout):
  engine/core     the headless core, in floors (FLOORS below): a floor includes only floors below it
  engine/backend  the only code that includes SDL, GL, GLES or EGL
  game/           on the core; never on the backend
  app/            on everything
The engine (core and backend) never includes game code; the core never includes the backend.
The engine knows no game: none of the game's own words (GAME_WORDS: its characters, outfits,
finales and poses) appears in engine/, in code, texts or comments; the game's data is content.
An enumeration's names come from its enumerators (AISLE_ENUM), never from a second hand-written table.
A header that declares a field description (`static void Describe`) names the builder through
content/TypeBuilderFwd.h and leaves the JSON library to the file that defines it.
"""
import re
import sys

import source_check

# Each floor of the core and the floors it may include. Floors on one line of the README's
# table sit side by side and do not include each other unless listed here.
FLOORS = {
    # 0. data files opened safely
    "io": set(),
    # 1. base: no other floor but io
    "math": set(),
    "time": set(),
    "prefs": {"io"},
    "platform": {"io"},
    # 2. timed routines
    "routine": {"time"},
    # 3. objects and components
    "object": {"routine", "time", "math"},
    # 4. content loading and reflection
    "content": {"object", "routine", "time", "math"},
}
_BELOW_SYSTEMS = {"content", "object", "routine", "time", "math", "prefs", "platform", "io"}
FLOORS.update({
    # 5. systems
    "diag": _BELOW_SYSTEMS,
    "physics": _BELOW_SYSTEMS,
    "animation": _BELOW_SYSTEMS,
    "audio": _BELOW_SYSTEMS,
    "ui": _BELOW_SYSTEMS,
    # 6. systems built on systems: tweens move UI values, rendering reads animation and input
    "tween": _BELOW_SYSTEMS | {"ui"},
    "render": _BELOW_SYSTEMS | {"animation", "ui"},
})
# 7. the top floor: the world's assembly, its frame, cloning, the engine component list
FLOORS["world"] = set(FLOORS) - {"world"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
GRAPHICS = re.compile(r"^(SDL2?/|SDL[_.]|GL/|GLES\d?/|EGL/|KHR/)")
SOURCE_DIRS = ("engine", "game", "app")
# The game's own words. A word counts as a whole word, as a whole identifier ("fallintopool")
# or as camel-case parts of one ("bouquetSprite", "FallIntoPoolFrames", "kiss_pose"), in any case.
GAME_WORDS = {
    "kiss", "kissing", "bride", "brides", "groom", "grooms", "bridesmaid", "bridesmaids", "wedding", "weddings",
    "bouquet", "bouquets", "dress", "dresses", "shoe", "shoes", "veil", "tiara", "wardrobe", "squad", "monster",
    "monsters", "staircase", "finale", "finales", "confidence", "confidance", "fallintopool", "carewalk",
    "holdhands", "pickwalk", "glasshit", "happyidle", "catwalk",
}
TOKEN = re.compile(r"[A-Za-z]+")
CAMEL_PART = re.compile(r"[A-Z]?[a-z]+|[A-Z]+(?![a-z])")


def game_words_in(line):
    found = []
    for token in TOKEN.findall(line):
        # The whole identifier, and every run of its camel-case parts ("FallIntoPoolFrames").
        parts = [p.lower() for p in CAMEL_PART.findall(token)]
        runs = {"".join(parts[i:j]) for i in range(len(parts)) for j in range(i + 1, len(parts) + 1)}
        for word in sorted(runs | {token.lower()}):
            if word in GAME_WORDS and word not in found:
                found.append(word)
    return found


HEAVY_FOR_HEADERS = ("engine/core/content/TypeBuilder.h", "engine/core/content/FieldTraits.h",
                     "engine/core/content/MathFieldTraits.h", "nlohmann/json.hpp")


def layer_of(rel):
    parts = rel.split("/")
    if parts[0] == "engine" and len(parts) > 2 and parts[1] == "core":
        return ("core", parts[2] if len(parts) > 3 else "")
    if parts[0] == "engine" and len(parts) > 1 and parts[1] == "backend":
        return ("backend", "")
    return (parts[0], "")


def problems_of(rel, text):
    layer, floor = layer_of(rel)
    found = []
    if rel.startswith(("engine/", "game/")) and rel != "engine/core/content/EnumInfo.h":
        for line in text.split("\n"):
            if re.search(r"EnumInfo&\s*DescribeEnum\s*\(", line) and not line.lstrip().startswith("//"):
                found.append(f"{rel}: {line.strip()}: write the enumeration with AISLE_ENUM / AISLE_NESTED_ENUM, "
                             "so its names are not a second list")
    if layer in ("core", "backend"):
        for number, line in enumerate(text.split("\n"), start=1):
            for word in game_words_in(line):
                found.append(f"{rel}:{number}: \"{word}\" is the game's word; the engine knows no game "
                             "(the game's data belongs in content/)")
    describes = rel.endswith(".h") and "static void Describe" in text and not rel.startswith("engine/core/content/")
    for m in INCLUDE.finditer(text):
        kind, target = m.group(1), m.group(2)
        where = f"{rel}: {m.group(0).strip()}"
        if describes and target in HEAVY_FOR_HEADERS:
            found.append(f"{where}: a component header declares Describe with content/TypeBuilderFwd.h; "
                         "the .cpp that defines it includes the builder")
            continue
        if kind == "<":
            if GRAPHICS.match(target) and layer != "backend":
                found.append(f"{where}: SDL and GL belong to engine/backend only")
            continue
        if target.startswith("game/") and layer in ("core", "backend"):
            found.append(f"{where}: the engine never includes game code")
        elif target.startswith("engine/backend/") and layer in ("core", "game"):
            found.append(f"{where}: only app/ may include the backend")
        elif target.startswith("engine/core/") and layer == "core":
            parts = target.split("/")
            to = parts[2] if len(parts) > 3 else ""
            if to == floor:
                continue
            if floor not in FLOORS:
                found.append(f"{where}: engine/core/{floor}/ is not a floor of the core (add it to FLOORS)")
            elif to not in FLOORS[floor]:
                found.append(f"{where}: the {floor} floor may not include the {to} floor")
        elif GRAPHICS.match(target) and layer != "backend":
            found.append(f"{where}: SDL and GL belong to engine/backend only")
    return found


def check(root):
    return source_check.check_tree(root, SOURCE_DIRS, (".h", ".hpp", ".cpp", ".cc"), problems_of)


# A wrong include of every kind, planted into a copy of the tree: each must be reported.
PLANTS = [
    ("engine/core/object/Object.cpp", '#include "engine/core/world/EngineComponents.h"'),
    ("engine/core/object/Object.cpp", '#include "engine/core/physics/PhysicsWorld.h"'),
    ("engine/core/content/CloneMap.h", '#include "engine/core/ui/Image.h"'),
    ("engine/core/routine/RoutineFrames.cpp", '#include "engine/core/object/Component.h"'),
    ("engine/core/math/Color.cpp", '#include "engine/backend/sdl/Platform.h"'),
    ("engine/core/math/Color.cpp", '#include "game/GameTypes.h"'),
    ("engine/core/math/Color.cpp", "#include <SDL2/SDL.h>"),
    ("engine/core/render/Mesh.cpp", "#include <GLES3/gl3.h>"),
    ("engine/backend/sdl/PngWriter.cpp", '#include "game/GameTypes.h"'),
    ("game/GameTypes.cpp", '#include "engine/backend/sdl/Platform.h"'),
    ("game/GameTypes.cpp", "#include <SDL.h>"),
    ("engine/core/ui/Canvas.h", '#include "engine/core/content/TypeBuilder.h"'),
    ("game/runner/ExtraPath.h", "#include <nlohmann/json.hpp>"),
    ("game/level/GameEnding.h", 'inline const eng::EnumInfo& DescribeEnum(int*) { static const eng::EnumInfo e{{"A", 0}}; return e; }'),
    # The game's words in the engine: a pose by name, an item's sprite, a pose as an identifier.
    ("engine/core/render/PoseAnimator.cpp", '// plays "kiss" when the state asks for it'),
    ("engine/core/render/ProceduralImage.cpp", 'static const char* kFlowers = "bouquet";'),
    ("engine/backend/sdl/SpriteAtlas.cpp", "constexpr int FallIntoPoolFrames = 3;"),
    ("engine/core/animation/Animator.cpp", "static float brideSpeed = 1.0f;"),
]


def self_test(root):
    # Each wrong include goes in at the top of the file, where includes stand.
    return source_check.self_test(root, SOURCE_DIRS, check, PLANTS, lambda original, line: line + "\n" + original,
                                  "includes")


def main(argv):
    return source_check.run(argv, check, self_test,
                            lambda n: f"{n} problem(s): an include above its layer or the game's word in the engine (see README, Layout)",
                            "layers: every include stays at or below its own layer; the engine speaks of no game")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
