/*
 * Drives the mediation SDK through one listener. CallAds attaches the listener, passes the consent
 * and starts the SDK; the Initialized event then loads the first interstitial and the first
 * rewarded video. From there the events keep the cycle going: a failed load schedules a later one,
 * while a dismissed or undisplayable ad is replaced by a new load. Showing an ad closes the static
 * AppOpenGate shared with the second network's adapter, and the interstitial's dismissal or the
 * reward opens it again.
 */
#include "game/monetisation/IntiizeLovin_CB.h"

#include "engine/core/content/TypeBuilder.h"

#include <cmath>

#include "engine/core/object/StaticState.h"
#include "engine/core/object/World.h"
#include "engine/core/platform/RemoteSettings.h"
#include "engine/core/platform/Services.h"
#include "game/monetisation/AdEventReporter.h"
#include "game/monetisation/AdsInitilizer.h"
#include "game/monetisation/AnalyticsSink.h"
#include "game/monetisation/AssignAdIds_CB.h"
#include "game/monetisation/SecondNetworkAdapter.h"
#include "game/monetisation/WatchRewardedVideoAd_CB.h"

AISLE_STATIC(IntiizeLovin_CB::instance);
AISLE_STATIC(IntiizeLovin_CB::isEarly, false);

namespace {
// The controller is looked up at each use, so the unit ids below follow whichever controller is
// current and are not cached here.
const AssignAdIds_CB* Config() { return AssignAdIds_CB::Get(); }
std::string Inter() { return Config() ? Config()->LovinInter : std::string(); }
std::string Rewarded() { return Config() ? Config()->LovinRewarded : std::string(); }
std::string BannerUnit() { return Config() ? Config()->BannerAdUnitId : std::string(); }
}  // namespace

void IntiizeLovin_CB::Describe(eng::TypeBuilder<IntiizeLovin_CB>& t) {
    t.Field("isBannerShowing", &IntiizeLovin_CB::isBannerShowing)
        .Method("CallAds", &IntiizeLovin_CB::CallAds)
        .Method("LoadInterstitialAd", &IntiizeLovin_CB::LoadInterstitialAd)
        .Method("LoadRewardedAd", &IntiizeLovin_CB::LoadRewardedAd)
        .Method("InitializeBannerAds", &IntiizeLovin_CB::InitializeBannerAds)
        .Method("ShowBanner", &IntiizeLovin_CB::ShowBanner)
        .Method("HideBanner", &IntiizeLovin_CB::HideBanner)
        .Method("DestroyBanner", &IntiizeLovin_CB::DestroyBanner)
        .Method("ToggleBannerVisibility", &IntiizeLovin_CB::ToggleBannerVisibility);
}

void IntiizeLovin_CB::Awake() {
    // A second copy returns before touching the static state, so the first one keeps the instance
    // and its own flags.
    if (IntiizeLovin_CB* live = instance.Get(); live && live != this) return;  // the boot object's copy stays
    instance = this;
    isEarly = false;
    IsInitialized = false;
}

void IntiizeLovin_CB::OnDestroy() {
    // A spare copy being destroyed must not clear the reference to the live one.
    if (instance.Get() == this) instance.Reset(nullptr);
    // The network service is shared, so only a component that attached a listener in CallAds
    // detaches it.
    if (eng::AdNetwork* n = listening_ ? network() : nullptr) n->SetListener(nullptr);
}

eng::AdNetwork* IntiizeLovin_CB::network() const { return world().services().mediationAds; }

// Doubles with each failure in a row. The exponent stops at 62, so attempt 70 gives the same delay
// as attempt 62 and the result stays finite.
double IntiizeLovin_CB::RetryDelay(int attempt) {
    return std::pow(2.0, static_cast<double>(attempt < 62 ? attempt : 62));
}

// ---- start ----

void IntiizeLovin_CB::CallAds() {
    AdGuarded([this] {
        eng::AdNetwork* n = network();
        if (!n) return;
        // The network keeps the listener, so it captures a weak reference: an event that arrives
        // after this component is gone is dropped.
        eng::Weak<IntiizeLovin_CB> self(this);
        n->SetListener([self](const eng::AdNetworkEvent& e) {
            if (IntiizeLovin_CB* s = self.Get()) s->OnNetworkEvent(e);
        });
        listening_ = true;
        // Listener and consent are both set before Initialize, so the Initialized event finds a
        // receiver and the SDK starts with the consent already known.
        n->SetConsent(AdsInitilizer::PersonlizedAds);
        n->Initialize(AssignAdIds_CB::_lovinid);
    });
}

// Routes each event by kind and then by ad format. Apart from Initialized and RewardReceived,
// which are handled whatever their format, events of other formats, such as a banner's, fall
// through without effect.
void IntiizeLovin_CB::OnNetworkEvent(const eng::AdNetworkEvent& e) {
    using K = eng::AdNetworkEvent::Kind;
    const bool inter = e.format == eng::AdFormat::Interstitial;
    const bool rewarded = e.format == eng::AdFormat::Rewarded;
    switch (e.kind) {
        case K::Initialized:
            AdGuarded([this] {
                IsInitialized = true;
                world().Log("MAX SDK Initialized");
                // The first loads wait for this event; later ones come from the handlers below.
                LoadInterstitialAd();
                LoadRewardedAd();
            });
            break;
        case K::Loaded:
            if (inter) OnInterstitialLoadedEvent();
            else if (rewarded) OnRewardedAdLoadedEvent();
            break;
        case K::LoadFailed:
            if (inter) OnInterstitialFailedEvent(e.errorCode);
            else if (rewarded) OnRewardedAdFailedEvent(std::to_string(e.errorCode) + " " + e.error);
            break;
        case K::Displayed:
            if (inter) OnInterstitialShowEvent();
            else if (rewarded) OnRewardedAdDisplayedEvent();
            break;
        case K::DisplayFailed:
            // The interstitial handler is attached too: a failed display reloads, as it should.
            if (inter) InterstitialFailedToDisplayEvent(e.error);
            else if (rewarded) OnRewardedAdFailedToDisplayEvent(e.error);
            break;
        case K::Clicked:
            if (inter) OnInterstitialClickedEvent();
            else if (rewarded) OnRewardedAdClickedEvent(e.unit);
            break;
        case K::Hidden:
            if (inter) OnInterstitialDismissedEvent();
            else if (rewarded) OnRewardedAdDismissedEvent();
            break;
        case K::RewardReceived:
            OnRewardedAdReceivedRewardEvent();
            break;
    }
}

// ---- loading and retry ----

void IntiizeLovin_CB::LoadInterstitialAd() {
    AdGuarded([this] {
        if (eng::AdNetwork* n = network()) n->Load(eng::AdFormat::Interstitial, Inter());
    });
}

void IntiizeLovin_CB::LoadRewardedAd() {
    AdGuarded([this] {
        if (eng::AdNetwork* n = network()) n->Load(eng::AdFormat::Rewarded, Rewarded());
    });
}

// Waits and then repeats the load for one format. If that load fails too, its LoadFailed event
// counts up and starts the next wait, so the chain goes on until a load succeeds.
eng::Routine IntiizeLovin_CB::LoadAfter(bool interstitial, double seconds) {
    co_await eng::Seconds(static_cast<float>(seconds));
    if (interstitial) LoadInterstitialAd();
    else LoadRewardedAd();
}

void IntiizeLovin_CB::OnInterstitialLoadedEvent() {
    world().Log("Interstitial loaded");
    // A success ends the run of failures, so the next failure waits 2 s again.
    interstitialRetryAttempt = 0;
    AdEventReporter::AdEvent(AdAction::Loaded, AdType::Interstitial, "null", "null");
}

void IntiizeLovin_CB::OnInterstitialFailedEvent(int errorCode) {
    world().Log(Inter() + "InterstitialAdUnitId");
    world().Log("Interstitial failed to load with error code: " + std::to_string(errorCode));
    // Counted before the delay is worked out: the first failure makes it 1 and waits 2 s, the
    // third makes it 3 and waits 8 s.
    ++interstitialRetryAttempt;
    StartRoutine(LoadAfter(true, RetryDelay(interstitialRetryAttempt)));
}

void IntiizeLovin_CB::OnRewardedAdLoadedEvent() {
    world().Log("Rewarded ad loaded");
    rewardedRetryAttempt = 0;
    AdEventReporter::AdEvent(AdAction::Loaded, AdType::RewardedVideo, "null", "null");
}

void IntiizeLovin_CB::OnRewardedAdFailedEvent(const std::string& error) {
    world().Log("Rewarded ad failed to load with error code: " + error);
    // Rewarded videos have their own counter, so trouble with one format does not lengthen the
    // waits of the other.
    ++rewardedRetryAttempt;
    StartRoutine(LoadAfter(false, RetryDelay(rewardedRetryAttempt)));
}

// ---- showing ----

bool IntiizeLovin_CB::HasInterstitalAd() const {
    const eng::AdNetwork* n = network();
    return n && n->IsReady(eng::AdFormat::Interstitial, Inter());
}

bool IntiizeLovin_CB::HasRewardedAd() const {
    const eng::AdNetwork* n = network();
    return n && n->IsReady(eng::AdFormat::Rewarded, Rewarded());
}

void IntiizeLovin_CB::ShowInterstitialAd(eng::GameObject* callbackObject) {
    AdGuarded([this, callbackObject] {
        // Checked here as well as by callers, because this also guarantees that network() is not
        // null for the Show call below.
        if (!HasInterstitalAd()) {
            world().Log("Ad not ready");
            return;
        }
        InterstitialCallBackObj = callbackObject;
        // Closed before Show, so the gate is already shut when the SDK brings up its ad.
        SecondNetworkAdapter::AppOpenGate = false;
        network()->Show(eng::AdFormat::Interstitial, Inter());
    });
}

void IntiizeLovin_CB::ShowRewardedAd(eng::GameObject* callbackObject) {
    AdGuarded([this, callbackObject] {
        // Same guard as for interstitials: past this point network() is known to be there. When no
        // video is ready, neither the callback object nor the gate changes.
        if (!HasRewardedAd()) {
            world().Log("Ad not ready");
            return;
        }
        RewardedCallBackObj = callbackObject;
        SecondNetworkAdapter::AppOpenGate = false;
        network()->Show(eng::AdFormat::Rewarded, Rewarded());
    });
}

// ---- the SDK's events ----

void IntiizeLovin_CB::OnInterstitialShowEvent() {
    // Closed once more on display, in case something reopened the gate between the Show call and
    // this event.
    SecondNetworkAdapter::AppOpenGate = false;
    AdEventReporter::AdEvent(AdAction::Show, AdType::Interstitial, "null", "null");
}

void IntiizeLovin_CB::OnInterstitialClickedEvent() {
    world().Log("Ad clicked");
    AdEventReporter::AdEvent(AdAction::Clicked, AdType::Interstitial, "null", "null");
}

// Ends an interstitial: records the show with the analytics sink, loads the next ad and reopens
// the gate.
void IntiizeLovin_CB::OnInterstitialDismissedEvent() {
    AdGuarded([this] {
        AnalyticsSink::Current().AdEvent("Show", "Interstitial", "Applovin", "AL");
        world().Log("Interstitial dismissed");
        // A weak reference, so it tests false if the object was destroyed while the ad was up.
        if (InterstitialCallBackObj) {
            world().Log("InterstitialCallBackObj is not null");
            // No interstitial-based unlock component exists in this game.
        }
        LoadInterstitialAd();
        const eng::RemoteSettings* remote = world().services().remoteSettings;
        // The remote flag selects 0.0 for the reopening; without it, or without remote settings,
        // 0.5 is passed.
        const bool openNow = remote && remote->GetBool("OpenAppads", false);
        if (SecondNetworkAdapter* second = SecondNetworkAdapter::instance.Get())
            second->ReopenAppOpenGate(openNow ? 0.0 : 0.5);
        else SecondNetworkAdapter::AppOpenGate = true;
    });
}

// Reloads at once and leaves the retry counter alone, since this was no load failure. Should the
// new load fail, the back-off takes over.
void IntiizeLovin_CB::InterstitialFailedToDisplayEvent(const std::string& error) {
    world().Log("Interstitial failed to display with error code: " + error);
    LoadInterstitialAd();
    AdEventReporter::AdEvent(AdAction::FailedShow, AdType::Interstitial, "null", "null");
}

void IntiizeLovin_CB::OnRewardedAdDisplayedEvent() {
    // Asks for the next video while this one is still on screen; the dismissal asks again.
    LoadRewardedAd();
    SecondNetworkAdapter::AppOpenGate = false;
    world().Log("Rewarded ad displayed");
    AdEventReporter::AdEvent(AdAction::Show, AdType::RewardedVideo, "null", "null");
}

void IntiizeLovin_CB::OnRewardedAdClickedEvent(const std::string& info) {
    world().Log("Rewarded ad clicked" + info);
    AdEventReporter::AdEvent(AdAction::Clicked, AdType::RewardedVideo, "null", "null");
}

void IntiizeLovin_CB::OnRewardedAdFailedToDisplayEvent(const std::string& error) {
    world().Log("Rewarded ad failed to display with error code: " + error);
    LoadRewardedAd();
    AdEventReporter::AdEvent(AdAction::FailedShow, AdType::RewardedVideo, "null", "null");
}

// Grants nothing: a video closed early arrives here too, and the reward hangs on its own event.
void IntiizeLovin_CB::OnRewardedAdDismissedEvent() {
    world().Log("Rewarded ad dismissed");
    LoadRewardedAd();
}

// The one place in this class that pays out. It relies on nothing the dismissal handler does, so
// the two events may come in either order.
void IntiizeLovin_CB::OnRewardedAdReceivedRewardEvent() {
    AdGuarded([this] {
        world().Log("Rewarded ad received reward");
        WatchRewardedVideoAd_CB::DeliverReward();
        AdEventReporter::AdEvent(AdAction::RewardReceived, AdType::RewardedVideo, "null", "null");
        if (SecondNetworkAdapter* second = SecondNetworkAdapter::instance.Get()) second->ReopenAppOpenGate(0.5);
    });
}

// ---- the banner of last resort ----

void IntiizeLovin_CB::InitializeBannerAds() {
    // Creates the banner that the four methods below act on; they pass no unit id because the
    // network holds this one.
    AdGuarded([this] {
        if (eng::AdNetwork* n = network()) n->CreateBanner(BannerUnit(), false);  // bottom centre, on black
    });
}

void IntiizeLovin_CB::ShowBanner() {
    if (eng::AdNetwork* n = network()) n->ShowBanner();
}

void IntiizeLovin_CB::HideBanner() {
    if (eng::AdNetwork* n = network()) n->HideBanner();
}

void IntiizeLovin_CB::DestroyBanner() {
    if (eng::AdNetwork* n = network()) n->DestroyBanner();
}

// The flag tells which way to go and is flipped afterwards: false shows the banner and becomes
// true, and the next call hides it.
void IntiizeLovin_CB::ToggleBannerVisibility() {
    if (isBannerShowing) HideBanner();
    else ShowBanner();
    isBannerShowing = !isBannerShowing;
}
