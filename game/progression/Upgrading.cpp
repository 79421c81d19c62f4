/*
 * Runs the upgrade panel and turns its saved levels into bonuses for a run. A button press arrives
 * as an index, passes the range check in At and ends in the chosen UpgradeThing, which does the
 * buying. ApplyAtLevelStart goes the other way: it sums the bonuses per effect through the static
 * instance, so it changes nothing until a panel has been through Awake.
 */
#include "game/progression/Upgrading.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/object/StaticState.h"
#include "engine/core/object/World.h"
#include "engine/core/physics/Collider.h"
#include "game/flow/GameManager.h"
#include "game/runner/PlayerMovement.h"

AISLE_STATIC(Upgrading::instance);

void Upgrading::Describe(eng::TypeBuilder<Upgrading>& t) {
    t.Field("UpgradeButtons", &Upgrading::UpgradeButtons)
        .Method("BuyBtn", &Upgrading::BuyBtn)
        .Method("BuyWithVideo", &Upgrading::BuyWithVideo)
        .Method("Refresh", &Upgrading::Refresh);
}

void Upgrading::Awake() { instance = this; }

void Upgrading::OnDestroy() {
    // Another panel may have taken over instance in its own Awake; the check keeps this one's end
    // from clearing it.
    if (instance.Get() == this) instance.Reset(nullptr);
}

UpgradeThing* Upgrading::At(int Index) {
    if (Index < 0 || Index >= static_cast<int>(UpgradeButtons.size())) {
        world().LogError("Upgrading: no upgrade " + std::to_string(Index) + " (the panel has " +
                         std::to_string(UpgradeButtons.size()) + ")");
        return nullptr;
    }
    // Points into the vector, so it holds only until UpgradeButtons is resized.
    return &UpgradeButtons[static_cast<size_t>(Index)];
}

void Upgrading::Refresh() {
    for (UpgradeThing& u : UpgradeButtons) u.UpdateUI();
}

void Upgrading::BuyBtn(int Index) {
    UpgradeThing* u = At(Index);
    if (!u) return;
    u->obj = this;
    u->BuyWithCoins();  // short of coins nothing happens: the video button is the way then
}

void Upgrading::BuyWithVideo(int Index) {
    if (UpgradeThing* u = At(Index)) u->BuyWithVideo();
}

float Upgrading::Bonus(UpgradeEffect effect) {
    const Upgrading* panel = instance.Get();
    if (!panel) return 0.0f;
    float sum = 0.0f;
    for (const UpgradeThing& u : panel->UpgradeButtons)
        if (u.Effect == effect) sum += u.Bonus();
    return sum;
}

void Upgrading::ApplyAtLevelStart(GameManager& gm) {
    // A score of 9 with a head start of 2 ends at 10, not 11.
    if (const float head = Bonus(UpgradeEffect::StartConfidence); head != 0.0f)
        gm.score = eng::Mathf::Clamp(gm.score + head, 0.0f, 10.0f);
    if (const float reach = Bonus(UpgradeEffect::MagnetReach); reach != 0.0f && gm.Player && gm.Player->MagnetCol)
        if (eng::SphereCollider* s = gm.Player->MagnetCol->GetComponent<eng::SphereCollider>()) s->radius += reach;
}
