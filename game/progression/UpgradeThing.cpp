/*
 * Sells levels of one named upgrade for coins or for a watched video and keeps its row on screen
 * current. The saved level is the only source: price, bonus and labels are worked out from it on
 * each call. Both ways of buying end in Upgrade, which saves the new level before it redraws,
 * refreshes the owner and plays the effects.
 */
#include "game/progression/UpgradeThing.h"

#include <algorithm>

#include "engine/core/animation/Animator.h"
#include "engine/core/content/TypeBuilder.h"
#include "engine/core/diag/Trace.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/math/NumberText.h"
#include "engine/core/object/World.h"
#include "engine/core/prefs/PreferenceStore.h"
#include "engine/core/render/ParticleSystem.h"
#include "engine/core/ui/Text.h"
#include "game/flow/GameData.h"
#include "game/progression/Upgrading.h"

void UpgradeThing::Describe(eng::TypeBuilder<UpgradeThing>& t) {
    t.Field("Name", &UpgradeThing::Name)
        .Field("lvl", &UpgradeThing::lvl)
        .Field("Coins", &UpgradeThing::Coins)
        .Field("VideoBtn", &UpgradeThing::VideoBtn)
        .Field("coinsBtn", &UpgradeThing::coinsBtn)
        .Field("btn", &UpgradeThing::btn)
        .Field("_Particles", &UpgradeThing::_Particles)
        .Field("Effect", &UpgradeThing::Effect)
        .Field("PerLevel", &UpgradeThing::PerLevel, -1000.0f, 1000.0f)
        .Field("MaxBonus", &UpgradeThing::MaxBonus, 0.0f, 1000000.0f)
        .Field("EffectTxt", &UpgradeThing::EffectTxt)
        .Field("EffectCaption", &UpgradeThing::EffectCaption);
}

// Name is part of the save key, so renaming an upgrade starts it again from the default level.
std::string UpgradeThing::key() const { return GameData::Keys::UpgradePrefix + Name; }

int32_t UpgradeThing::currentLvl() const {
    // A saved level below 1 (damaged data) counts as 1: it never makes the price negative.
    return std::max<int32_t>(1, eng::World::Current().prefs().GetInt(key(), GameData::kUpgradeDefault));
}

int32_t UpgradeThing::UpgradeForCoins() const {
    // Multiplied in 64 bits and then capped, so a very high level costs INT32_MAX instead of
    // overflowing to a negative price.
    const int64_t price = static_cast<int64_t>(currentLvl()) * kCoinsPerLevel;
    return static_cast<int32_t>(std::min<int64_t>(price, INT32_MAX));
}

float UpgradeThing::Bonus() const {
    // Level 1 gives no bonus. With PerLevel 0.5, level 4 gives 3 * 0.5 = 1.5, or 1 if MaxBonus is
    // 1. The limit works on both sides because PerLevel may be negative; std::clamp needs MaxBonus
    // to be zero or more.
    const double b = static_cast<double>(currentLvl() - 1) * PerLevel;
    return static_cast<float>(std::clamp(b, -static_cast<double>(MaxBonus), static_cast<double>(MaxBonus)));
}

void UpgradeThing::UpdateUI() {
    // Coins equal to the price are enough. The two buttons are never on together: the video is
    // offered just when the coins fall short.
    const bool afford = GameData::Coins() >= UpgradeForCoins();
    if (coinsBtn) coinsBtn->SetActive(afford);
    if (VideoBtn) VideoBtn->SetActive(!afford);
    if (lvl) lvl->text = "Lvl." + std::to_string(currentLvl());
    if (Coins) Coins->text = std::to_string(UpgradeForCoins());
    if (EffectTxt) EffectTxt->text = "+" + eng::NumberText(Bonus()) + " " + EffectCaption;
}

bool UpgradeThing::BuyWithCoins() {
    // Read before Upgrade, which raises the level and with it the price.
    const int32_t price = UpgradeForCoins();
    const int32_t coins = GameData::Coins();
    if (coins < price) return false;
    // Paid before Upgrade, so the UpdateUI inside it picks the button from the reduced balance.
    GameData::SetCoins(coins - price);
    Upgrade();
    return true;
}

// Takes no coins and checks nothing, so each call is worth one level.
void UpgradeThing::BuyWithVideo() { Upgrade(); }

void UpgradeThing::Upgrade() {
    // Saturates at the largest int, where a further purchase leaves the level unchanged.
    const int32_t level = eng::Mathf::AddSaturated(currentLvl(), 1);
    eng::World::Current().prefs().SetInt(key(), level);
    if (eng::Trace::enabled()) eng::Trace::Emit("upgrade", {{"name", Name}, {"level", level}});
    UpdateUI();
    // Comes after the save, so an owner that reads levels or coins in Refresh finds the new ones.
    if (obj) obj->Refresh();
    if (btn)
        if (eng::Animator* a = btn->GetComponent<eng::Animator>()) a->Play("lvlup");
    if (_Particles) _Particles->Play();
}
