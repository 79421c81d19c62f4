#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/math/Gradient.h"
#include "engine/core/object/Component.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Text.h"

// The revive popup's countdown: five seconds to accept the revive, then the fail screen.
class ReviveScreen : public eng::Component {
public:
    float value = 1.0f;        // 1 -> 0 over the countdown
    eng::Text* txt = nullptr;  // seconds left
    eng::Gradient colorStyle;  // designer look, left alone by the countdown
    eng::Image* fillBar = nullptr;

    static constexpr float kSeconds = 5.0f;

    ReviveScreen() { Listen(kUpdate); }
    static void Describe(eng::TypeBuilder<ReviveScreen>& t);

    void OnEnable() override;
    void Update() override;

private:
    void ShowSeconds();
    int shown_ = -1;
};
