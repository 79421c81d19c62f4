"""The game's own sprite pictures (content/sprites/NAME.json): white shapes the UI and the
effects tint, each a signed distance of the point (x, y) in a -1..1 square, y up (negative
inside; see engine/core/math/Expression.h for the shape functions), with an optional `shade`
(the grey the pixel gets, 1 = white) and `border` (pixels of a 128 picture kept unscaled when
the sprite is sliced). The engine draws the plain shapes itself (square, rounded, bar, circle,
ring, star, heart, spark, cloud, confetti, check, cross, arrow, soft, shadow)."""


def union(*parts):
    out = parts[0]
    for p in parts[1:]:
        out = f"min({out}, {p})"
    return out


def cut(a, b):
    return f"max({a}, -({b}))"


SPRITES = {
    "coin": {"shape": "circle(x, y, 0.96)", "shade": "length(x, y) > 0.72 ? 0.8 : 1 - 0.15 * max(0, y)"},
    # A cut gem: flat top, wide girdle, point at the bottom.
    "diamond": {"shape": "max(max(max(y - 0.55, abs(x) - 0.95), (abs(x) - 0.95) * 0.5 + (y - 0.55) * 0.6 - 0.02 + 0.25), "
                         "abs(x) * 0.9 - (y + 0.95) * 0.62)",
                "shade": "y > 0.3 ? 1 : (x < 0 ? 0.78 : 0.9)"},
    "key": {"shape": union("abs(circle(x + 0.5, y, 0.34)) - 0.13", "box(x - 0.3, y, 0.55, 0.1, 0.05)",
                           "box(x - 0.7, y + 0.2, 0.08, 0.16, 0.02)", "box(x - 0.45, y + 0.17, 0.07, 0.12, 0.02)")},
    # A pointing hand for the "drag to play" hint.
    "hand": {"shape": union("box(x, y + 0.35, 0.42, 0.38, 0.2)", "segment(x, y, -0.22, -0.1, -0.22, 0.85, 0.14)",
                            "segment(x, y, 0.02, -0.15, 0.02, 0.18, 0.13)", "segment(x, y, 0.24, -0.18, 0.24, 0.12, 0.12)",
                            "segment(x, y, -0.38, -0.45, -0.68, -0.05, 0.12)", "box(x - 0.02, y + 0.85, 0.36, 0.12, 0.04)")},
    "lock": {"shape": cut(union("box(x, y + 0.3, 0.7, 0.55, 0.14)",
                                cut("abs(circle(x, y - 0.3, 0.42)) - 0.12", "box(x, y + 0.3, 1, 0.6, 0)")),
                          "circle(x, y + 0.25, 0.13)")},
    "gift": {"shape": cut(union("box(x, y + 0.25, 0.8, 0.62, 0.06)", "circle(x + 0.28, y - 0.55, 0.26)",
                                "circle(x - 0.28, y - 0.55, 0.26)"),
                          union("box(x, y + 0.25, 0.09, 1, 0)", "box(x, y - 0.2, 1, 0.07, 0)"))},
    "crown": {"shape": union("box(x, y + 0.45, 0.85, 0.25, 0.05)",
                             *[f"max(abs(x - {sx}) * 2.2 + y - 0.75, -y - 0.3)" for sx in ("-0.7", "0", "0.7")])},
    "dress": {"shape": union("box(x, y - 0.45, 0.28, 0.35, 0.1)",
                             "max(abs(x) - (0.2 + (0.2 - y) * 0.75), max(y - 0.2, -y - 0.95))")},
    "shoe": {"shape": union("box(x - 0.15, y + 0.35, 0.7, 0.16, 0.12)", "box(x + 0.6, y + 0.15, 0.12, 0.4, 0.04)",
                            cut("circle(x - 0.3, y + 0.2, 0.4)", "box(x - 0.3, y - 0.45, 1, 0.45, 0)"))},
    # A stem and five blooms in a fan.
    "bouquet": {"shape": union("segment(x, y, 0, -0.9, 0, -0.1, 0.12)",
                               *[f"circle(x - cos(pi * 0.5 + {i - 2} * 0.5) * 0.45, y - (sin(pi * 0.5 + {i - 2} * 0.5) * 0.45 + 0.05), 0.3)"
                                 for i in range(5)])},
    # A splinter of glass, the shards of a breaking pane: a long crooked triangle.
    "shard": {"shape": "max(max((x * 0.2659 + y * -0.9640 + -0.6332), (x * 0.8682 + y * 0.4961 + -0.4279)), (x * -0.9406 + y * 0.3396 + -0.3697))"},
    # A cross face for the angry effect: frowning brows, slits of eyes and a downturned mouth cut
    # out of a disc.
    "angry": {"shape": cut(cut(cut("circle(x, y, 0.96)", "segment(abs(x), y, 0.12, 0.38, 0.62, 0.56, 0.08)"),
                               "circle(abs(x) - 0.36, y - 0.14, 0.12)"),
                           cut("abs(circle(x, y + 0.72, 0.46)) - 0.08", "box(x, y + 0.85, 1.0, 0.45, 0)"))},
    # The settings button's cog: a disc with eight teeth round a hole.
    "gear": {"shape": cut(union("circle(x, y, 0.68)", "box((cos(fract((atan2(y, x) + pi * 2.125) / (pi * 0.25)) * pi * 0.25 - pi * 0.125) * length(x, y)) - 0.78, (sin(fract((atan2(y, x) + pi * 2.125) / (pi * 0.25)) * pi * 0.25 - pi * 0.125) * length(x, y)), 0.2, 0.17, 0.04)"), "circle(x, y, 0.28)")},
}


def write_sprites(write):
    for name, recipe in SPRITES.items():
        write(f"sprites/{name}.json", recipe)
