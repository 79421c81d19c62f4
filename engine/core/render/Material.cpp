/*
 * Edits, copies and loads the description of a surface. Parse fills the public fields from JSON,
 * the keyword methods treat a plain list as a set, and Clone gives a separate material that can
 * change without touching the shared one.
 */
#include "engine/core/render/Material.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace eng {

void Material::EnableKeyword(std::string_view k) {
    // The check keeps a keyword from being listed twice by this method. Parse adds a file's
    // keywords as they come, so DisableKeyword removes every match, not just the first.
    if (!IsKeywordEnabled(k)) keywords.emplace_back(k);
}

void Material::DisableKeyword(std::string_view k) {
    keywords.erase(std::remove(keywords.begin(), keywords.end(), k), keywords.end());
}

bool Material::IsKeywordEnabled(std::string_view k) const {
    return std::find(keywords.begin(), keywords.end(), k) != keywords.end();
}

// Fields are copied one by one, so a field added to the class must be added here too, or copies
// fall back to its default. The path gains a suffix: "materials/red" becomes "materials/red
// (Instance)".
std::unique_ptr<Material> Material::Clone() const {
    auto m = std::make_unique<Material>();
    m->color = color;
    m->mainTexture = mainTexture;
    m->tiling = tiling;
    m->transparent = transparent;
    m->smoothness = smoothness;
    m->unlit = unlit;
    m->keywords = keywords;
    m->SetPath(path() + " (Instance)");
    return m;
}

// Keys missing from the JSON leave their fields as they were. Fields are set as they are met, so
// after a false return the ones read before the bad key have already changed.
bool Material::Parse(const nlohmann::json& j, std::string& error) {
    if (!j.is_object()) {
        error = "a material must be a JSON object";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const nlohmann::json& v = it.value();
        if (k == "color") {
            if (v.is_string()) {
                auto c = Color::FromHex(v.get<std::string>());
                if (!c) {
                    error = "\"color\" must be \"#RRGGBB\" or \"#RRGGBBAA\"";
                    return false;
                }
                color = *c;
            } else if (v.is_array() && (v.size() == 3 || v.size() == 4) &&
                       std::all_of(v.begin(), v.end(), [](const nlohmann::json& e) { return e.is_number(); })) {
                // Three numbers mean an opaque colour: [1, 0, 0] gets alpha 1.
                color = Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                              v.size() == 4 ? v[3].get<float>() : 1.0f);
            } else {
                error = "\"color\" must be \"#RRGGBB\" or [r, g, b(, a)]";
                return false;
            }
        } else if (k == "mainTexture") {
            if (!v.is_string()) {
                error = "\"mainTexture\" must be a text";
                return false;
            }
            mainTexture = v.get<std::string>();
        } else if (k == "tiling") {
            if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
                error = "\"tiling\" must be [x, y]";
                return false;
            }
            tiling = glm::vec2(v[0].get<float>(), v[1].get<float>());
        } else if (k == "transparent" || k == "unlit") {
            if (!v.is_boolean()) {
                error = "\"" + k + "\" must be true or false";
                return false;
            }
            (k == "transparent" ? transparent : unlit) = v.get<bool>();
        } else if (k == "smoothness") {
            if (!v.is_number()) {
                error = "\"smoothness\" must be a number";
                return false;
            }
            // Out-of-range shine is limited rather than refused: 1.5 becomes 1.
            smoothness = std::clamp(v.get<float>(), 0.0f, 1.0f);
        } else if (k == "keywords") {
            if (!v.is_array()) {
                error = "\"keywords\" must be a list of texts";
                return false;
            }
            // The file's list replaces the keywords already held instead of adding to them.
            keywords.clear();
            for (const auto& e : v) {
                if (!e.is_string()) {
                    error = "\"keywords\" must be a list of texts";
                    return false;
                }
                keywords.push_back(e.get<std::string>());
            }
        } else if (k != "comment") {
            // An unknown key is an error, so a misspelt field name is reported instead of being
            // ignored. Only "comment" is passed over, with a value of any kind.
            error = "unknown material field \"" + k + "\"";
            return false;
        }
    }
    return true;
}

std::unique_ptr<Material> Material::MakePlaceholder() {
    auto m = std::make_unique<Material>();
    m->color = Color(1.0f, 0.0f, 1.0f, 1.0f);
    return m;
}

}  // namespace eng
