#include "game/progression/LevelId_Text.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/ui/Text.h"
#include "game/flow/GameData.h"

void LevelId_Text::Describe(eng::TypeBuilder<LevelId_Text>& t) {
    t.Field("offset", &LevelId_Text::offset)
        .Field("PreString", &LevelId_Text::PreString)
        .Field("txt", &LevelId_Text::txt);
}

std::string LevelId_Text::Format(const std::string& preString, int32_t visibleLevelId, int32_t offset) {
    // Summed wide: a saved id near the integer limit still gives its number, not a wrapped one.
    const int64_t n = static_cast<int64_t>(visibleLevelId) + offset + 1;
    return preString + (n > 9 ? "" : "0") + std::to_string(n);
}

void LevelId_Text::OnEnable() {
    if (txt) txt->text = Format(PreString, GameData::VisibleLevelId(), offset);
}
