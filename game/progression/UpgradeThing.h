#pragma once
#include <cstdint>
#include <string>

#include "engine/core/content/EnumInfo.h"
#include "engine/core/content/TypeBuilderFwd.h"

namespace eng {
class GameObject;
class ParticleSystem;
class Text;
}  // namespace eng
class Upgrading;

// What an upgrade does for the runs, per level above the first (designer-set on each upgrade).
AISLE_ENUM(UpgradeEffect, int32_t, None = 0, StartConfidence = 1, MagnetReach = 2, LevelCoins = 3)

// One upgrade of the menu's panel: its saved level, its price (30 coins a level) and its tile.
struct UpgradeThing {
    std::string Name;
    eng::Text* lvl = nullptr;
    eng::Text* Coins = nullptr;
    eng::GameObject* VideoBtn = nullptr;
    eng::GameObject* coinsBtn = nullptr;
    eng::GameObject* btn = nullptr;
    eng::ParticleSystem* _Particles = nullptr;
    Upgrading* obj = nullptr;
    // What a level of it gives: `PerLevel` of `Effect` for every level above 1, at most `MaxBonus`,
    // shown on the tile as "+<bonus> <EffectCaption>".
    UpgradeEffect Effect = UpgradeEffect::None;
    float PerLevel = 0.0f;
    float MaxBonus = 0.0f;
    eng::Text* EffectTxt = nullptr;
    std::string EffectCaption;

    static constexpr int32_t kCoinsPerLevel = 30;

    static void Describe(eng::TypeBuilder<UpgradeThing>& t);

    std::string key() const;
    // The saved level (at least 1) and its price; both stop at the integer limit.
    int32_t currentLvl() const;
    int32_t UpgradeForCoins() const;
    float Bonus() const;

    void UpdateUI();
    void BuyWithVideo();
    // Takes the price from the coins when they suffice; false (nothing taken) otherwise.
    bool BuyWithCoins();

private:
    void Upgrade();
};
