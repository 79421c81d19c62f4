/*
 * Fills the label on enable, leaving the number and its padding to LevelId_Text::Format: a saved
 * id of 6 with offset 0 becomes 6 + 1 = 7, written "07".
 */
#include "game/progression/LevelId_Text2.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/ui/Text.h"
#include "game/flow/GameData.h"
#include "game/progression/LevelId_Text.h"

void LevelId_Text2::Describe(eng::TypeBuilder<LevelId_Text2>& t) {
    t.Field("offset", &LevelId_Text2::offset).Field("txt", &LevelId_Text2::txt);
}

std::string LevelId_Text2::Format(int32_t visibleLevelId, int32_t offset) {
    return LevelId_Text::Format("Level ", visibleLevelId, offset) + " 完成";
}

void LevelId_Text2::OnEnable() {
    if (txt) txt->text = Format(GameData::VisibleLevelId(), offset);
}
