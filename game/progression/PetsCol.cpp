#include "game/progression/PetsCol.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/object/World.h"
#include "engine/core/physics/Collider.h"
#include "engine/core/prefs/PreferenceStore.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/flow/Splash.h"
#include "game/monetisation/RewardedVideoButton.h"
#include "game/progression/PetFollower.h"

void PetsCol::Describe(eng::TypeBuilder<PetsCol>& t) {
    t.Field("Pets", &PetsCol::Pets)
        .Field("_RewardVideoAdCaller_CB", &PetsCol::_RewardVideoAdCaller_CB)
        .Method("OnReward", &PetsCol::OnReward);
}

void PetsCol::OnEnable() {
    // Without the pet feature the pickup is never seen; with it, it waits on the ramp.
    if (!Splash::PetScenerio) gameObject().SetActive(false);
    for (eng::GameObject* p : Pets)
        if (p) p->SetActive(false);
    // The preview is the pet the player does not have.
    const size_t shown = world().prefs().GetInt(GameData::Keys::PetNmbr, 0) != 0 ? 0 : 1;
    if (shown < Pets.size() && Pets[shown]) Pets[shown]->SetActive(true);
}

void PetsCol::OnTriggerEnter(eng::Collider& other) {
    if (other.gameObject().tag() != "Player") return;
    if (_RewardVideoAdCaller_CB) _RewardVideoAdCaller_CB->CallRewardedVideo();
    world().Log("Rewardedd");
}

void PetsCol::OnReward() {
    eng::PreferenceStore& prefs = world().prefs();
    prefs.SetInt(GameData::Keys::PetNmbr, 1 - (prefs.GetInt(GameData::Keys::PetNmbr, 0) != 0 ? 1 : 0));
    GameManager* gm = GameManager::Get();
    // Her first pet is made here, from then on at every level start.
    const bool had = gm && gm->PetObj;
    eng::GameObject* carrier = gm ? gm->MakePet() : nullptr;
    if (carrier) {
        carrier->SetActive(true);
        PetFollower* f = carrier->GetComponent<PetFollower>();
        if (f && had) f->Pet_Update();  // a new carrier showed its pet as it was made
    } else {
        // Nothing can be made here: the new pet comes along from the next level.
        world().LogWarning("PetsCol: no pet carrier in this level; the pet follows from the next level");
    }
    gameObject().SetActive(false);
    prefs.SetString(GameData::Keys::PetFollow, "true");
}
