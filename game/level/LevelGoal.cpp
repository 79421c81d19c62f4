#include "game/level/LevelGoal.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelProperties.h"

void LevelGoal::Describe(eng::TypeBuilder<LevelGoal>& t) { t.Field("Text", &LevelGoal::Text); }

void LevelGoalText::Describe(eng::TypeBuilder<LevelGoalText>& t) { t.Field("txt", &LevelGoalText::txt); }

std::string LevelGoalText::CurrentGoal() {
    const GameManager* gm = GameManager::Get();
    const LevelProperties* level = gm ? gm->_LevelProperties() : nullptr;
    const LevelGoal* goal = level ? level->gameObject().GetComponent<LevelGoal>() : nullptr;
    return goal ? goal->Text : std::string();
}

// The menu may come up before the controller has chosen the level (the scene's objects are
// made in order): the line is read again when the label starts.
void LevelGoalText::OnEnable() { Refresh(); }
void LevelGoalText::Start() { Refresh(); }

void LevelGoalText::Refresh() {
    if (txt) txt->text = CurrentGoal();
}
