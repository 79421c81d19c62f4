/*
 * Runs one round of spending saved keys on boxes. OnEnable draws the prices and shows keys and
 * balance, ChestClick trades a key for a box and adds its price to `TotalDIamonds`, and EndRound
 * stops further clicks and brings in the claim and close buttons. Claim_RewardSuccess then moves
 * the total into the saved coins and hides the popup later. Keys and coins live in the saved data,
 * while `roundOver_` and `opened_` belong to the component, so reopening the same popup does not
 * begin a new round.
 */
#include "game/progression/ChestBoxController.h"

#include "engine/core/animation/Animator.h"
#include "engine/core/content/TypeBuilder.h"
#include "engine/core/diag/Trace.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/math/Random.h"
#include "engine/core/object/World.h"
#include "engine/core/prefs/PreferenceStore.h"
#include "engine/core/tween/TweenSystem.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Text.h"
#include "game/flow/GameData.h"
#include "game/presentation/SoundManager.h"
#include "game/progression/GifSound.h"

void ChestBoxController::Describe(eng::TypeBuilder<ChestBoxController>& t) {
    t.Field("DiamondPrice", &ChestBoxController::DiamondPrice)
        .Field("PriceTxt", &ChestBoxController::PriceTxt)
        .Field("AllBoxes", &ChestBoxController::AllBoxes)
        .Field("AllKeys", &ChestBoxController::AllKeys)
        .Field("TotalDIamonds", &ChestBoxController::TotalDIamonds)
        .Field("TotalDiamondText", &ChestBoxController::TotalDiamondText)
        .Field("ClaimBtn", &ChestBoxController::ClaimBtn)
        .Field("DiamondTxt", &ChestBoxController::DiamondTxt)
        .Field("CoinGen", &ChestBoxController::CoinGen)
        .Field("CloseBtn", &ChestBoxController::CloseBtn)
        .Field("_GifSound", &ChestBoxController::_GifSound)
        .Method("ChestClick", &ChestBoxController::ChestClick)
        .Method("Claim_RewardSuccess", &ChestBoxController::Claim_RewardSuccess)
        .Method("CloseClick", &ChestBoxController::CloseClick);
}

void ChestBoxController::Awake() {
    // Nine boxes with a label each, or the popup cannot be played: a content error, and the
    // popup only closes.
    if (AllBoxes.size() < kBoxes || PriceTxt.size() < kBoxes) {
        usable_ = false;
        world().LogError("ChestBoxController: the chest needs " + std::to_string(kBoxes) +
                         " boxes and labels, this one has " + std::to_string(AllBoxes.size()) + " boxes and " +
                         std::to_string(PriceTxt.size()) + " labels");
    }
    // ChestClick uses the box without a null check, so one empty slot makes the whole popup
    // unusable. Empty label slots are tolerated.
    for (eng::GameObject* box : AllBoxes)
        if (!box) usable_ = false;
    // One flag per box, the same size ChestClick checks an index against before BoxOpen reads it.
    opened_.assign(AllBoxes.size(), false);
}

void ChestBoxController::OnEnable() {
    // The list is refilled with push_back, so prices left from the content or an earlier opening
    // must go first, or the new ones would land behind them.
    DiamondPrice.clear();
    for (int i = 0; i < kBoxes; ++i) DiamondPrice.push_back(world().random().Range(5, 30));
    for (size_t i = 0; i < PriceTxt.size() && i < DiamondPrice.size(); ++i)
        if (PriceTxt[i]) PriceTxt[i]->text = "+" + std::to_string(DiamondPrice[i]);
    world().tweens().Scale(transform(), glm::vec3(1.0f), 0.2f);
    ShowBalance();
    // One icon per key the player holds (a negative count shows none).
    const int keys = world().prefs().GetInt(GameData::Keys::KeyVal, 0);
    // With 2 keys, icons 0 and 1 are on and the rest off; with more keys than icons, all of them
    // are on.
    for (size_t k = 0; k < AllKeys.size(); ++k)
        if (AllKeys[k]) AllKeys[k]->SetActive(static_cast<int>(k) < keys);
    // Zero scale hides the button until ShowClaim grows it. After the round it is left alone,
    // since no new ShowClaim would bring it back.
    if (ClaimBtn && !roundOver_) ClaimBtn->SetLocalScale(glm::vec3(0.0f));
    // Nothing to open (no key, or the round of this scene is over): the popup can be closed at once.
    if (CloseBtn) CloseBtn->SetActive(roundOver_ || keys <= 0 || !usable_);
}

void ChestBoxController::ShowBalance() {
    if (DiamondTxt) DiamondTxt->text = std::to_string(GameData::Coins());
}

bool ChestBoxController::BoxOpen(int i) const { return opened_[static_cast<size_t>(i)]; }

void ChestBoxController::ChestClick(int i) {
    if (!usable_ || roundOver_) return;
    // BoxOpen comes last because it indexes without a check of its own. A usable popup has at
    // least `kBoxes` labels and OnEnable draws `kBoxes` prices, so an index that passes here also
    // fits `PriceTxt`.
    if (i < 0 || i >= static_cast<int>(AllBoxes.size()) || i >= static_cast<int>(DiamondPrice.size()) || BoxOpen(i))
        return;
    eng::PreferenceStore& prefs = world().prefs();
    const int keys = prefs.GetInt(GameData::Keys::KeyVal, 0);
    if (keys <= 0) return;
    // The key is spent in the saved data before anything is shown, after every test that could
    // refuse the click.
    prefs.SetInt(GameData::Keys::KeyVal, keys - 1);

    eng::GameObject* box = AllBoxes[static_cast<size_t>(i)];
    opened_[static_cast<size_t>(i)] = true;
    if (eng::Animator* a = box->GetComponent<eng::Animator>()) a->SetBool("Open", true);
    if (eng::Button* b = box->GetComponent<eng::Button>()) b->interactable = false;
    // Its label comes out (with whatever holds it inside the box).
    if (eng::Text* label = PriceTxt[static_cast<size_t>(i)])
        for (eng::Transform* t = &label->transform(); t && t != &box->transform(); t = t->parent())
            t->gameObject().SetActive(true);
    const int32_t price = DiamondPrice[static_cast<size_t>(i)];
    TotalDIamonds = eng::Mathf::AddSaturated(TotalDIamonds, price);
    // Puts out the first icon still lit, one per opened box, so the row empties from the front.
    for (eng::GameObject* key : AllKeys)
        if (key && key->activeSelf()) {
            key->SetActive(false);
            break;
        }
    if (SoundManager* s = SoundManager::Get()) s->PlayOnShot_Volume(SoundType::ChestBoxOpen, 1.0f);
    if (_GifSound) _GifSound->StartRoutine(_GifSound->GifSoundPlay());
    if (eng::Trace::enabled()) eng::Trace::Emit("chest", {{"opened", i}, {"coins", price}});

    // The round ends with the last key, or with the last box when there are more keys than boxes.
    bool allOpen = true;
    for (size_t b = 0; b < opened_.size(); ++b) allOpen = allOpen && opened_[b];
    // `keys` is the count from before this click: with 1 key, keys - 1 is 0 and this box ends the
    // round.
    if (keys - 1 <= 0 || allOpen) EndRound();
}

void ChestBoxController::EndRound() {
    // Set before the timed reveal starts, so clicks during the wait are ignored.
    roundOver_ = true;
    if (TotalDiamondText) TotalDiamondText->text = std::to_string(TotalDIamonds);
    StartRoutine(ShowClaim());
}

// The claim button starts growing 1.5 s after the last box and takes 0.3 s; the close button
// follows at about 2 s, so the claim is offered first.
eng::Routine ChestBoxController::ShowClaim() {
    co_await eng::Seconds(1.5f);
    if (ClaimBtn) world().tweens().Scale(*ClaimBtn, glm::vec3(1.0f), 0.3f);
    co_await eng::Seconds(0.5f);
    if (CloseBtn) CloseBtn->SetActive(true);
}

void ChestBoxController::Claim_RewardSuccess() {
    // Paid once: the total is spent by its claim (a second video pays nothing).
    const int32_t total = TotalDIamonds;
    TotalDIamonds = 0;
    // The saturated sum stops at the integer limit instead of wrapping a large balance to a
    // negative one.
    GameData::SetCoins(eng::Mathf::AddSaturated(GameData::Coins(), total));
    ShowBalance();
    if (eng::Trace::enabled()) eng::Trace::Emit("chest", {{"claimed", total}});
    if (ClaimBtn) ClaimBtn->gameObject().SetActive(false);
    if (CoinGen) CoinGen->SetActive(true);
    StartRoutine(CloseLater());
}

eng::Routine ChestBoxController::CloseLater() {
    co_await eng::Seconds(5.0f);
    HidePopup();
}

void ChestBoxController::HidePopup() {
    // Left slightly small so that the next OnEnable has a short growth back to 1.0 to play.
    transform().SetLocalScale(glm::vec3(0.95f));
    if (CloseBtn) CloseBtn->SetActive(false);
    gameObject().SetActive(false);
}

void ChestBoxController::CloseClick() { HidePopup(); }
