/*
 * Grows the popup from nothing, offers "no thanks" after a delay and sends both answers through
 * RunFinish, which starts the finale at most once per opening. A claim saves the pet, starts the
 * finale and leaves the closing to a delayed Afeer; a refusal does it all in one call.
 * `finishStarted_` ties the paths together and is cleared on each enable.
 */
#include "game/progression/AdoptPetPopUp.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/object/Transform.h"
#include "engine/core/object/World.h"
#include "engine/core/prefs/PreferenceStore.h"
#include "engine/core/tween/TweenSystem.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/runner/PlayerMovement.h"

void AdoptPetPopUp::Describe(eng::TypeBuilder<AdoptPetPopUp>& t) {
    t.Field("NoThanks", &AdoptPetPopUp::NoThanks)
        .Field("ClaimBtn", &AdoptPetPopUp::ClaimBtn)
        .Method("ClaimResult", &AdoptPetPopUp::ClaimResult)
        .Method("NoThanksClick", &AdoptPetPopUp::NoThanksClick)
        .Method("Afeer", &AdoptPetPopUp::Afeer);
}

void AdoptPetPopUp::OnEnable() {
    finishStarted_ = false;
    transform().SetLocalScale(glm::vec3(0.0f));
    world().tweens().Scale(transform(), glm::vec3(1.0f), 0.2f);
    (void)world().prefs().GetInt(GameData::Keys::adoptpop, 0);
    if (NoThanks) NoThanks->SetActive(false);
    StartRoutine(ShowNoThanksLater());
}

eng::Routine AdoptPetPopUp::ShowNoThanksLater() {
    co_await eng::Seconds(kNoThanksAfter);
    // The answer may have come during the wait; without the flag test a claim's hidden button
    // would reappear.
    if (NoThanks && !finishStarted_) NoThanks->SetActive(true);
}

void AdoptPetPopUp::RunFinish(bool adopted) {
    // The finish runs once: a claim's second call (0.2 s later) and a late "no thanks" only close.
    if (finishStarted_) return;
    // Set before the manager is looked up, so a call that finds no manager or player still uses up
    // the one run.
    finishStarted_ = true;
    GameManager* gm = GameManager::Get();
    if (!gm || !gm->Player) return;
    if (gm->PlayHeldFinale()) return;  // a staircase or monster level: its own finale
    if (adopted) gm->Player->FinishMove();
    else gm->Player->FinishMove2();
}

void AdoptPetPopUp::ClaimResult() {
    world().prefs().SetString(GameData::Keys::PetFollow, "true");
    if (NoThanks) NoThanks->SetActive(false);
    RunFinish(true);
    // A routine of the level controller: this popup may be closed before it runs.
    if (GameManager* gm = GameManager::Get()) {
        // Held weakly because the delayed call can outlive the popup; it then does nothing.
        eng::Weak<AdoptPetPopUp> self = this;
        gm->StartRoutine(GameManager::Delay(
            [self] {
                if (self) self->Afeer();
            },
            0.2f));
    }
}

void AdoptPetPopUp::Afeer() {
    if (NoThanks) NoThanks->SetActive(false);
    RunFinish(true);
    gameObject().SetActive(false);
}

void AdoptPetPopUp::NoThanksClick() {
    if (NoThanks) NoThanks->SetActive(false);
    RunFinish(false);
    gameObject().SetActive(false);
}
