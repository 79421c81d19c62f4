/*
 * Awake applies the device profile and sets the static switches, so they are in place before Start
 * calls Begin. Begin either shows the notice or starts the loading routine, depending on the
 * stored consent value. Accept stores that consent and runs Begin again, which then takes the
 * loading path. The routine loads the next scene in the background and holds its activation until
 * the bar is full.
 */
#include "game/flow/Splash.h"

#include "engine/core/content/TypeBuilder.h"

#include <memory>

#include "engine/core/content/SceneManager.h"
#include "engine/core/object/StaticState.h"
#include "engine/core/object/World.h"
#include "engine/core/platform/GameSettings.h"
#include "engine/core/platform/Services.h"
#include "engine/core/platform/UrlOpener.h"
#include "engine/core/render/RenderQuality.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Input.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/monetisation/AdsInitilizer.h"
#include "game/monetisation/AssignAdIds_CB.h"
#include "game/presentation/PerformanceSettings.h"

AISLE_STATIC(Splash::GameScenerio2);
AISLE_STATIC(Splash::LowEnd, false);
AISLE_STATIC(Splash::FromSplash, false);
AISLE_STATIC(Splash::PetScenerio, false);

void Splash::Describe(eng::TypeBuilder<Splash>& t) {
    t.Field("PP", &Splash::PP)
        .Field("Loading", &Splash::Loading)
        .Field("FillBar", &Splash::FillBar)
        .Field("inital", &Splash::inital)
        .Field("shadervarient", &Splash::shadervarient)
        .Method("Accept", &Splash::Accept)
        .Method("PrivacyPolicy", &Splash::PrivacyPolicy);
}

void Splash::Awake() {
    // The pet feature is off unless the installation's settings switch it on ("pets").
    const eng::GameSettings* settings = world().services().settings;
    // Without a settings service the pet feature stays off.
    PetScenerio = settings && settings->pets;
    const PerformanceData& profile = PerformanceSettings::CurrentProfile();
    // A TargetFPS of -1 means the profile sets no limit, so the current frame rate target is left
    // alone.
    if (profile.TargetFPS != -1) eng::RenderQuality::SetTargetFrameRate(profile.TargetFPS);
    eng::RenderQuality::SetQualityLevel(profile.QualityIndex);
    GameData::SetVibration(0);
    LowEnd = false;
    if (!profile.HighResGame) {
        LowEnd = true;
        const glm::ivec2 screen = world().input().screenSize();
        // Both sides shrink by the same share and are cut to whole pixels: 1080 x 1920 becomes 820
        // x 1459.
        eng::RenderQuality::SetResolution(static_cast<int>(static_cast<float>(screen.x) * kLowEndResolution),
                                          static_cast<int>(static_cast<float>(screen.y) * kLowEndResolution), true);
    }
}

void Splash::Start() { Begin(); }

void Splash::Begin() {
    AdsInitilizer::PersonlizedAds = true;
    if (GameData::PP() != 0) {
        if (PP) PP->SetActive(false);
        if (Loading) Loading->SetActive(true);
        // Begin can run more than once, from Start and from each Accept; the flag lets only one
        // loading routine start.
        if (!loading_) {
            loading_ = true;
            StartRoutine(LoadingRoutine());
        }
    } else {
        if (PP) PP->SetActive(true);
        if (Loading) Loading->SetActive(false);
    }
}

void Splash::Accept() {
    GameData::SetPP(1);
    Begin();
}

void Splash::PrivacyPolicy() {
    const AssignAdIds_CB* ads = AssignAdIds_CB::Get();
    eng::UrlOpener* opener = world().services().urlOpener;
    if (ads && opener && !ads->privacypolicy.empty()) opener->Open(ads->privacypolicy);
}

eng::Routine Splash::LoadingRoutine() {
    float t = 0.0f;
    // This static outlives scene loads, so a value left from earlier play has to be cleared here.
    GameManager::IsCommingAgain = false;
    FromSplash = true;
    if (inital) inital->CallAdsNow();
    co_await eng::Seconds(0.3);
    GameScenerio2 = "true";
    // Takes the scene that follows this one in the build order, so the gameplay scene must stay
    // directly behind the boot scene.
    std::shared_ptr<eng::SceneLoadOperation> op =
        world().scenes().LoadSceneAsync(world().activeScene().buildIndex() + 1);
    // Held back so that a quick load cannot switch scenes before the bar has filled.
    if (op) op->allowSceneActivation = false;
    bool warmed = false;
    while (t < 1.0f) {
        co_await eng::NextFrame();
        // Dividing by 3 makes t reach 1 after three seconds of frame time; at 60 frames per second
        // each step adds about 0.0056.
        t += world().time().deltaTime() / 3.0f;
        if (FillBar) FillBar->fillAmount = t < 1.0f ? t : 1.0f;
        // Runs on the first frame past 0.8, about 2.4 seconds in; without the flag it would repeat
        // on each remaining frame.
        if (!warmed && t > 0.8f) {
            warmed = true;
            if (shadervarient) shadervarient->WarmUp();
        }
    }
    if (op) op->allowSceneActivation = true;
}
