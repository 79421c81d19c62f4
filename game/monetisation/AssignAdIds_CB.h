#pragma once
#include <string>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/object/Object.h"
#include "game/monetisation/Adspref.h"

// The scene-wide door to advertising. This is its simple form: it registers itself, survives
// scene loads, holds the links, and logs banner and interstitial requests until the ad
// networks are wired up.
class AssignAdIds_CB : public eng::Component {
public:
    static eng::Weak<AssignAdIds_CB> instance;

    bool TestingInEditor = false;
    bool IsForFamily = false;
    bool SetLowEndDevices = true;
    std::string moreGames;
    std::string privacypolicy;
    std::string textToShare;

    static void Describe(eng::TypeBuilder<AssignAdIds_CB>& t);

    void Awake() override;

    static AssignAdIds_CB* Get() { return instance.Get(); }

    void CallInterstitialAd(Adspref adspref, bool oneToOne);
    void ShowBanner();
    void HideBanner();
    bool bannerShown() const { return bannerShown_; }
    int interstitialRequests() const { return interstitialRequests_; }

    // Engine analytics custom events and analytics service design events.
    void SendAnalytics(const std::string& eventName);
    void SendAnalyticsGA(const std::string& eventName);

private:
    bool bannerShown_ = false;
    int interstitialRequests_ = 0;
};
