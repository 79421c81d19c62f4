#pragma once
#include <cstdint>

#include "engine/core/content/EnumInfo.h"
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {
class Text;
}

// A number label that counts up (or down) to the saved coins or score: it waits `Delay` seconds
// after the value changes, then counts for one second and rests on the new value.
class UIUpdate : public eng::Component {
public:
    AISLE_NESTED_ENUM(textEnum, int32_t, coins = 0, Score = 1)

    // The value the labels show at rest, shared by every counter (the level controller sets it
    // when a level completes, so the complete screen counts the reward in).
    static int32_t oldvalue;
    static int32_t oldScore;

    textEnum TextType = textEnum::coins;
    eng::Text* Text = nullptr;
    float Delay = 0.0f;
    float Speed = 1.0f;
    float d = 0.0f;
    float t = 0.0f;
    bool SetOnInit = false;

    UIUpdate() { Listen(kUpdate); }
    static void Describe(eng::TypeBuilder<UIUpdate>& t);

    void OnEnable() override;
    void Update() override;

    // Sets both the coins and the score to `value`; a count in progress ends on what it shows.
    void coinUpdate(int value);

private:
    int32_t Target() const;
    void Show(int32_t value);
    int32_t shown_ = INT32_MIN;
};
