#pragma once
#include <memory>
#include <string>

#include "engine/core/content/EnumInfo.h"
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {
class Button;
class Image;
class Text;
struct SceneLoadOperation;
}  // namespace eng

// How a loading screen names the scene it leads to.
AISLE_ENUM(SceneUnlocking, int32_t, FromSceneString = 0, FromSceneIndex = 1)

// A loading screen: preloads the next scene behind a progress bar with the banner hidden, then
// offers tap-to-continue and continues by itself 10 s later. The screen is a full-screen button
// (the tap target); showing its object starts the load.
class LoadingHandeler_CB : public eng::Component {
public:
    bool IsForCrossPromotion = false;
    SceneUnlocking sceneUnloking = SceneUnlocking::FromSceneIndex;
    int sceneIndex = 0;
    std::string sceneName;
    eng::Image* slider = nullptr;
    eng::Text* sliderText = nullptr;
    eng::Text* tapToContinue = nullptr;
    eng::GameObject* gifItem = nullptr;
    eng::GameObject* loadingIndicator = nullptr;
    eng::GameObject* tapToContinueObj = nullptr;
    // A load that makes no progress for this long (real seconds) is given up: the screen says so
    // in the log and continues all the same.
    float stuckSeconds = 10.0f;

    eng::Button* loadingButton = nullptr;
    float progress = 0.0f;

    static constexpr double kStepSeconds = 0.022;
    static constexpr double kReadyPause = 3.0;
    static constexpr double kAutoContinue = 10.0;

    static void Describe(eng::TypeBuilder<LoadingHandeler_CB>& t);

    void Start() override;
    void OnEnable() override;

    void LoadNextScene();
    void CallToNextScene();

    // The preload in progress (null before the screen starts or for the cross-promotion screen).
    const std::shared_ptr<eng::SceneLoadOperation>& sceneToLoad() const { return sceneToLoad_; }
    bool continued() const { return continued_; }

private:
    void Begin();
    eng::Routine PreLoadScene();
    eng::Routine DeleteExtraAsset();
    void Continue();

    std::shared_ptr<eng::SceneLoadOperation> sceneToLoad_;
    bool started_ = false;
    bool running_ = false;
    bool continued_ = false;
};
