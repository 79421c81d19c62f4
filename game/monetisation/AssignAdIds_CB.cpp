#include "game/monetisation/AssignAdIds_CB.h"

#include "engine/core/content/TypeBuilder.h"

#include <nlohmann/json.hpp>

#include "engine/core/object/KeepFirst.h"
#include "engine/core/object/World.h"
#include "game/monetisation/AnalyticsSink.h"

eng::Weak<AssignAdIds_CB> AssignAdIds_CB::instance;

void AssignAdIds_CB::Describe(eng::TypeBuilder<AssignAdIds_CB>& t) {
    t.Field("TestingInEditor", &AssignAdIds_CB::TestingInEditor)
        .Field("IsForFamily", &AssignAdIds_CB::IsForFamily)
        .Field("SetLowEndDevices", &AssignAdIds_CB::SetLowEndDevices)
        .Field("moreGames", &AssignAdIds_CB::moreGames)
        .Field("privacypolicy", &AssignAdIds_CB::privacypolicy)
        .Field("textToShare", &AssignAdIds_CB::textToShare)
        .Method("ShowBanner", &AssignAdIds_CB::ShowBanner)
        .Method("HideBanner", &AssignAdIds_CB::HideBanner)
        .Method("SendAnalytics", &AssignAdIds_CB::SendAnalytics)
        .Method("SendAnalyticsGA", &AssignAdIds_CB::SendAnalyticsGA);
}

void AssignAdIds_CB::Awake() {
    // The first one of the run stays; one that comes with a later scene is a duplicate.
    eng::KeepFirst(instance, *this);
}

void AssignAdIds_CB::CallInterstitialAd(Adspref adspref, bool /*oneToOne*/) {
    ++interstitialRequests_;
    world().Log(std::string("Interstitial requested: ") + eng::EnumName(adspref));
}

void AssignAdIds_CB::ShowBanner() {
    bannerShown_ = true;
    world().Log("Banner shown");
}

void AssignAdIds_CB::HideBanner() {
    if (!bannerShown_) return;
    bannerShown_ = false;
    world().Log("Banner hidden");
}

void AssignAdIds_CB::SendAnalytics(const std::string& eventName) {
    AnalyticsSink::Current().EngineEvent(eventName, nlohmann::json::object());
}

void AssignAdIds_CB::SendAnalyticsGA(const std::string& eventName) { AnalyticsSink::Current().DesignEvent(eventName); }
