/*
 * Pays the level's reward and presents it. Awake fixes `PriceAmount` and banks it before OnEnable
 * runs, and OnEnable then chooses between the progress display and the ShowAds component by
 * scenario. ShowProgress uses one bar for levels 1 to 5 and another for 6 to 9, setting the state
 * before this level first and then animating to the new one; other levels get no bar.
 * `PriceAmount` is static because MultiRewardOnVideo works out its payout from it.
 */
#include "game/progression/CompletePanel.h"

#include <cmath>
#include <string>

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/math/Random.h"
#include "engine/core/object/StaticState.h"
#include "engine/core/object/World.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Text.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/monetisation/AssignAdIds_CB.h"
#include "game/monetisation/ShowAds.h"
#include "game/progression/Upgrading.h"

AISLE_STATIC(CompletePanel::PriceAmount, 0);

namespace {
// Accepts null, and skips objects already in the wanted state so they get no needless SetActive
// call.
void Show(eng::GameObject* o, bool on) {
    if (o && o->activeSelf() != on) o->SetActive(on);
}
// A scene without a manager counts as Scenario1, so the panel still shows its progress there.
bool Scenario1() {
    const GameManager* gm = GameManager::Get();
    return !gm || gm->ScenerioSelect == GameManager::SelectableScenerio::Scenario1;
}
}  // namespace

void CompletePanel::Describe(eng::TypeBuilder<CompletePanel>& t) {
    t.Field("PriceTxt", &CompletePanel::PriceTxt)
        .Field("LevelShow", &CompletePanel::LevelShow)
        .Field("Break_Anims", &CompletePanel::Break_Anims)
        .Field("MonsterAnims", &CompletePanel::MonsterAnims)
        .Field("FillBar", &CompletePanel::FillBar)
        .Field("MonsterFillBar", &CompletePanel::MonsterFillBar)
        .Field("LevelImgs", &CompletePanel::LevelImgs)
        .Field("ConfettiPar", &CompletePanel::ConfettiPar)
        .Field("LevelTxt2", &CompletePanel::LevelTxt2)
        .Field("NoThanksBtn", &CompletePanel::NoThanksBtn)
        .Method("showAd_OnNoThanks", &CompletePanel::showAd_OnNoThanks);
}

std::string CompletePanel::PlusText(int64_t amount) { return "+" + std::to_string(amount); }

void CompletePanel::Awake() {
    // Once per level: the scene is reloaded for the next one.
    paid_ = true;
    // Coins gathered in the level win; when there are none the reward is 50 times a draw from 1 to
    // 4, so 50, 100, 150 or 200.
    PriceAmount = GameData::Temp_Coins != 0 ? GameData::Temp_Coins : 50 * world().random().Range(1, 5);
    // The coin upgrade adds its bonus to every level's reward.
    PriceAmount = eng::Mathf::AddSaturated(PriceAmount,
                                           static_cast<int>(std::lround(Upgrading::Bonus(UpgradeEffect::LevelCoins))));
    if (PriceTxt) PriceTxt->text = PlusText(PriceAmount);
    GameData::SetCoins(eng::Mathf::AddSaturated(GameData::Coins(), PriceAmount));
}

void CompletePanel::OnEnable() {
    if (Scenario1()) {
        StartRoutine(ShowProgress());
    } else if (ShowAds* ad = gameObject().GetComponent<ShowAds>()) {
        ad->SetEnabled(true);
    }
}

// Lights icons 0 to `upTo` and stops at the end of the list. A negative `upTo` lights none, which
// is what level 1 gets from L - 2 = -1.
void CompletePanel::Light(int upTo) {
    for (int i = 0; i <= upTo && i < static_cast<int>(LevelImgs.size()); ++i)
        Show(LevelImgs[static_cast<size_t>(i)], true);
}

// `bar` is one of the panel's own bars: it lives as long as the panel that runs this.
eng::Routine CompletePanel::FillTo(eng::Image* bar, float target, float seconds) {
    if (!bar) co_return;
    // The fill starts from what the bar shows now, so the caller must set the starting amount
    // first.
    const float from = bar->fillAmount;
    float t = 0.0f;
    while (t < 1.0f) {
        co_await eng::NextFrame();
        t += world().time().deltaTime() / seconds;
        bar->fillAmount = eng::Mathf::Lerp(from, target, t);
    }
}

eng::Routine CompletePanel::ShowProgress() {
    const int L = GameData::LevelNo();
    // Level 1 needs no such button: it calls Next by itself about 4 s after the panel opens.
    if (L == 1) Show(NoThanksBtn, false);
    world().Log("LevelNumber : " + std::to_string(L));
    if (L >= 1 && L <= 5) {
        Show(LevelTxt2, true);
        for (eng::GameObject* o : LevelShow) Show(o, false);
        // On level 3 the bar starts at 2/5 = 0.4 with icons 0 and 1 lit, then fills to 3/5 = 0.6
        // while icon 2 waits its turn.
        if (FillBar) FillBar->fillAmount = static_cast<float>(L - 1) / 5.0f;
        Light(L - 2);
        for (eng::GameObject* o : Break_Anims) Show(o, true);
        // Runs beside this routine, which does not wait for it: the new icon and the confetti come
        // at 2 s, half a second before the bar is full.
        StartRoutine(FillTo(FillBar, static_cast<float>(L) / 5.0f, 2.5f));
        co_await eng::Seconds(2.0f);
        Light(L - 1);
        Show(ConfettiPar, true);
        if (L == 1) {
            // The first level moves on by itself.
            co_await eng::Seconds(2.0f);
            if (GameManager* gm = GameManager::Get()) gm->Next();
        }
    } else if (L >= 6 && L <= 9) {
        Show(LevelTxt2, true);
        for (eng::GameObject* o : LevelShow) Show(o, false);
        // Four levels share this bar, a quarter each: level 7 goes from 0.25 to 0.5 and level 9
        // ends at 1.0. The icons carry on in the same list, so level 7 starts with 0 to 5 lit and
        // adds 6.
        if (MonsterFillBar) MonsterFillBar->fillAmount = static_cast<float>(L - 6) * 0.25f;
        Light(L - 2);
        for (eng::GameObject* o : MonsterAnims) Show(o, true);
        StartRoutine(FillTo(MonsterFillBar, static_cast<float>(L - 5) * 0.25f, 2.5f));
        co_await eng::Seconds(2.0f);
        Light(L - 1);
        Show(ConfettiPar, true);
    }
}

void CompletePanel::showAd_OnNoThanks() {
    const int L = GameData::LevelNo();
    world().Log("GameData.LevelNo .... " + std::to_string(L));
    // No interstitial on level 1, nor once the multiplied reward has been paid on this screen.
    if (Scenario1() && L > 1 && !GameManager::Reward_Successful)
        if (AssignAdIds_CB* ads = AssignAdIds_CB::Get()) ads->CallInterstitialAd(Adspref::GameEnd, false);
}
