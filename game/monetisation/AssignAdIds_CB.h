#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/object/Object.h"
#include "game/monetisation/AdVocabulary.h"
#include "game/monetisation/Adspref.h"

class InterstitialRequester;

// The scene-wide door to advertising: the ad configuration, its remote refresh, the retention
// measurement at every start, interstitial routing between the two networks and the banner.
// Created with the first scene; survives every scene load.
class AssignAdIds_CB : public eng::Component {
public:
    static eng::Weak<AssignAdIds_CB> instance;
    // The mediation SDK key in effect (the stored remote one, else the scene's).
    static std::string _lovinid;

    bool TestingInEditor = false;
    bool IsForFamily = false;
    bool AdmobTestIds = false;
    bool SetLowEndDevices = true;
    InterstitialRequester* adCaller = nullptr;
    std::string admobAppID, admobBanner, admobInterstial, admobRewarded, admobAppOpen, admobBigBanner;
    std::vector<std::string> AppOpenIDs, BannerIds, InterIDs, RewardedIDs, BigBannerIDs;
    AdPosition adsPosition = AdPosition::Bottom;
    BannerType bannerType = BannerType::Simple_Banner;
    ShowBannerEnum showBanner = ShowBannerEnum::showBanner;
    bool wantToSkipFirstAd = false;
    std::string LovinID;
    std::string BannerAdUnitId, LovinInter, LovinRewarded;
    std::string moreGames, ratesusIOS, ratesusAndroid, privacypolicy, gifAdsDropboxLink, textToShare;
    std::string rates_us;
    // Where the store's app-details page lives; rates_us adds "?id=" and the package.
    std::string storeDetailsUrl = "https://play.google.com/store/apps/details";
    std::chrono::system_clock::time_point oldDate, currentDate;

    static void Describe(eng::TypeBuilder<AssignAdIds_CB>& t);

    void Awake() override;

    static AssignAdIds_CB* Get() { return instance.Get(); }

    void CallInterstitialAd(Adspref adspref, bool oneToOne);
    bool HasInterStitialAd() const;
    void ShowInterstialAd();
    void ShowBanner();
    void HideBanner();
    void RequestBanner();
    void ShowMyBanner();
    void DestoryBanner();
    void UpdateAdIds();
    void SendRetentionAnalytics();

    // Engine analytics custom events and analytics service design events.
    void SendAnalytics(const std::string& eventName);
    void SendAnalytics(const std::string& eventName, const std::string& callingFrom, const std::string& anyValue);
    void SendAnalyticsGA(const std::string& eventName);

    // The days between the stored first start and now, as the retention event sends them.
    double RetentionDays() const;
    // The stored "StartDate" text for a moment (100-ns ticks since 0001-01-01, local kind bit).
    static std::string SerializeDate(std::chrono::system_clock::time_point when);
    static bool ParseDate(const std::string& text, std::chrono::system_clock::time_point& out);

    int interstitialRequests() const { return interstitialRequests_; }

    // The wall clock of the retention measurement; the headless driver sets a fixed one so that
    // the same script gives the same trace.
    static std::function<std::chrono::system_clock::time_point()> clock;

private:
    eng::Routine CallForUpdateAdIds();
    int interstitialRequests_ = 0;
};
