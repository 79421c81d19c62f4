/*
 * Runs a countdown from 1 to 0 in value and shows it as whole seconds. OnEnable refills it, Update
 * drains it and, at zero, swaps this popup for the fail screen.
 */
#include "game/progression/ReviveScreen.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/content/MathFieldTraits.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/object/World.h"
#include "game/flow/GameManager.h"

void ReviveScreen::Describe(eng::TypeBuilder<ReviveScreen>& t) {
    t.Field("value", &ReviveScreen::value)
        .Field("txt", &ReviveScreen::txt)
        .Field("colorStyle", &ReviveScreen::colorStyle)
        .Field("fillBar", &ReviveScreen::fillBar);
}

void ReviveScreen::OnEnable() {
    value = 1.0f;
    // No count is ever -1, so the first ShowSeconds writes the label.
    shown_ = -1;
    ShowSeconds();
}

void ReviveScreen::ShowSeconds() {
    // Rounded up, so 0.5 * 5 = 2.5 shows 3 and 0 appears only at the end; max covers the last step
    // going below zero.
    const int seconds = std::max(0, static_cast<int>(std::ceil(value * kSeconds)));
    if (txt && seconds != shown_) txt->text = std::to_string(seconds);  // only when it changes
    shown_ = seconds;
}

void ReviveScreen::Update() {
    // A spent countdown stays spent until OnEnable, so the fail screen is raised once.
    if (value <= 0.0f) return;
    value -= world().time().deltaTime() / kSeconds;
    ShowSeconds();
    if (value > 0.0f) return;
    // Time out: the offer goes, the fail screen with its own offer comes.
    gameObject().SetActive(false);
    if (GameManager* gm = GameManager::instane.Get()) gm->FailScreen->SetActive(true);
}
