#!/usr/bin/env python3
"""Fails when the game keeps process-wide state that the one reset cannot reach.

    tools/check_statics.py [ROOT]      check game/ under ROOT (default: this checkout)
    tools/check_statics.py --self-test plant each kind of stray static in a copy and expect it caught

Every static of the game (a class's static data member, a variable at namespace scope, a
function's static) is defined through AISLE_STATIC / AISLE_STATIC_VAR (engine/core/object/
StaticState.h), so eng::ResetStaticState() puts all of them back. Constants are not state. A
static that holds nothing worth resetting says why on its line: `// static-state-ok: <why>`.
"""
import re
import sys

import source_check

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
    return source_check.check_tree(root, ("game",), (".h", ".cpp"), problems_of)


PLANTS = [
    ("game/flow/GameData.cpp", "bool GameData::Planted = false;"),
    ("game/flow/GameData.cpp", "glm::vec3 GameData::PlantedSpot{0.0f};"),
    ("game/flow/GameData.cpp", "int g_planted = 0;"),
    ("game/flow/GameData.cpp", "static eng::Material* s_planted;"),
    ("game/flow/GameData.cpp", "int PlantedCounter() {\n    static int calls = 0;\n    return ++calls;\n}"),
    ("game/flow/GameData.h", "struct Planted {\n    inline static int count = 0;\n};"),
]


def self_test(root):
    # Each stray static goes in at the end of the file, after everything it could lean on.
    return source_check.self_test(root, ("game",), check, PLANTS, lambda original, text: original + "\n" + text + "\n",
                                  "statics")


def main(argv):
    return source_check.run(argv, check, self_test,
                            lambda n: f"{n} static(s) of the game outside the one reset (engine/core/object/StaticState.h)",
                            "statics: every static of the game is reached by the one reset")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
