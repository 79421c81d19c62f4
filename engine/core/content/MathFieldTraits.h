#pragma once
// Content forms of colours, curves and gradients:
//   colour:   [r, g, b, a] (0..1) or "#RRGGBB" / "#RRGGBBAA"
//   curve:    [ {"t": 0, "v": 0.5, "in": 0, "out": 0}, ... ]   (or a plain number: constant)
//   gradient: { "colors": [ {"t": 0, "c": "#ff0000"} ], "alphas": [ {"t": 0, "a": 1} ], "mode": "Blend" }
#include "engine/core/content/FieldTraits.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Curve.h"
#include "engine/core/math/Gradient.h"

namespace eng {

template <>
struct FieldTraits<Color> {
    static void Read(Color& out, const nlohmann::json& j, LoadContext& ctx);
    static void Copy(const Color& s, Color& d, const CloneMap&) { d = s; }
};

template <>
struct FieldTraits<Curve> {
    static void Read(Curve& out, const nlohmann::json& j, LoadContext& ctx);
    static void Copy(const Curve& s, Curve& d, const CloneMap&) { d = s; }
};

template <>
struct FieldTraits<Gradient> {
    static void Read(Gradient& out, const nlohmann::json& j, LoadContext& ctx);
    static void Copy(const Gradient& s, Gradient& d, const CloneMap&) { d = s; }
};

}  // namespace eng
