#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/content/Asset.h"
#include "engine/core/math/Color.h"

namespace eng {

// How a surface looks: a colour, an optional procedural texture, transparency and shine.
// Materials loaded by path ("materials/<name>" -> content/materials/<name>.json) are shared:
// changing one recolours every renderer that uses it. A renderer's material() makes its own copy.
//
// File form: { "color": "#FFFFFF", "mainTexture": "stripes:#FFC0CB:#FFFFFF", "tiling": [1, 1],
//              "transparent": false, "smoothness": 0.3, "unlit": false, "keywords": ["A"] }
// mainTexture names a procedural texture: "<pattern>:<colour>:<colour>" (see ProceduralImage).
class Material final : public Asset {
public:
    Color color = Color::White();
    std::string mainTexture;
    glm::vec2 tiling{1.0f};
    bool transparent = false;
    float smoothness = 0.3f;
    bool unlit = false;
    std::vector<std::string> keywords;

    void EnableKeyword(std::string_view k);
    void DisableKeyword(std::string_view k);
    bool IsKeywordEnabled(std::string_view k) const;

    std::unique_ptr<Material> Clone() const;
    void CopyMainTextureFrom(const Material& other) {
        mainTexture = other.mainTexture;
        tiling = other.tiling;
    }

    // Fills this material from a material file's JSON; false with a message on bad fields.
    bool Parse(const nlohmann::json& j, std::string& error);

    static std::unique_ptr<Material> MakePlaceholder();
};

}  // namespace eng
