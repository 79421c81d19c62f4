/*
 * Reads colours, curves and gradients, each of which accepts a short form or leaves parts
 * optional. Keys are checked and gathered in local lists, and handed over with SetKeys only when
 * the whole list is good, so a bad key leaves the target's keys as they were. Colour keys of a
 * gradient go through the colour reader and so accept the same forms as a colour field.
 */
#include "engine/core/content/MathFieldTraits.h"

#include <cmath>
#include <limits>

namespace eng {

void FieldTraits<Color>::Read(Color& out, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_string()) {
        const auto c = Color::FromHex(j.get<std::string>());
        if (!c) ctx.Fail("\"" + j.get<std::string>() + "\" is not a colour (#RRGGBB or #RRGGBBAA)");
        out = *c;
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) ctx.Fail("expected a colour: [r, g, b, a] or \"#RRGGBB\"");
    // Alpha starts at 1, so [1, 0, 0] gives an opaque red.
    float v[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) ctx.Fail("colour channels must be numbers");
        CheckMagnitude(j[i].get<double>(), ctx);
        v[i] = j[i].get<float>();
    }
    out = Color(v[0], v[1], v[2], v[3]);
}

namespace {
// A missing tangent is 0, which is flat.
float TangentOf(const nlohmann::json& k, const char* name, LoadContext& ctx) {
    auto it = k.find(name);
    if (it == k.end()) return 0.0f;
    // JSON has no number for infinity, hence the words; both give the same infinite tangent.
    if (it->is_string() && (it->get<std::string>() == "inf" || it->get<std::string>() == "step"))
        return std::numeric_limits<float>::infinity();
    // Any other text ends up here and is refused.
    if (!it->is_number()) ctx.Fail(std::string("curve key \"") + name + "\" must be a number or \"inf\"");
    CheckMagnitude(it->get<double>(), ctx);
    return it->get<float>();
}
}  // namespace

void FieldTraits<Curve>::Read(Curve& out, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_number()) {
        CheckMagnitude(j.get<double>(), ctx);
        // A bare number such as 0.5 becomes a curve that holds 0.5 from time 0 to 1.
        out = Curve::Constant(0.0f, 1.0f, j.get<float>());
        return;
    }
    if (!j.is_array()) ctx.Fail("expected a curve: an array of {\"t\", \"v\", \"in\", \"out\"} keys");
    if (j.size() > ContentLimits::kMaxListEntries) ctx.Fail("too many curve keys");
    std::vector<Keyframe> keys;
    for (const auto& k : j) {
        // The contains tests come first because [] on a const JSON object must not be used with a
        // missing key.
        if (!k.is_object() || !k.contains("t") || !k.contains("v") || !k["t"].is_number() || !k["v"].is_number())
            ctx.Fail("a curve key needs numbers \"t\" and \"v\"");
        CheckMagnitude(k["t"].get<double>(), ctx);
        CheckMagnitude(k["v"].get<double>(), ctx);
        Keyframe key;
        key.time = k["t"].get<float>();
        key.value = k["v"].get<float>();
        key.inTangent = TangentOf(k, "in", ctx);
        key.outTangent = TangentOf(k, "out", ctx);
        keys.push_back(key);
    }
    out.SetKeys(std::move(keys));
}

void FieldTraits<Gradient>::Read(Gradient& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected a gradient object with \"colors\" and \"alphas\"");
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    // Static because keysOf returns a reference, which must outlive the lambda; a missing list
    // then simply reads as one without keys.
    static const nlohmann::json kNoKeys = nlohmann::json::array();
    const auto keysOf = [&](const char* name) -> const nlohmann::json& {
        auto it = j.find(name);
        if (it == j.end()) return kNoKeys;
        if (!it->is_array() || it->size() > ContentLimits::kMaxListEntries)
            ctx.Fail(std::string("gradient \"") + name + "\" must be a list of keys");
        return *it;
    };
    for (const auto& c : keysOf("colors")) {
        if (!c.is_object() || !c.contains("t") || !c.contains("c") || !c["t"].is_number())
            ctx.Fail("a gradient colour key needs \"t\" and \"c\"");
        CheckMagnitude(c["t"].get<double>(), ctx);
        GradientColorKey key;
        key.time = c["t"].get<float>();
        FieldTraits<Color>::Read(key.color, c["c"], ctx);
        colors.push_back(key);
    }
    for (const auto& a : keysOf("alphas")) {
        if (!a.is_object() || !a.contains("t") || !a.contains("a") || !a["t"].is_number() || !a["a"].is_number())
            ctx.Fail("a gradient alpha key needs numbers \"t\" and \"a\"");
        CheckMagnitude(a["a"].get<double>(), ctx);
        CheckMagnitude(a["t"].get<double>(), ctx);
        // The alpha comes first and the time second in this initialiser.
        alphas.push_back(GradientAlphaKey{a["a"].get<float>(), a["t"].get<float>()});
    }
    out.SetKeys(std::move(colors), std::move(alphas));
    const auto modeIt = j.find("mode");
    if (modeIt != j.end() && !modeIt->is_string()) ctx.Fail("gradient \"mode\" must be Blend or Fixed");
    // Without "mode" the gradient blends; the names are matched exactly, so "blend" is refused.
    const std::string mode = modeIt != j.end() ? modeIt->get<std::string>() : std::string("Blend");
    if (mode == "Blend") out.SetMode(GradientMode::Blend);
    else if (mode == "Fixed") out.SetMode(GradientMode::Fixed);
    else ctx.Fail("gradient \"mode\" must be Blend or Fixed");
}

}  // namespace eng
