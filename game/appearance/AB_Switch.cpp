#include "game/appearance/AB_Switch.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/object/GameObject.h"
#include "game/flow/GameManager.h"

void AB_Switch::Describe(eng::TypeBuilder<AB_Switch>& t) {
    t.Field("ForWeddingOnly", &AB_Switch::ForWeddingOnly).Field("ForFitFatOnly", &AB_Switch::ForFitFatOnly);
}

void AB_Switch::Apply() {
    // Without a controller (another scene, or before it is made) the last level's type holds.
    const GameManager* gm = GameManager::Get();
    const auto type = gm ? gm->LevelType : GameManager::LastLevelType;
    const bool fat = type == LevelProperties::EndingBasedOn::Fat;
    if (ForFitFatOnly) ForFitFatOnly->SetActive(fat);
    if (ForWeddingOnly) ForWeddingOnly->SetActive(!fat);
}
