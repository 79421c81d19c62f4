/*
 * Animates a label from the shared resting value oldvalue to the saved coins or score. Update
 * first spends the delay d, then advances t for one second, and finally writes the target into
 * oldvalue, which ends the count.
 */
#include "game/progression/UIUpdate.h"

#include <string>

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/object/StaticState.h"
#include "engine/core/object/World.h"
#include "engine/core/ui/Text.h"
#include "game/flow/GameData.h"

AISLE_STATIC(UIUpdate::oldvalue, 0);
AISLE_STATIC(UIUpdate::oldScore, 0);

void UIUpdate::Describe(eng::TypeBuilder<UIUpdate>& b) {
    b.Field("TextType", &UIUpdate::TextType)
        .Field("Text", &UIUpdate::Text)
        .Field("Delay", &UIUpdate::Delay)
        .Field("Speed", &UIUpdate::Speed)
        .Field("SetOnInit", &UIUpdate::SetOnInit)
        .Method("coinUpdate", &UIUpdate::coinUpdate);
}

int32_t UIUpdate::Target() const { return TextType == textEnum::Score ? GameData::Score() : GameData::Coins(); }

void UIUpdate::Show(int32_t value) {
    if (value == shown_ || !Text) return;  // the label is rebuilt only when its number changes
    shown_ = value;
    Text->text = std::to_string(value);
}

void UIUpdate::OnEnable() {
    oldScore = 0;
    // The marker for nothing shown yet; it makes the next Show write the label even if the number
    // is the same as before.
    shown_ = INT32_MIN;
    Show(TextType == textEnum::Score ? oldScore : oldvalue);
    d = Delay;
    t = 0.0f;
}

void UIUpdate::Update() {
    const int32_t v = Target();
    if (v == oldvalue) return;
    const float dt = world().time().deltaTime();
    // The delay runs down only while there is a difference to count.
    if (d > 0.0f) {
        d -= dt;
        return;
    }
    t += dt;
    const float k = eng::Mathf::Clamp01(t * Speed);
    // Double holds every int32 exactly and the subtraction cannot overflow. From 100 to 200 with
    // Speed 1, t = 0.25 shows 125.
    const double from = oldvalue;
    Show(static_cast<int32_t>(from + (static_cast<double>(v) - from) * k));  // whole part, truncated
    // The end depends on t alone, not on Speed: at Speed 2 the label arrives after half a second,
    // at 0.5 it jumps the remaining half here.
    if (t >= 1.0f) {
        t = 0.0f;
        oldvalue = v;
        Show(v);
        d = Delay;
    }
}

void UIUpdate::coinUpdate(int value) {
    GameData::SetCoins(value);
    GameData::SetScore(value);
    // t is above zero only once the delay is over and counting has begun. Stopped at 125, the
    // label counts on from 125 to the new value.
    if (t > 0.0f && shown_ != INT32_MIN) {
        // A count in progress ends here: what the label shows is the value at rest.
        oldvalue = shown_;
        t = 0.0f;
    }
}
