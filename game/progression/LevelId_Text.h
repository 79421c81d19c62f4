#pragma once
#include <cstdint>
#include <string>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {
class Text;
}

// A label that shows the level the player is on (the saved visible level id + 1, moved by
// `offset`), after `PreString` and in at least two digits: "LEVEL 01", "LEVEL 12".
class LevelId_Text : public eng::Component {
public:
    int32_t offset = 0;
    std::string PreString;
    eng::Text* txt = nullptr;

    static void Describe(eng::TypeBuilder<LevelId_Text>& t);

    // The label's text for a visible level id.
    static std::string Format(const std::string& preString, int32_t visibleLevelId, int32_t offset);

    void OnEnable() override;
};
