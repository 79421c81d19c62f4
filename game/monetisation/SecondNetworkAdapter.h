#pragma once
#include <string>
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/object/Object.h"
#include "engine/core/platform/AdNetwork.h"

// The ad kit's adapter to the second ad network: one interstitial and one rewarded video kept
// loaded from the controller's unit id lists, the banner view (falling back through BannerIds,
// then to the mediation banner), the app-open gate, and its own ad events.
class SecondNetworkAdapter : public eng::Component {
public:
    static eng::Weak<SecondNetworkAdapter> instance;
    // While true, an app-open ad may show when the app comes back to the foreground.
    static bool AppOpenGate;

    static void Describe(eng::TypeBuilder<SecondNetworkAdapter>& t);

    void Awake() override;
    void OnDestroy() override;
    // Coming back to the foreground: the app-open ad, when the gate is open and one is ready.
    void OnApplicationPause(bool paused) override;

    void Start_Network();
    bool started() const { return started_; }

    bool HasInterstitial() const;
    void ShowInterstitial();
    bool HasRewarded() const;
    void ShowRewarded();

    bool HasBannerView() const;
    void RequestBanner();
    void ShowBannerView();
    void HideBannerView();
    void DestroyBannerView();

    // Opens the app-open gate after `seconds` of real time (at once for 0).
    void ReopenAppOpenGate(double seconds);

    // The unit in use from a list and its stored position (an empty list gives the single id).
    std::string UnitFrom(const std::vector<std::string>& ids, const char* positionKey, const std::string& single) const;

private:
    eng::AdNetwork* network() const;
    void OnNetworkEvent(const eng::AdNetworkEvent& e);
    void LoadInterstitial();
    void LoadRewarded();
    eng::Routine LoadAfter(bool interstitial, double seconds);
    eng::Routine OpenGateAfter(double seconds);
    std::string interUnit_, rewardedUnit_, bannerUnit_, appOpenUnit_;
    bool appOpenShowing_ = false;
    bool started_ = false;
    bool rewardedStopped_ = false;
    int interFailures_ = 0;
};
