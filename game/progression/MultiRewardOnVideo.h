#pragma once
#include <cstdint>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/math/Curve.h"
#include "engine/core/object/Component.h"

namespace eng {
class Text;
}

// The video multiplier of the complete screen: a needle swings across a scale of x1, x3, x5,
// x3, x1; the player stops it by asking for the video, and a watched video pays the multiple
// where it stopped on top of the base reward.
class MultiRewardOnVideo : public eng::Component {
public:
    eng::Transform* Indicator = nullptr;
    float value = -1.0f;
    float Distance = 300.0f;
    float speed = 1.0f;
    float dir = 1.0f;
    eng::Curve Behavior;
    eng::Text* AmountTxt = nullptr;
    float MaxDis = 300.0f;
    int32_t multiply = 1;
    eng::GameObject* ContinueBtn = nullptr;
    eng::GameObject* doubbleBtn = nullptr;

    MultiRewardOnVideo() { Listen(kUpdate); }
    static void Describe(eng::TypeBuilder<MultiRewardOnVideo>& t);

    void Awake() override;
    void Update() override;

    void OnPressWatchVideo();
    void Rewarded();
    // Bound to the failure list: no video came, so the needle swings on (a reward already paid
    // is never taken back).
    void VideoFailed();

    // The multiple for a needle |x| from the centre of a scale of half-width maxDis.
    static int32_t MultiplierAt(float x, float maxDis);
    // Moves the needle to `v` on the scale and updates the multiple and its label.
    void Place(float v);

private:
    int32_t shownAmount_ = -1;
};
