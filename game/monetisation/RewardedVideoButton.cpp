/*
 * Asks for a rewarded video on behalf of a button object or of a callback, and turns the button's
 * outcome into its onSuccess or onFailure event. Ask starts the running flow and relies on the
 * requester having been registered before it. When there is no network or no flow, a failed
 * outcome is traced and a toast shown.
 */
#include "game/monetisation/RewardedVideoButton.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/object/World.h"
#include "engine/core/platform/Reachability.h"
#include "engine/core/platform/Services.h"
#include "engine/core/platform/ToastService.h"
#include "game/monetisation/WatchRewardedVideoAd_CB.h"

namespace {
constexpr const char* kNoNetwork = "No, Network Available";

// A missing reachability service counts as offline.
bool Reachable(eng::World& w) {
    const eng::Reachability* r = w.services().reachability;
    return r && r->IsReachable();
}
void Toast(eng::World& w, const char* text) {
    if (eng::ToastService* t = w.services().toast) t->Show(text);
}
void Ask(eng::World& w) {
    if (WatchRewardedVideoAd_CB* flow = WatchRewardedVideoAd_CB::instance.Get()) {
        flow->CallRewardedAd();
        return;
    }
    // No rewarded-video flow in this run: the requester hears at once that there is no video.
    w.LogWarning("Rewarded video asked for, but no rewarded-video flow is running");
    WatchRewardedVideoAd_CB::TraceOutcome(false);
    WatchRewardedVideoAd_CB::SendToRequester("RewardedVideoFailed");
    Toast(w, "Sorry,No Video Available");
}
}  // namespace

void RewardedVideoButton::Describe(eng::TypeBuilder<RewardedVideoButton>& t) {
    t.Field("showPopup", &RewardedVideoButton::showPopup)
        .Field("popup", &RewardedVideoButton::popup)
        .Field("RewardInteger", &RewardedVideoButton::RewardInteger)
        .Field("onSuccess", &RewardedVideoButton::onSuccess)
        .Field("onFailure", &RewardedVideoButton::onFailure)
        .Method("CallRewardedVideo", &RewardedVideoButton::CallRewardedVideo)
        .Method("VideoWatches", &RewardedVideoButton::VideoWatches)
        .Method("RewardedVideoFailed", &RewardedVideoButton::RewardedVideoFailed);
}

void RewardedVideoButton::CallRewardedVideo() {
    ++requests_;
    world().Log("Rewarded video asked for by \"" + gameObject().name() + "\"");
    // Offline, the failure goes straight to this button, because it is not yet registered as the
    // requester.
    if (!Reachable(world())) {
        WatchRewardedVideoAd_CB::TraceOutcome(false);
        Toast(world(), kNoNetwork);
        RewardedVideoFailed();
        return;
    }
    // Registered before Ask, which reports a missing flow through SendToRequester. With a popup,
    // nothing is asked for here; the request waits for the popup.
    WatchRewardedVideoAd_CB::SetRequester(&gameObject());
    if (showPopup && popup) popup->SetActive(true);
    else Ask(world());
}

void RewardedVideoButton::VideoWatches() {
    ++rewards_;
    if (RewardInteger == 0) world().Log("For Magnet Diamonds");
    if (showPopup && popup) popup->SetActive(false);
    onSuccess.Invoke();
}

void RewardedVideoButton::RewardedVideoFailed() {
    ++failures_;
    onFailure.Invoke();
}

// Static, so no button's counters or events are touched. Offline, the action stays registered but
// is not run here.
void RewardedVideoButton::RequestWithAction(std::function<void()> action) {
    WatchRewardedVideoAd_CB::SetRequester(std::move(action));
    eng::World& w = eng::World::Current();
    if (Reachable(w)) {
        Ask(w);
    } else {
        WatchRewardedVideoAd_CB::TraceOutcome(false);
        Toast(w, kNoNetwork);
    }
}
