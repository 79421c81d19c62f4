/*
 * Hides a magnet's video badge while the FreeMagnert preference is 0, and switches the runner's
 * magnet on when the rewarded video succeeds.
 */
#include "game/level/MagnetAD.h"

#include "engine/core/content/MathFieldTraits.h"
#include "engine/core/content/TypeBuilder.h"

#include "engine/core/object/World.h"
#include "engine/core/prefs/PreferenceStore.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/runner/PlayerMovement.h"

void MagnetAD::Describe(eng::TypeBuilder<MagnetAD>& t) {
    t.Field("AdObj", &MagnetAD::AdObj)
        .Field("Model", &MagnetAD::Model, eng::kRequired)
        .Method("RewardOnSuccess", &MagnetAD::RewardOnSuccess);
}

// This only switches the badge off; with any other value it keeps the state it already has.
void MagnetAD::OnEnable() {
    if (AdObj && world().prefs().GetInt(GameData::Keys::FreeMagnert, 0) == 0) AdObj->SetActive(false);
}

void MagnetAD::RewardOnSuccess() {
    GameManager* gm = GameManager::Get();
    if (gm) gm->Player->MagnetDetect(true);
}
