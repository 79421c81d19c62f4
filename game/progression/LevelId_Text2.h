#pragma once
#include <cstdint>
#include <string>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {
class Text;
}

// The level label of the complete screen: "Level 07 完成" (two digits up to 9).
class LevelId_Text2 : public eng::Component {
public:
    int32_t offset = 0;
    eng::Text* txt = nullptr;

    static void Describe(eng::TypeBuilder<LevelId_Text2>& t);
    static std::string Format(int32_t visibleLevelId, int32_t offset);
    void OnEnable() override;
};
