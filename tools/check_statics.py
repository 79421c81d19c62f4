#!/usr/bin/env python3
"""Fails when the game keeps process-wide state that the one reset cannot reach.

    tools/check_statics.py [ROOT]      check game/ under ROOT (default: this checkout)
    tools/check_statics.py --self-test plant each kind of stray static in a copy and expect it caught

Every static of the game (a class's static data member, a variable at namespace scope, a
function's static) is defined through AISLE_STATIC / AISLE_STATIC_VAR (engine/core/object/
StaticState.h), so eng::ResetStaticState() puts all of them back. Constants are not state. A
static that holds nothing worth resetting says why on its line: `// static-state-ok: <why>`.
"""
import os
import re
import shutil
import sys
import tempfile

EXEMPT = "static-state-ok:"
CONSTANT = re.compile(r"\b(const|constexpr|constinit)\b")
# `Type Class::member = ...;` or `Type Class::member{...};` or `Type Class::member;` at the left margin.
MEMBER_DEFINITION = re.compile(r"^[A-Za-z_][\w:<>,* &]*[\s*&]([A-Za-z_]\w*(?:::[A-Za-z_]\w*)+)\s*(=[^;]*|\{[^;]*\})?;")
# A variable at the left margin (namespace scope): `Type name = ...;`, `Type name{...};`, `Type name;`.
NAMESPACE_VARIABLE = re.compile(r"^(?:static\s+)?[A-Za-z_][\w:<>,* &]*[\s*&]([A-Za-z_]\w*)\s*(=[^;]*|\{[^;]*\})?;")
# An indented `static Type name ...` in a function body.
FUNCTION_STATIC = re.compile(r"^\s+static\s+(?!AISLE_STATIC_VAR)[A-Za-z_][\w:<>,* &]*[\s*&]([A-Za-z_]\w*)\s*(=|\{|;)")
# An in-class definition: `static inline T x = ...;` / `inline static T x;`
INLINE_MEMBER = re.compile(r"^\s*(?:static\s+inline|inline\s+static)\s+(?!.*\()[^;]*;")
NOT_A_VARIABLE = re.compile(r"^\s*(return|using|typedef|namespace|class|struct|enum|union|template|friend|extern|"
                            r"public|private|protected|case|goto|delete|throw|co_return|co_yield|#)\b")


def problems_of(rel, text):
    found = []
    for no, line in enumerate(text.split("\n"), start=1):
        code = line.split("//", 1)[0].rstrip()
        if not code or EXEMPT in line or "AISLE_STATIC" in code or CONSTANT.search(code):
            continue
        if NOT_A_VARIABLE.match(code) or "(" in code.split("=", 1)[0]:
            continue
        where = f"{rel}:{no}: {line.strip()}"
        if rel.endswith(".h"):
            if INLINE_MEMBER.match(code):
                found.append(f"{where}: define the static in the .cpp with AISLE_STATIC")
            continue
        if MEMBER_DEFINITION.match(code):
            found.append(f"{where}: define it with AISLE_STATIC(Name, first value) so the reset reaches it")
        elif not code[0].isspace() and NAMESPACE_VARIABLE.match(code):
            found.append(f"{where}: define it with AISLE_STATIC_VAR(Type, name, first value) so the reset reaches it")
        elif FUNCTION_STATIC.match(code):
            found.append(f"{where}: use static AISLE_STATIC_VAR(Type, name, first value), or say why with "
                         f"// {EXEMPT} ...")
    return found


def check(root):
    found = []
    for dirpath, _, files in os.walk(os.path.join(root, "game")):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as f:
                found += problems_of(rel, f.read())
    return found


PLANTS = [
    ("game/flow/GameData.cpp", "bool GameData::Planted = false;"),
    ("game/flow/GameData.cpp", "glm::vec3 GameData::PlantedSpot{0.0f};"),
    ("game/flow/GameData.cpp", "int g_planted = 0;"),
    ("game/flow/GameData.cpp", "static eng::Material* s_planted;"),
    ("game/flow/GameData.cpp", "int PlantedCounter() {\n    static int calls = 0;\n    return ++calls;\n}"),
    ("game/flow/GameData.h", "struct Planted {\n    inline static int count = 0;\n};"),
]


def self_test(root):
    base = check(root)
    if base:
        print("self-test needs a clean tree; it has:\n  " + "\n  ".join(base))
        return 1
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        shutil.copytree(os.path.join(root, "game"), os.path.join(tmp, "game"))
        for rel, text in PLANTS:
            path = os.path.join(tmp, rel)
            with open(path, encoding="utf-8") as f:
                original = f.read()
            with open(path, "w", encoding="utf-8") as f:
                f.write(original + "\n" + text + "\n")
            found = check(tmp)
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)
            if len(found) != 1 or rel not in found[0]:
                failures += 1
                print(f"not caught as one problem: {text!r} in {rel}: {found}")
    if failures == 0:
        print(f"self-test: all {len(PLANTS)} planted statics caught")
    return 1 if failures else 0


def main(argv):
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if len(argv) > 1 and argv[1] == "--self-test":
        return self_test(argv[2] if len(argv) > 2 else here)
    found = check(argv[1] if len(argv) > 1 else here)
    for p in found:
        print(p)
    if found:
        print(f"{len(found)} static(s) of the game outside the one reset (engine/core/object/StaticState.h)")
        return 1
    print("statics: every static of the game is reached by the one reset")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
