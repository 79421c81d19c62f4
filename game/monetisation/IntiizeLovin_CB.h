#pragma once
#include <string>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/object/Object.h"
#include "engine/core/platform/AdNetwork.h"

// The game's adapter to the ad mediation SDK: starts it with the controller's key, keeps one
// interstitial and one rewarded video loaded (reloading with a doubling back-off after a
// failure), shows them on request, hands a reward to the rewarded-video requester, keeps the
// banner of last resort, and reports every ad event.
class IntiizeLovin_CB : public eng::Component {
public:
    static eng::Weak<IntiizeLovin_CB> instance;
    static bool isEarly;

    bool IsInitialized = false;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    eng::Weak<eng::GameObject> InterstitialCallBackObj;
    eng::Weak<eng::GameObject> RewardedCallBackObj;
    bool isBannerShowing = false;

    static void Describe(eng::TypeBuilder<IntiizeLovin_CB>& t);

    void Awake() override;
    void OnDestroy() override;

    void CallAds();
    bool HasInterstitalAd() const;
    void ShowInterstitialAd(eng::GameObject* callbackObject);
    bool HasRewardedAd() const;
    void ShowRewardedAd(eng::GameObject* callbackObject);
    void LoadInterstitialAd();
    void LoadRewardedAd();
    void InitializeBannerAds();
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void ToggleBannerVisibility();

    // The SDK's events, as the network reports them.
    void OnInterstitialLoadedEvent();
    void OnInterstitialFailedEvent(int errorCode);
    void OnInterstitialDismissedEvent();
    void OnInterstitialClickedEvent();
    void OnInterstitialShowEvent();
    void InterstitialFailedToDisplayEvent(const std::string& error);
    void OnRewardedAdLoadedEvent();
    void OnRewardedAdFailedEvent(const std::string& error);
    void OnRewardedAdFailedToDisplayEvent(const std::string& error);
    void OnRewardedAdDisplayedEvent();
    void OnRewardedAdClickedEvent(const std::string& info);
    void OnRewardedAdDismissedEvent();
    void OnRewardedAdReceivedRewardEvent();

    // Seconds to the next reload after `attempt` failures in a row: 2, 4, 8, ...
    static double RetryDelay(int attempt);

private:
    eng::AdNetwork* network() const;
    void OnNetworkEvent(const eng::AdNetworkEvent& e);
    eng::Routine LoadAfter(bool interstitial, double seconds);
    bool listening_ = false;
};
