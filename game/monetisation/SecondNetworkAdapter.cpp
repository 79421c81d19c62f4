/*
 * Drives the second ad network. Start_Network registers one listener, initialises the network and
 * picks the unit ids; after that OnNetworkEvent decides what to load, retry or report, and the
 * interstitial and rewarded show methods act only on a unit that is ready. App-open ads are loaded
 * in the interstitial format and told apart by their unit. The static AppOpenGate is shut when an
 * ad is shown, so that coming back from that ad does not bring up an app-open ad as well.
 */
#include "game/monetisation/SecondNetworkAdapter.h"

#include "engine/core/content/TypeBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object/StaticState.h"
#include "engine/core/object/World.h"
#include "engine/core/platform/Services.h"
#include "engine/core/prefs/PreferenceStore.h"
#include "game/monetisation/AdEventReporter.h"
#include "game/monetisation/AdsInitilizer.h"
#include "game/monetisation/AnalyticsSink.h"
#include "game/monetisation/AssignAdIds_CB.h"
#include "game/monetisation/IntiizeLovin_CB.h"
#include "game/monetisation/WatchRewardedVideoAd_CB.h"

AISLE_STATIC(SecondNetworkAdapter::instance);
AISLE_STATIC(SecondNetworkAdapter::AppOpenGate, true);

namespace {
constexpr const char* kBannerPosition = "BannerID";
constexpr const char* kRewardedPosition = "RewardedAdID";
const std::vector<std::string> kNoIds;
}  // namespace

void SecondNetworkAdapter::Describe(eng::TypeBuilder<SecondNetworkAdapter>& t) {
    t.Method("RequestBanner", &SecondNetworkAdapter::RequestBanner)
        .Method("ShowBannerView", &SecondNetworkAdapter::ShowBannerView)
        .Method("HideBannerView", &SecondNetworkAdapter::HideBannerView)
        .Method("DestroyBannerView", &SecondNetworkAdapter::DestroyBannerView);
}

void SecondNetworkAdapter::Awake() {
    // The first live adapter keeps the slot. A duplicate leaves it alone, and OnDestroy of a
    // duplicate changes nothing either.
    if (SecondNetworkAdapter* live = instance.Get(); live && live != this) return;
    instance = this;
}

void SecondNetworkAdapter::OnDestroy() {
    if (instance.Get() != this) return;
    instance.Reset(nullptr);
    // The listener is set only by a started adapter, so only a started one clears it.
    if (eng::AdNetwork* n = started_ ? network() : nullptr) n->SetListener(nullptr);
}

eng::AdNetwork* SecondNetworkAdapter::network() const { return world().services().secondAds; }

std::string SecondNetworkAdapter::UnitFrom(const std::vector<std::string>& ids, const char* positionKey,
                                           const std::string& single) const {
    // With ids {a, b, c}, a stored 1 gives b and a stored 5 gives a. A null positionKey means the
    // first id, and single counts only when the list is empty.
    if (ids.empty()) return single;
    int at = positionKey ? world().prefs().GetInt(positionKey, 0) : 0;
    if (at < 0 || at >= static_cast<int>(ids.size())) at = 0;  // a stale stored position starts over
    return ids[static_cast<size_t>(at)];
}

void SecondNetworkAdapter::Start_Network() {
    AdGuarded([this] {
        eng::AdNetwork* n = network();
        // Without a network started_ stays false, so a later call can still start; once it is set,
        // further calls do nothing and the listener is registered once.
        if (!n || started_) return;
        started_ = true;
        const AssignAdIds_CB* c = AssignAdIds_CB::Get();
        eng::Weak<SecondNetworkAdapter> self(this);
        // The listener holds a weak reference, so an event that arrives after the adapter is gone
        // is dropped instead of reaching a dead object.
        n->SetListener([self](const eng::AdNetworkEvent& e) {
            if (SecondNetworkAdapter* s = self.Get()) AdGuarded([&] { s->OnNetworkEvent(e); });
        });
        // Non-personalised requests until the player consents.
        n->SetConsent(AdsInitilizer::PersonlizedAds);
        n->Initialize(c ? c->admobAppID : std::string());
        // The interstitial and app-open units pass a null key and so take the first id of their
        // lists; the rewarded unit resumes at its stored position. The banner unit is chosen
        // later, in RequestBanner.
        interUnit_ = c ? UnitFrom(c->InterIDs, nullptr, c->admobInterstial) : std::string();
        rewardedUnit_ = c ? UnitFrom(c->RewardedIDs, kRewardedPosition, c->admobRewarded) : std::string();
        appOpenUnit_ = c ? UnitFrom(c->AppOpenIDs, nullptr, c->admobAppOpen) : std::string();
    });
}

void SecondNetworkAdapter::LoadInterstitial() {
    if (eng::AdNetwork* n = network()) n->Load(eng::AdFormat::Interstitial, interUnit_);
}

void SecondNetworkAdapter::LoadRewarded() {
    // Set once the id list is used up. The check sits here so that every caller, including the
    // reload after a closed video, respects it.
    if (rewardedStopped_) return;
    if (eng::AdNetwork* n = network()) n->Load(eng::AdFormat::Rewarded, rewardedUnit_);
}

eng::Routine SecondNetworkAdapter::LoadAfter(bool interstitial, double seconds) {
    // The load methods look up the network and the unit after this wait, so they use whatever is
    // current by then.
    co_await eng::Seconds(static_cast<float>(seconds));
    if (interstitial) LoadInterstitial();
    else LoadRewarded();
}

void SecondNetworkAdapter::OnNetworkEvent(const eng::AdNetworkEvent& e) {
    using K = eng::AdNetworkEvent::Kind;
    AnalyticsSink& sink = AnalyticsSink::Current();
    const AssignAdIds_CB* c = AssignAdIds_CB::Get();
    switch (e.format) {
        case eng::AdFormat::Interstitial:
            // Initialized is handled only under this format, and it starts the first load of every
            // full-screen unit. The app-open branch comes next, ahead of the plain interstitial
            // ones, because its events carry the same format; without the unit test its closing
            // would be reported as an interstitial show.
            if (e.kind == K::Initialized) {
                LoadInterstitial();
                LoadRewarded();
                if (!appOpenUnit_.empty()) network()->Load(eng::AdFormat::Interstitial, appOpenUnit_);
            } else if (!appOpenUnit_.empty() && e.unit == appOpenUnit_) {
                // The app-open ad: the banner steps aside while it is up.
                if (e.kind == K::Hidden || e.kind == K::DisplayFailed) {
                    appOpenShowing_ = false;
                    if (AssignAdIds_CB* ads = AssignAdIds_CB::Get()) ads->ShowBanner();
                    network()->Load(eng::AdFormat::Interstitial, appOpenUnit_);
                    if (e.kind == K::Hidden) ReopenAppOpenGate(0.5);
                }  // a failed load is tried again at the next return to the foreground
            } else if (e.kind == K::Loaded) {
                // Back to zero, so the next failure starts again from the first retry delay.
                interFailures_ = 0;
            } else if (e.kind == K::LoadFailed) {
                sink.AdEvent("FailedShow", "Interstitial", "admob", "GA");
                // Tried again later, with the same doubling wait as the mediation side.
                ++interFailures_;
                // The count has already been raised, so a first failure asks for RetryDelay(1).
                StartRoutine(LoadAfter(true, IntiizeLovin_CB::RetryDelay(interFailures_)));
            } else if (e.kind == K::Hidden) {
                sink.AdEvent("Show", "Interstitial", "admob", "GA");
                LoadInterstitial();
                ReopenAppOpenGate(0.5);
            } else if (e.kind == K::Displayed) {
                AppOpenGate = false;
            } else if (e.kind == K::DisplayFailed) {
                LoadInterstitial();
            }
            break;
        case eng::AdFormat::Rewarded:
            if (e.kind == K::RewardReceived) {
                sink.AdEvent("RewardReceived", "RewardedVideo", "admob", "GA");
                // The reward is delivered on its own event, not when the video closes, so closing
                // early pays nothing.
                WatchRewardedVideoAd_CB::DeliverReward();
            } else if (e.kind == K::Hidden) {
                // The second network tells the requester whenever its video closes, reward or not.
                WatchRewardedVideoAd_CB::SendToRequester("RewardedVideoFailed");
                LoadRewarded();
                ReopenAppOpenGate(0.5);
            } else if (e.kind == K::Displayed) {
                AppOpenGate = false;
            } else if (e.kind == K::LoadFailed) {
                WatchRewardedVideoAd_CB::SendToRequester("RewardedVideoFailed");
                const std::vector<std::string>& ids = c ? c->RewardedIDs : kNoIds;
                // With three ids and 0 stored, next is 1 and the second id is tried; with 2
                // stored, next is 3 and the list is used up. The position lives in the
                // preferences, so a later start resumes at the id reached.
                const int next = world().prefs().GetInt(kRewardedPosition, 0) + 1;
                if (next < static_cast<int>(ids.size())) {
                    world().prefs().SetInt(kRewardedPosition, next);
                    rewardedUnit_ = ids[static_cast<size_t>(next)];
                    LoadRewarded();
                } else {
                    // After the last id it stops loading for this run; the next start begins again.
                    world().prefs().SetInt(kRewardedPosition, 0);
                    rewardedStopped_ = true;
                }
            } else if (e.kind == K::DisplayFailed) {
                WatchRewardedVideoAd_CB::SendToRequester("RewardedVideoFailed");
                LoadRewarded();
            }
            break;
        case eng::AdFormat::Banner:
            if (e.kind == K::Loaded) {
                AdEventReporter::AdEvent(AdAction::Loaded, AdType::Banner, "null", "null");
            } else if (e.kind == K::Clicked) {
                AdEventReporter::AdEvent(AdAction::Show, AdType::Banner, "null", "null");  // opened
            } else if (e.kind == K::LoadFailed) {
                AdEventReporter::AdEvent(AdAction::FailedShow, AdType::Banner, "null", "null");
                const std::vector<std::string>& ids = c ? c->BannerIds : kNoIds;
                // Walks BannerIds in the same way. The new position is stored before
                // RequestBanner, which reads it again through UnitFrom. An empty list gives 1 < 0,
                // so the mediation banner takes over at the first failure.
                const int next = world().prefs().GetInt(kBannerPosition, 0) + 1;
                if (next < static_cast<int>(ids.size())) {
                    world().prefs().SetInt(kBannerPosition, next);
                    RequestBanner();
                } else {
                    world().prefs().SetInt(kBannerPosition, 0);
                    if (IntiizeLovin_CB* max = IntiizeLovin_CB::instance.Get()) max->InitializeBannerAds();
                }
            }
            break;
    }
}

bool SecondNetworkAdapter::HasInterstitial() const {
    const eng::AdNetwork* n = network();
    return started_ && n && n->IsReady(eng::AdFormat::Interstitial, interUnit_);
}

void SecondNetworkAdapter::ShowInterstitial() {
    // Also guarantees that network() is not null for the Show call below.
    if (!HasInterstitial()) return;
    // Shut before Show, so that a pause and resume caused by the ad itself does not pass the check
    // in OnApplicationPause.
    AppOpenGate = false;
    network()->Show(eng::AdFormat::Interstitial, interUnit_);
}

bool SecondNetworkAdapter::HasRewarded() const {
    const eng::AdNetwork* n = network();
    return started_ && n && n->IsReady(eng::AdFormat::Rewarded, rewardedUnit_);
}

void SecondNetworkAdapter::ShowRewarded() {
    if (!HasRewarded()) return;
    AppOpenGate = false;
    network()->Show(eng::AdFormat::Rewarded, rewardedUnit_);
}

// ---- banner ----

bool SecondNetworkAdapter::HasBannerView() const {
    const eng::AdNetwork* n = network();
    return n && n->banner().exists;
}

void SecondNetworkAdapter::RequestBanner() {
    AdGuarded([this] {
        eng::AdNetwork* n = network();
        const AssignAdIds_CB* c = AssignAdIds_CB::Get();
        // Without the controller there is no unit and no position to use, so the mediation banner
        // is left in place.
        if (!n || !c) return;
        // Our own banner replaces the mediation one.
        if (IntiizeLovin_CB* max = IntiizeLovin_CB::instance.Get()) max->HideBanner();
        bannerUnit_ = UnitFrom(c->BannerIds, kBannerPosition, c->admobBanner);
        n->CreateBanner(bannerUnit_, c->adsPosition == AdPosition::Top);
        n->ShowBanner();
    });
}

void SecondNetworkAdapter::ShowBannerView() {
    if (eng::AdNetwork* n = network()) n->ShowBanner();
}

void SecondNetworkAdapter::HideBannerView() {
    if (eng::AdNetwork* n = network()) n->HideBanner();
}

void SecondNetworkAdapter::DestroyBannerView() {
    if (eng::AdNetwork* n = network()) n->DestroyBanner();
}

// ---- app-open ad and its gate ----

void SecondNetworkAdapter::OnApplicationPause(bool paused) {
    AdGuarded([&] {
        eng::AdNetwork* n = network();
        // Only a return to the foreground counts, and only with the network started, the gate
        // open, a unit chosen and no app-open ad already up.
        if (paused || !started_ || !n || !AppOpenGate || appOpenShowing_ || appOpenUnit_.empty()) return;
        if (n->showing()) return;
        // An ad that is not ready is loaded for a later return rather than shown late, over a game
        // that is already running again.
        if (!n->IsReady(eng::AdFormat::Interstitial, appOpenUnit_)) {
            n->Load(eng::AdFormat::Interstitial, appOpenUnit_);
            return;
        }
        if (AssignAdIds_CB* ads = AssignAdIds_CB::Get()) ads->HideBanner();
        // Both flags change before Show, so an event raised from inside it already finds them set.
        // OnNetworkEvent clears appOpenShowing_ on Hidden or DisplayFailed.
        appOpenShowing_ = true;
        AppOpenGate = false;
        n->Show(eng::AdFormat::Interstitial, appOpenUnit_);
    });
}

void SecondNetworkAdapter::ReopenAppOpenGate(double seconds) {
    if (seconds <= 0.0) {
        AppOpenGate = true;
        return;
    }
    // The delay keeps the gate shut for a resume that arrives together with the ad's dismissal.
    StartRoutine(OpenGateAfter(seconds));
}

eng::Routine SecondNetworkAdapter::OpenGateAfter(double seconds) {
    co_await eng::RealSeconds(seconds);
    // An ad that came up meanwhile keeps it shut; its own dismissal opens it again.
    const eng::Services& s = world().services();
    if ((s.mediationAds && s.mediationAds->showing()) || (s.secondAds && s.secondAds->showing())) co_return;
    AppOpenGate = true;
}
