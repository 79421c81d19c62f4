/*
 * Keeps the ad settings, picks the network that shows an interstitial and steers the second
 * network's banner. Awake keeps the first instance, classifies the device by its memory and, where
 * measuring is on, sends the retention event and schedules one refresh from the remote settings.
 * That refresh writes to the preference store and leaves the fields here as they were. Ad calls
 * look up the network adapters each time and cope with either being absent, while analytics events
 * go to the current AnalyticsSink.
 */
#include "game/monetisation/AssignAdIds_CB.h"

#include <charconv>
#include <cstdint>

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/math/NumberText.h"

#include "engine/core/object/KeepFirst.h"
#include "engine/core/object/StaticState.h"
#include "engine/core/object/World.h"
#include "engine/core/platform/AppInfo.h"
#include "engine/core/platform/DeviceInfo.h"
#include "engine/core/platform/RemoteSettings.h"
#include "engine/core/platform/Services.h"
#include "engine/core/prefs/PreferenceStore.h"
#include "game/monetisation/AdEventReporter.h"
#include "game/monetisation/AnalyticsSink.h"
#include "game/monetisation/InterstitialRequester.h"
#include "game/monetisation/IntiizeLovin_CB.h"
#include "game/monetisation/SecondNetworkAdapter.h"

AISLE_STATIC(AssignAdIds_CB::instance);
AISLE_STATIC(AssignAdIds_CB::_lovinid);
AISLE_STATIC(AssignAdIds_CB::clock);

namespace {
// The limit itself counts as low-end: 1800 MB is, 1801 MB is not.
constexpr int kLowEndMemoryMb = 1800;
// 0001-01-01 to 1970-01-01 in 100-ns ticks, and the "local time" kind in the top bits. The kind
// bit is the sign bit, so every stored date reads as a large negative number: the driver's fixed
// calendar (2026-01-01 00:00 UTC) is "-8584343812854775808".
constexpr int64_t kEpochTicks = 621355968000000000LL;
constexpr uint64_t kLocalKind = 0x8000000000000000ULL;
// Clears the top two bits, which hold the kind, and leaves the 62 bits of the tick count.
constexpr uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFULL;
// The last tick of 9999-12-31, where the stored form's calendar ends.
constexpr int64_t kMaxTicks = 3155378975999999999LL;
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
}  // namespace

// Members are registered under string names, so renaming one in C++ leaves its registered name as
// it was. SendAnalytics is overloaded, and the cast selects the one-argument form; the
// three-argument form is not registered.
void AssignAdIds_CB::Describe(eng::TypeBuilder<AssignAdIds_CB>& t) {
    t.Field("TestingInEditor", &AssignAdIds_CB::TestingInEditor)
        .Field("IsForFamily", &AssignAdIds_CB::IsForFamily)
        .Field("AdmobTestIds", &AssignAdIds_CB::AdmobTestIds)
        .Field("SetLowEndDevices", &AssignAdIds_CB::SetLowEndDevices)
        .Field("adCaller", &AssignAdIds_CB::adCaller)
        .Field("admobAppID", &AssignAdIds_CB::admobAppID)
        .Field("admobBanner", &AssignAdIds_CB::admobBanner)
        .Field("admobInterstial", &AssignAdIds_CB::admobInterstial)
        .Field("admobRewarded", &AssignAdIds_CB::admobRewarded)
        .Field("admobAppOpen", &AssignAdIds_CB::admobAppOpen)
        .Field("admobBigBanner", &AssignAdIds_CB::admobBigBanner)
        .Field("AppOpenIDs", &AssignAdIds_CB::AppOpenIDs)
        .Field("BannerIds", &AssignAdIds_CB::BannerIds)
        .Field("InterIDs", &AssignAdIds_CB::InterIDs)
        .Field("RewardedIDs", &AssignAdIds_CB::RewardedIDs)
        .Field("BigBannerIDs", &AssignAdIds_CB::BigBannerIDs)
        .Field("adsPosition", &AssignAdIds_CB::adsPosition)
        .Field("bannerType", &AssignAdIds_CB::bannerType)
        .Field("showBanner", &AssignAdIds_CB::showBanner)
        .Field("wantToSkipFirstAd", &AssignAdIds_CB::wantToSkipFirstAd)
        .Field("LovinID", &AssignAdIds_CB::LovinID)
        .Field("BannerAdUnitId", &AssignAdIds_CB::BannerAdUnitId)
        .Field("LovinInter", &AssignAdIds_CB::LovinInter)
        .Field("LovinRewarded", &AssignAdIds_CB::LovinRewarded)
        .Field("moreGames", &AssignAdIds_CB::moreGames)
        .Field("ratesusIOS", &AssignAdIds_CB::ratesusIOS)
        .Field("ratesusAndroid", &AssignAdIds_CB::ratesusAndroid)
        .Field("privacypolicy", &AssignAdIds_CB::privacypolicy)
        .Field("gifAdsDropboxLink", &AssignAdIds_CB::gifAdsDropboxLink)
        .Field("textToShare", &AssignAdIds_CB::textToShare)
        .Field("storeDetailsUrl", &AssignAdIds_CB::storeDetailsUrl)
        .Method("ShowBanner", &AssignAdIds_CB::ShowBanner)
        .Method("HideBanner", &AssignAdIds_CB::HideBanner)
        .Method("RequestBanner", &AssignAdIds_CB::RequestBanner)
        .Method("ShowMyBanner", &AssignAdIds_CB::ShowMyBanner)
        .Method("DestoryBanner", &AssignAdIds_CB::DestoryBanner)
        .Method("ShowInterstialAd", &AssignAdIds_CB::ShowInterstialAd)
        .Method("UpdateAdIds", &AssignAdIds_CB::UpdateAdIds)
        .Method("SendRetentionAnalytics", &AssignAdIds_CB::SendRetentionAnalytics)
        .Method("SendAnalytics",
                static_cast<void (AssignAdIds_CB::*)(const std::string&)>(&AssignAdIds_CB::SendAnalytics))
        .Method("SendAnalyticsGA", &AssignAdIds_CB::SendAnalyticsGA);
}

void AssignAdIds_CB::Awake() {
    // The first one of the run stays; one that comes with a later scene is a duplicate.
    if (!eng::KeepFirst(instance, *this)) return;
    AdGuarded([this] {
        // The screen stays awake while the game runs: nothing on the desktop dims it.
        _lovinid = world().prefs().GetString("LovinID", LovinID);
        // With no device service the memory is taken as 4096 MB, which puts the device above the
        // low-end limit.
        const eng::DeviceInfo* device = world().services().device;
        const int memory = device ? device->SystemMemoryMb() : 4096;
        bool measure = false;
        if (memory > kLowEndMemoryMb) {
            // Overrides the scene's value, which AdsInitilizer reads to decide whether the
            // mediation SDK starts.
            SetLowEndDevices = false;
            measure = true;
        } else {
            // On a low-end device the scene's flag decides. Left at its default of true, it skips
            // both the retention event and the remote refresh; set to false, the device is treated
            // like any other.
            measure = !SetLowEndDevices;
        }
        if (measure) {
            SendRetentionAnalytics();
            StartRoutine(CallForUpdateAdIds());
        }
        const eng::AppInfo* app = world().services().app;
        // Without an app service the address ends in a bare "?id=".
        rates_us = storeDetailsUrl + "?id=" + (app ? app->PackageIdentifier() : std::string());
    });
}

// ---- remote refresh ----

eng::Routine AssignAdIds_CB::CallForUpdateAdIds() {
    co_await eng::RealSeconds(3.0);
    UpdateAdIds();
}

// Copies the remote ad settings into the preferences when their counter has moved on. _lovinid is
// not touched here: Awake has already read it by the time the scheduled refresh runs, so a new
// "LovinID" is picked up by the Awake of a later start.
void AssignAdIds_CB::UpdateAdIds() {
    AdGuarded([this] {
        const eng::RemoteSettings* remote = world().services().remoteSettings;
        if (!remote) return;
        eng::PreferenceStore& prefs = world().prefs();
        const int counter = remote->GetInt("updateCounter", 0);
        // Settings are taken over only when the remote counter is higher than the stored one: with
        // 3 stored, a remote 3 is ignored and a 4 is applied. A missing remote counter reads as 0
        // and changes nothing unless the stored one is negative.
        if (counter <= prefs.GetInt("updateCounter", 0)) return;
        prefs.SetInt("updateCounter", counter);
        // The fallback for a key the remote side lacks is the field's value, not the stored
        // preference, so an earlier remote value is overwritten.
        prefs.SetInt("show_banner", remote->GetInt("show_banner", static_cast<int>(showBanner)));
        prefs.SetInt("banner_type", remote->GetInt("banner_type", static_cast<int>(bannerType)));
        prefs.SetInt("Show_CB", remote->GetInt("Show_CB", 0));
        prefs.SetString("admobBanner", remote->GetString("admobBanner", admobBanner));
        prefs.SetString("LovinID", remote->GetString("LovinID", LovinID));
        world().Log("Ad settings updated from the remote settings (updateCounter " + std::to_string(counter) + ")");
    });
}

// ---- retention ----

std::string AssignAdIds_CB::SerializeDate(std::chrono::system_clock::time_point when) {
    // Counts 100-ns ticks from 1970, then shifts them to the year 1 and sets the kind bit. The
    // moment 1970-01-01 00:00 UTC becomes "-8602016068854775808". No time-zone offset is applied,
    // although the kind says local.
    const int64_t unixTicks =
        std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(when.time_since_epoch())
            .count();
    const uint64_t bits = static_cast<uint64_t>(unixTicks + kEpochTicks) | kLocalKind;
    return std::to_string(static_cast<int64_t>(bits));
}

// Reverses SerializeDate. On failure it returns false and leaves out untouched, so the caller has
// to supply a date itself.
bool AssignAdIds_CB::ParseDate(const std::string& text, std::chrono::system_clock::time_point& out) {
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number: an empty text, "12x" or a leading space is refused.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    // Drops the kind, so dates stored with any kind are read alike: "-8584343812854775808" gives
    // 639028224000000000 ticks.
    const int64_t ticks = static_cast<int64_t>(static_cast<uint64_t>(value) & kTicksMask);
    // The 62 bits can hold values beyond the calendar's end, so masking alone does not bound the
    // result.
    if (ticks > kMaxTicks) return false;
    // The clock holds about 292 years either side of 1970 in nanoseconds: a date outside it (a
    // damaged "0" is the year 1) would overflow the conversion, so it is no date to measure from.
    const int64_t unixTicks = ticks - kEpochTicks;
    // The limit is worked out in double because it need not fit 64 bits in ticks: a clock counting
    // microseconds reaches about 9.2e19 of them.
    const double limit =
        std::chrono::duration<double, std::ratio<1, 10000000>>(std::chrono::system_clock::duration::max()).count();
    if (static_cast<double>(unixTicks) >= limit || static_cast<double>(unixTicks) <= -limit) return false;
    out = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(Ticks(unixTicks)));
    return true;
}

// Gives fractional days, so 36 hours are 1.5. The result is negative when currentDate lies before
// oldDate; SendRetentionAnalytics, which sets both fields, does the clamping for the event.
double AssignAdIds_CB::RetentionDays() const {
    return std::chrono::duration<double, std::ratio<86400>>(currentDate - oldDate).count();
}

// Measures the time since the stored first start and sends it as one event. The date is written
// first if missing and then read back through ParseDate, so a first start and a later one take the
// same path.
void AssignAdIds_CB::SendRetentionAnalytics() {
    AdGuarded([this] {
        eng::PreferenceStore& prefs = world().prefs();
        auto now = clock ? clock() : std::chrono::system_clock::now();
        // Whole ticks of the stored form, so the first start measures exactly 0 days.
        // (the clock's own unit may be finer, as with libstdc++'s nanoseconds, or coarser, as with libc++'s
        // microseconds; either way the round trip lands on a whole tick)
        now =
            std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::time_point_cast<Ticks>(now));
        if (!prefs.HasKey("StartDate")) prefs.SetString("StartDate", SerializeDate(now));
        if (!ParseDate(prefs.GetString("StartDate", ""), oldDate)) {
            // A damaged date is as good as none: retention counts from this start on.
            std::string old = prefs.GetString("StartDate", "");
            // Keeps a long damaged value from flooding the log.
            if (old.size() > 40) old = old.substr(0, 40) + "...";
            world().LogWarning("StartDate \"" + old + "\" is not a date; treated as unset, it is now this start");
            // Replaces the damaged text, so the next start finds a readable date and counts from
            // here.
            prefs.SetString("StartDate", SerializeDate(now));
            oldDate = now;
        }
        currentDate = now;
        double days = RetentionDays();
        // Only the value sent is raised to 0; the stored start date stays, and the count resumes
        // once the clock has passed it again.
        if (days < 0.0) days = 0.0;  // a clock set back
        AnalyticsSink::Current().EngineEvent("Self Retention",
                                             AnalyticsParams::Flat("AssignAdIds", eng::NumberText(days)));
    });
}

// ---- interstitials ----

void AssignAdIds_CB::CallInterstitialAd(Adspref adspref, bool /*oneToOne*/) {
    // Counts every call, including those made while no adCaller is set and nothing is requested.
    // The second parameter has no effect: false is passed on whatever the caller gave.
    ++interstitialRequests_;
    if (adCaller) adCaller->RequestInterstitial(adspref, false);
}

// True when either network has an interstitial ready, which is the same test ShowInterstialAd uses
// to choose between them.
bool AssignAdIds_CB::HasInterStitialAd() const {
    const IntiizeLovin_CB* max = IntiizeLovin_CB::instance.Get();
    const SecondNetworkAdapter* second = SecondNetworkAdapter::instance.Get();
    return (max && max->HasInterstitalAd()) || (second && second->HasInterstitial());
}

// Tries the mediation SDK first and the second network next. After "Requested" the report depends
// on the branch: "MaxShow" for the first, "MaxFailed" and "AdmoShow" for the second, and
// "AdmobFailed" alone when neither has an ad.
void AssignAdIds_CB::ShowInterstialAd() {
    AdGuarded([] {
        IntiizeLovin_CB* max = IntiizeLovin_CB::instance.Get();
        SecondNetworkAdapter* second = SecondNetworkAdapter::instance.Get();
        AdEventReporter::NetworkChoice(AdType::Interstitial, "Requested");
        if (max && max->HasInterstitalAd()) {
            max->ShowInterstitialAd(nullptr);
            AdEventReporter::NetworkChoice(AdType::Interstitial, "MaxShow");
        } else if (second && second->HasInterstitial()) {
            second->ShowInterstitial();
            AdEventReporter::NetworkChoice(AdType::Interstitial, "MaxFailed");
            AdEventReporter::NetworkChoice(AdType::Interstitial, "AdmoShow");
        } else {
            AdEventReporter::NetworkChoice(AdType::Interstitial, "AdmobFailed");
        }
    });
}

// ---- banner ----

void AssignAdIds_CB::ShowBanner() {
    SecondNetworkAdapter* second = SecondNetworkAdapter::instance.Get();
    if (!second) return;
    // With no banner view yet, one is requested whatever showBanner says. The setting counts once
    // a view exists: it is then shown, or destroyed if banners are switched off.
    if (!second->HasBannerView()) second->RequestBanner();
    else if (showBanner == ShowBannerEnum::showBanner) second->ShowBannerView();
    else second->DestroyBannerView();
}

// Hiding keeps the view for a later ShowBanner; with banners switched off the view is destroyed
// instead.
void AssignAdIds_CB::HideBanner() {
    SecondNetworkAdapter* second = SecondNetworkAdapter::instance.Get();
    if (!second || !second->HasBannerView()) return;
    if (showBanner == ShowBannerEnum::showBanner) second->HideBannerView();
    else second->DestroyBannerView();
}

// Does nothing when banners are switched off, so unlike ShowBanner it does not destroy an existing
// view.
void AssignAdIds_CB::RequestBanner() {
    if (showBanner == ShowBannerEnum::showBanner) ShowBanner();
}

// Asks the second network for a banner without looking at showBanner or at whether a view exists.
void AssignAdIds_CB::ShowMyBanner() {
    if (SecondNetworkAdapter* second = SecondNetworkAdapter::instance.Get()) second->RequestBanner();
}

// Destroys the view whatever showBanner says; the next ShowBanner then has to request a new one.
void AssignAdIds_CB::DestoryBanner() {
    SecondNetworkAdapter* second = SecondNetworkAdapter::instance.Get();
    if (second && second->HasBannerView()) second->DestroyBannerView();
}

// ---- analytics ----

void AssignAdIds_CB::SendAnalytics(const std::string& eventName) {
    AnalyticsSink::Current().EngineEvent(eventName, AnalyticsParams::None());
}

// callingFrom becomes the parameter's key and anyValue its value.
void AssignAdIds_CB::SendAnalytics(const std::string& eventName, const std::string& callingFrom,
                                   const std::string& anyValue) {
    AnalyticsSink::Current().EngineEvent(eventName, AnalyticsParams::Flat(callingFrom, anyValue));
}

// The name is sent as given, without the "GameData:" prefix that AnalyticsManager puts before its
// design events.
void AssignAdIds_CB::SendAnalyticsGA(const std::string& eventName) { AnalyticsSink::Current().DesignEvent(eventName); }
