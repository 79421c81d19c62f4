#include "game/monetisation/LoadingHandeler_CB.h"

#include "engine/core/content/TypeBuilder.h"

#include <algorithm>
#include <string>

#include "engine/core/content/SceneManager.h"
#include "engine/core/object/World.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Text.h"
#include "game/monetisation/AssignAdIds_CB.h"

void LoadingHandeler_CB::Describe(eng::TypeBuilder<LoadingHandeler_CB>& t) {
    t.Field("IsForCrossPromotion", &LoadingHandeler_CB::IsForCrossPromotion)
        .Field("sceneUnloking", &LoadingHandeler_CB::sceneUnloking)
        .Field("sceneIndex", &LoadingHandeler_CB::sceneIndex)
        .Field("sceneName", &LoadingHandeler_CB::sceneName)
        .Field("slider", &LoadingHandeler_CB::slider)
        .Field("sliderText", &LoadingHandeler_CB::sliderText)
        .Field("tapToContinue", &LoadingHandeler_CB::tapToContinue)
        .Field("gifItem", &LoadingHandeler_CB::gifItem)
        .Field("loadingIndicator", &LoadingHandeler_CB::loadingIndicator)
        .Field("tapToContinueObj", &LoadingHandeler_CB::tapToContinueObj)
        .Field("stuckSeconds", &LoadingHandeler_CB::stuckSeconds)
        .Method("LoadNextScene", &LoadingHandeler_CB::LoadNextScene)
        .Method("CallToNextScene", &LoadingHandeler_CB::CallToNextScene);
}

void LoadingHandeler_CB::Start() {
    started_ = true;
    Begin();
}

void LoadingHandeler_CB::OnEnable() {
    // Shown again after a load that could not go anywhere: start over.
    if (started_ && !running_) Begin();
}

void LoadingHandeler_CB::Begin() {
    running_ = true;
    continued_ = false;
    if (AssignAdIds_CB* ads = AssignAdIds_CB::Get()) ads->HideBanner();
    if (!IsForCrossPromotion) {
        if (slider) slider->fillAmount = 0.0f;
        progress = 0.0f;
        loadingButton = gameObject().GetComponent<eng::Button>();
        if (loadingButton) loadingButton->interactable = false;
        if (loadingIndicator) loadingIndicator->SetActive(true);
        if (tapToContinueObj) tapToContinueObj->SetActive(false);
        if (sliderText) sliderText->text = "0%";
    }
    StartRoutine(PreLoadScene());
}

eng::Routine LoadingHandeler_CB::PreLoadScene() {
    if (IsForCrossPromotion) co_return;
    eng::SceneManager& scenes = world().scenes();
    sceneToLoad_ = sceneUnloking == SceneUnlocking::FromSceneIndex ? scenes.LoadSceneAsync(sceneIndex)
                                                                   : scenes.LoadSceneAsync(sceneName);
    if (sceneToLoad_) sceneToLoad_->allowSceneActivation = false;

    const double began = world().time().realtimeSinceStartup();
    float fill = slider ? slider->fillAmount : 0.0f;
    while (fill < 1.0f) {
        const float loaded = sceneToLoad_ && !sceneToLoad_->failed ? sceneToLoad_->progress : 0.0f;
        // A load that never moves (a scene that cannot be read) would hold the player here for
        // good: after a while the screen gives up waiting and continues anyway.
        if (loaded <= 0.0f && world().time().realtimeSinceStartup() - began >= stuckSeconds) {
            world().LogWarning("Loading: the scene \"" + (sceneToLoad_ ? sceneToLoad_->name : sceneName) +
                               "\" made no progress in " + std::to_string(static_cast<int>(stuckSeconds)) +
                               " s; continuing");
            fill = 1.0f;
        } else {
            progress = loaded / 90.0f;
            fill = std::min(1.0f, fill + progress);
        }
        if (slider) slider->fillAmount = fill;
        if (sliderText) sliderText->text = std::to_string(static_cast<int>(fill * 100.0f)) + "%";
        co_await eng::RealSeconds(kStepSeconds);
    }
    co_await eng::RealSeconds(kReadyPause);
    if (loadingButton) loadingButton->interactable = true;
    if (loadingIndicator) loadingIndicator->SetActive(false);
    if (tapToContinueObj) tapToContinueObj->SetActive(true);
    co_await eng::RealSeconds(kAutoContinue);
    CallToNextScene();
}

void LoadingHandeler_CB::LoadNextScene() { Continue(); }

void LoadingHandeler_CB::CallToNextScene() { Continue(); }

void LoadingHandeler_CB::Continue() {
    // The tap and the automatic continue lead on once between them.
    if (continued_ || IsForCrossPromotion) return;
    continued_ = true;
    if (AssignAdIds_CB* ads = AssignAdIds_CB::Get())
        if (ads->showBanner == ShowBannerEnum::showBanner) ads->ShowBanner();
    if (sceneToLoad_ && !sceneToLoad_->failed) {
        StartRoutine(DeleteExtraAsset());
        return;
    }
    // The preload never started (an unknown scene): one plain try, else back to where we were.
    eng::SceneManager& scenes = world().scenes();
    const bool switching =
        sceneUnloking == SceneUnlocking::FromSceneIndex ? scenes.LoadScene(sceneIndex) : scenes.LoadScene(sceneName);
    if (switching) return;
    world().LogError("Loading: no scene to go to; the loading screen closes");
    running_ = false;
    gameObject().SetActive(false);
}

eng::Routine LoadingHandeler_CB::DeleteExtraAsset() {
    // The scene being left goes with the switch at the end of this frame; the one about to be
    // shown is never unloaded, and parsed scene files stay cached for quick returns.
    if (sceneToLoad_) sceneToLoad_->allowSceneActivation = true;
    co_return;
}
