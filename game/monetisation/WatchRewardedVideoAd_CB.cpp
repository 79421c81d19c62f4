/*
 * Takes a request for a rewarded video, picks an ad network to show it and tells the requester the
 * outcome. SetRequester records who asked, an object or an action; CallRewardedAd then probes the
 * connection, and InternetResponce turns the answer into a route: two networks in turn, or the
 * second alone. Routes that find no connection or no video end in a failure message, and
 * DeliverReward is the granting end. The requester is static, so it has to be set before the call,
 * and a later one replaces it.
 */
#include "game/monetisation/WatchRewardedVideoAd_CB.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/object/StaticState.h"
#include "engine/core/object/World.h"
#include "engine/core/platform/ConnectivityCheck.h"
#include "engine/core/platform/Reachability.h"
#include "engine/core/platform/RemoteSettings.h"
#include "engine/core/platform/Services.h"
#include "engine/core/platform/ToastService.h"
#include "game/monetisation/AdEventReporter.h"
#include "game/monetisation/AssignAdIds_CB.h"
#include "game/monetisation/IntiizeLovin_CB.h"
#include "game/monetisation/RewardedVideo.h"
#include "game/monetisation/RewardedVideoButton.h"
#include "engine/core/diag/Trace.h"
#include "game/monetisation/SecondNetworkAdapter.h"

AISLE_STATIC(WatchRewardedVideoAd_CB::instance);
AISLE_STATIC(WatchRewardedVideoAd_CB::callBackObject);
AISLE_STATIC(WatchRewardedVideoAd_CB::callBackAction);

namespace {
// Code that asks for a video with its reward as an action (the runner's shortcut) comes here.
class FlowRewardedVideo final : public RewardedVideo {
public:
    void Request(std::function<void()> onReward) override {
        RewardedVideoButton::RequestWithAction(std::move(onReward));
    }
};
FlowRewardedVideo g_flow;  // static-state-ok: holds nothing

// A platform without a reachability service counts as offline.
bool Reachable(eng::World& w) {
    const eng::Reachability* r = w.services().reachability;
    return r && r->IsReachable();
}
void Toast(eng::World& w, const char* text) {
    if (eng::ToastService* t = w.services().toast) t->Show(text);
}
}  // namespace

void WatchRewardedVideoAd_CB::Describe(eng::TypeBuilder<WatchRewardedVideoAd_CB>& t) {
    t.Method("CallRewardedAd", &WatchRewardedVideoAd_CB::CallRewardedAd)
        .Method("CallRewardedAdPerLovin", &WatchRewardedVideoAd_CB::CallRewardedAdPerLovin)
        .Method("CallToRewardedAd", &WatchRewardedVideoAd_CB::CallToRewardedAd)
        .Method("AdmobAd", &WatchRewardedVideoAd_CB::AdmobAd);
}

void WatchRewardedVideoAd_CB::Awake() {
    // The first instance keeps the slot; a later one returns before it installs anything.
    if (instance) return;
    instance = this;
    RewardedVideo::Install(&g_flow);
}

void WatchRewardedVideoAd_CB::Start() {
    // Takes the slot if it is free by now, for instance when the holder that made Awake return
    // early has since been destroyed.
    if (!instance) instance = this;
}

void WatchRewardedVideoAd_CB::OnDestroy() {
    // A duplicate going away must not clear the slot of the instance that holds it.
    if (instance.Get() != this) return;
    instance.Reset(nullptr);
    if (RewardedVideo::Installed() == &g_flow) RewardedVideo::Install(nullptr);
}

void WatchRewardedVideoAd_CB::TraceOutcome(bool granted) {
    if (eng::Trace::enabled()) eng::Trace::Emit("rewarded", {{"granted", granted}});
}

void WatchRewardedVideoAd_CB::SetRequester(eng::GameObject* object) {
    // Cleared so that an earlier action cannot collect the reward once this object is destroyed.
    callBackAction = nullptr;
    callBackObject = object;
}

void WatchRewardedVideoAd_CB::SetRequester(std::function<void()> action) {
    // DeliverReward tries the object first, so one left here would take the reward meant for the
    // action.
    callBackObject.Reset(nullptr);
    callBackAction = std::move(action);
}

void WatchRewardedVideoAd_CB::SendToRequester(const char* message) {
    // Only an object hears of a failure; an action requester is simply not run.
    if (eng::GameObject* o = callBackObject.Get()) o->SendMessage(message);
}

void WatchRewardedVideoAd_CB::DeliverReward() {
    TraceOutcome(true);
    if (eng::GameObject* o = callBackObject.Get()) {
        o->SendMessage("VideoWatches");
    } else if (callBackAction) {
        // Copied: the action may start a new request, which replaces it.
        const std::function<void()> action = callBackAction;
        action();
    } else if (eng::World::HasCurrent()) {
        eng::World::Current().LogWarning("Rewarded video: the requester is gone; the reward goes nowhere");
    }
}

void WatchRewardedVideoAd_CB::CallRewardedAd() {
    AdGuarded([this] {
        const AssignAdIds_CB* config = AssignAdIds_CB::Get();
        if (config && config->TestingInEditor) {
            // The test setting bypasses the probe and InternetResponce, and with them the Request
            // event.
            CallRewardedAdPerLovin();
            return;
        }
        if (Reachable(world())) {
            eng::ConnectivityCheck* check = world().services().connectivity;
            if (!check) {
                // No probe service counts as a failed probe: with resp false the ping is not
                // looked at and AdmobAd is chosen.
                InternetResponce(false, 0);
                return;
            }
            // The answer may come after this component is destroyed.
            eng::Weak<WatchRewardedVideoAd_CB> self(this);
            // A request while a probe runs is dropped, as the kit does.
            check->Start([self](bool resp, int ping) {
                if (WatchRewardedVideoAd_CB* s = self.Get()) s->InternetResponce(resp, ping);
            });
            return;
        }
        TraceOutcome(false);
        SendToRequester("RewardedVideoFailed");
        Toast(world(), "Sorry,No Internet Connection");
    });
}

void WatchRewardedVideoAd_CB::InternetResponce(bool resp, int pingMs) {
    AdGuarded([&] {
        const AssignAdIds_CB* config = AssignAdIds_CB::Get();
        const eng::RemoteSettings* remote = world().services().remoteSettings;
        // A remote "showAds" of true lifts the family restriction; missing settings or a missing
        // key leave it in force.
        const bool familyOff = config && config->IsForFamily && !(remote && remote->GetBool("showAds", false));
        // A ping equal to kMediationPingMs still takes the two-network route; one millisecond more
        // goes to AdmobAd.
        if (!resp || familyOff || pingMs > kMediationPingMs) AdmobAd();
        else CallRewardedAdPerLovin();
        AdEventReporter::AdEvent(AdAction::Request, AdType::RewardedVideo, "null", "null");
    });
}

void WatchRewardedVideoAd_CB::CallRewardedAdPerLovin() {
    AdGuarded([this] {
        // Tested again because the connection may have dropped during the probe, and the test path
        // arrives here without any earlier test.
        if (!Reachable(world())) {
            TraceOutcome(false);
            SendToRequester("RewardedVideoFailed");
            Toast(world(), "Sorry,No Internet Connection");
            return;
        }
        // The event names are fixed strings, "IronSource" for IntiizeLovin_CB and "Admob" for
        // SecondNetworkAdapter. If only the second has a video, the sequence is
        // IronSourceRequested, IronSourceFailed, AdmobShow.
        AdEventReporter::NetworkChoice(AdType::RewardedVideo, "IronSourceRequested");
        IntiizeLovin_CB* max = IntiizeLovin_CB::instance.Get();
        if (max && max->HasRewardedAd()) {
            max->ShowRewardedAd(nullptr);
            AdEventReporter::NetworkChoice(AdType::RewardedVideo, "IronSourceShow");
            return;
        }
        AdEventReporter::NetworkChoice(AdType::RewardedVideo, "IronSourceFailed");
        SecondNetworkAdapter* second = SecondNetworkAdapter::instance.Get();
        if (second && second->HasRewarded()) {
            second->ShowRewarded();
            AdEventReporter::NetworkChoice(AdType::RewardedVideo, "AdmobShow");
            return;
        }
        AdEventReporter::NetworkChoice(AdType::RewardedVideo, "AdmobFailed");
        FailNoVideo();
    });
}

// Goes straight to the second network and sends no NetworkChoice events, unlike
// CallRewardedAdPerLovin.
void WatchRewardedVideoAd_CB::AdmobAd() {
    world().Log("AdmobAD");
    SecondNetworkAdapter* second = SecondNetworkAdapter::instance.Get();
    if (second && second->HasRewarded()) second->ShowRewarded();
    else FailNoVideo();
}

// Shared end of both routes when no network has a video ready; the toast appears even if no object
// is there to receive the message.
void WatchRewardedVideoAd_CB::FailNoVideo() {
    TraceOutcome(false);
    SendToRequester("RewardedVideoFailed");
    Toast(world(), "Sorry,No Video Available");
}
