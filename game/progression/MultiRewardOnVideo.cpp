/*
 * Swings a needle and turns its place into a multiplier of `CompletePanel::PriceAmount`. Update
 * moves it through Place for as long as `dir` is not zero; OnPressWatchVideo sets `dir` to zero,
 * which fixes the `multiply` that Rewarded later pays, and VideoFailed sets it moving again.
 * `GameManager::Reward_Successful` is the shared flag that keeps the payout single.
 */
#include "game/progression/MultiRewardOnVideo.h"

#include <cmath>
#include <string>

#include "engine/core/content/MathFieldTraits.h"
#include "engine/core/content/TypeBuilder.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/object/World.h"
#include "engine/core/ui/RectTransform.h"
#include "engine/core/ui/Text.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/progression/CompletePanel.h"

void MultiRewardOnVideo::Describe(eng::TypeBuilder<MultiRewardOnVideo>& t) {
    t.Field("Indicator", &MultiRewardOnVideo::Indicator)
        .Field("value", &MultiRewardOnVideo::value)
        .Field("Distance", &MultiRewardOnVideo::Distance)
        .Field("speed", &MultiRewardOnVideo::speed)
        .Field("dir", &MultiRewardOnVideo::dir)
        .Field("Behavior", &MultiRewardOnVideo::Behavior)
        .Field("AmountTxt", &MultiRewardOnVideo::AmountTxt)
        .Field("MaxDis", &MultiRewardOnVideo::MaxDis)
        .Field("multiply", &MultiRewardOnVideo::multiply)
        .Field("ContinueBtn", &MultiRewardOnVideo::ContinueBtn)
        .Field("doubbleBtn", &MultiRewardOnVideo::doubbleBtn)
        .Method("OnPressWatchVideo", &MultiRewardOnVideo::OnPressWatchVideo)
        .Method("Rewarded", &MultiRewardOnVideo::Rewarded)
        .Method("VideoFailed", &MultiRewardOnVideo::VideoFailed);
}

// The sign is dropped, so both sides pay alike. With `maxDis` 300, under 100 from the middle gives
// 5, from 100 to under 200 gives 3, and the rest 1.
int32_t MultiRewardOnVideo::MultiplierAt(float x, float maxDis) {
    x = std::fabs(x);
    if (x < maxDis / 3.0f) return 5;
    if (x < 2.0f * maxDis / 3.0f) return 3;
    return 1;
}

void MultiRewardOnVideo::Awake() {
    value = -1.0f;
    dir = 1.0f;
    if (doubbleBtn) doubbleBtn->SetActive(true);
    if (ContinueBtn) ContinueBtn->SetActive(false);
    Place(value);
}

void MultiRewardOnVideo::Place(float v) {
    value = v;
    // The curve, when it has keys, reshapes the swing; without one the needle moves evenly with
    // `v`.
    float x = Behavior.Keys().empty() ? v * Distance : Behavior.Evaluate(v) * Distance;
    if (Indicator) {
        // On a UI scale the needle's local X is its anchored position.
        if (auto* rt = Indicator->gameObject().GetComponent<eng::RectTransform>()) {
            rt->anchoredPosition.x = x;
        } else {
            glm::vec3 p = Indicator->localPosition();
            p.x = x;
            Indicator->SetLocalPosition(p);
            x = p.x;
        }
    }
    // Judged by the needle's actual x and not by `v`, so the multiplier matches what the player
    // sees even with a curve. `MaxDis` is therefore in the same units as `Distance`.
    multiply = MultiplierAt(x, MaxDis);
    const int32_t amount = multiply * CompletePanel::PriceAmount;
    // Place runs every frame while the needle swings, so the text is rebuilt only when the amount
    // differs from the one shown.
    if (AmountTxt && amount != shownAmount_) {
        shownAmount_ = amount;
        AmountTxt->text = CompletePanel::PlusText(amount);
    }
}

void MultiRewardOnVideo::Update() {
    if (dir == 0.0f) return;
    // A long frame can carry `value` past an end, say to 1.2. The direction is set outright rather
    // than negated, so it keeps pointing back inside until the needle has returned.
    if (value <= -1.0f) dir = 1.0f;
    else if (value >= 1.0f) dir = -1.0f;
    Place(value + world().time().deltaTime() * dir * speed);
}

void MultiRewardOnVideo::OnPressWatchVideo() { dir = 0.0f; }

void MultiRewardOnVideo::VideoFailed() {
    // Swings on only while the offer is still open. From the far end it must head back; from
    // anywhere else it goes forward and Update turns it at the end.
    if (!GameManager::Reward_Successful && doubbleBtn && doubbleBtn->activeSelf()) dir = value >= 1.0f ? -1.0f : 1.0f;
}

void MultiRewardOnVideo::Rewarded() {
    if (GameManager::Reward_Successful) return;  // once per complete screen
    dir = 0.0f;
    GameManager::Reward_Successful = true;
    // This comes on top of the base reward that CompletePanel pays when it wakes: a base of 100 at
    // multiplier 3 adds 300 more.
    const int32_t amount = multiply * CompletePanel::PriceAmount;
    CompletePanel* panel = gameObject().GetComponentInParent<CompletePanel>();
    // The panel is only needed for display; without one the coins are still paid.
    if (panel && panel->PriceTxt) panel->PriceTxt->text = CompletePanel::PlusText(amount);
    GameData::SetCoins(eng::Mathf::AddSaturated(GameData::Coins(), amount));
    if (doubbleBtn) doubbleBtn->SetActive(false);
    if (ContinueBtn) ContinueBtn->SetActive(true);
    // Paid: continuing is the one way on, so the offer to go without the video goes away.
    if (panel && panel->NoThanksBtn && panel->NoThanksBtn->activeSelf()) panel->NoThanksBtn->SetActive(false);
    AnalyticsManager::SendAnalatics(std::to_string(GameData::VisibleLevelId()), "MultiReward");
}
