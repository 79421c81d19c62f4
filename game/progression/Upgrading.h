#pragma once
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/object/Object.h"
#include "game/progression/UpgradeThing.h"

class GameManager;

// The menu's upgrade panel: each upgrade is bought with coins, or with a rewarded video when
// the coins do not suffice, and its level gives the runs a bonus the tile shows.
class Upgrading : public eng::Component {
public:
    std::vector<UpgradeThing> UpgradeButtons;

    static eng::Weak<Upgrading> instance;

    static void Describe(eng::TypeBuilder<Upgrading>& t);

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override { Refresh(); }

    void BuyBtn(int Index);
    // Bound to the success of upgrade Index's rewarded video.
    void BuyWithVideo(int Index);
    void Refresh();

    // The summed bonus of every upgrade with this effect, 0 without a panel in the scene.
    static float Bonus(UpgradeEffect effect);
    // Gives a level that is being set up its head start (confidence) and the magnet's reach.
    static void ApplyAtLevelStart(GameManager& gm);

private:
    UpgradeThing* At(int Index);
};
