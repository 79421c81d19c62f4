#pragma once
#include <string>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/render/ShaderVariantCollection.h"

namespace eng {
class Image;
}
class AdsInitilizer;

// The boot screen: applies the performance profile, sets the boot switches, asks once for the
// privacy notice, starts the ad networks and loads the gameplay scene behind a 3-second bar.
class Splash : public eng::Component {
public:
    // Boot switches read by the gameplay scene.
    static std::string GameScenerio2;
    static bool LowEnd;
    static bool FromSplash;
    static bool PetScenerio;

    eng::GameObject* PP = nullptr;
    eng::GameObject* Loading = nullptr;
    eng::Image* FillBar = nullptr;
    AdsInitilizer* inital = nullptr;
    eng::ShaderVariantCollection* shadervarient = nullptr;

    static void Describe(eng::TypeBuilder<Splash>& t);

    void Awake() override;
    void Start() override;

    void Accept();
    void PrivacyPolicy();

    // Share of the native resolution a low-end device renders at.
    static constexpr float kLowEndResolution = 0.76f;

private:
    void Begin();
    eng::Routine LoadingRoutine();
    bool loading_ = false;
};
