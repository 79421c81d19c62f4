#pragma once
#include "engine/core/content/EnumInfo.h"
#include "engine/core/content/Event.h"
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {
class Button;
}

// A popup's closer: a click plays the "Close" (or "Pressed") look and, `delay` seconds later,
// fires the designer-bound follow-up (hiding the popup, say). Hiding the object before then
// drops the follow-up. Without an animator on the object the look is a short scale tween.
class AnimationControll : public eng::Component {
public:
    AISLE_NESTED_ENUM(animTypes, int32_t, Close = 0, Pressed = 1)

    eng::Button* btn = nullptr;
    animTypes Anim = animTypes::Close;
    float delay = 0.3f;
    eng::Event OnDelayClick;

    static void Describe(eng::TypeBuilder<AnimationControll>& t);

    void Awake() override;
    void OnClick();
    void CloseOnly();
    void Delay();

private:
    eng::Routine FollowUp();
};
