#pragma once
#include <string>
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/math/Color.h"
#include "engine/core/object/Component.h"
#include "engine/core/object/Object.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Text.h"

namespace eng {
class AdNetwork;
}

// Where our own ad networks' ads appear: the full-screen interstitial with its close button,
// the rewarded video with its progress and close button, and the banner strip. It lives on the
// "AdsLayer" canvas, drawn above everything, and runs the networks' clocks. While a full-screen
// ad is up the game is paused and its sound with it, as a phone pauses the game behind an ad. Nothing here opens a
// browser unless the player taps the ad's button.
class AdScreen : public eng::Component {
public:
    static eng::Weak<AdScreen> instance;

    eng::GameObject* Interstitial = nullptr;
    eng::GameObject* InterCloseBtn = nullptr;
    eng::Text* InterCloseTxt = nullptr;
    eng::Text* InterHeadline = nullptr;
    eng::Image* InterArt = nullptr;
    eng::GameObject* Rewarded = nullptr;
    eng::Text* RewardTxt = nullptr;
    eng::Image* RewardFill = nullptr;
    eng::Text* RewardHeadline = nullptr;
    eng::Transform* RewardStar = nullptr;
    eng::GameObject* Banner = nullptr;
    eng::Text* BannerTxt = nullptr;
    std::vector<std::string> Headlines;
    std::vector<eng::Color> Colors;
    std::string LandingUrl;

    AdScreen() { Listen(kUpdate); }
    static void Describe(eng::TypeBuilder<AdScreen>& t);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // The player's taps: the close button, the ad's call to action, the banner.
    void CloseAd();
    void OpenAd();
    void OpenBannerAd();

    bool adOnScreen() const { return showingFrom_ != nullptr; }

private:
    void Sync();
    eng::AdNetwork* ShowingNetwork() const;
    const std::string& Headline(int creative) const;
    eng::AdNetwork* showingFrom_ = nullptr;
    float savedTimeScale_ = 1.0f;
    int shownSeconds_ = -1;
    int shownCreative_ = -1;
    bool shownRewarded_ = false;
    int bannerCreative_ = -1;
};
