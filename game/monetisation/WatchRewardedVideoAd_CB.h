#pragma once
#include <functional>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/object/Object.h"

// Every rewarded video goes through here: a requester asks (a rewarded-video button, or code
// with a callback action), the connection is checked, a network is chosen, the video shows, and
// the reward or the failure comes back to the requester: the messages "VideoWatches" and
// "RewardedVideoFailed" to its object, or a call of its action on reward.
class WatchRewardedVideoAd_CB : public eng::Component {
public:
    static eng::Weak<WatchRewardedVideoAd_CB> instance;
    // The current requester: an object to send messages to, or an action to call on reward.
    static eng::Weak<eng::GameObject> callBackObject;
    static std::function<void()> callBackAction;

    static void Describe(eng::TypeBuilder<WatchRewardedVideoAd_CB>& t);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void CallRewardedAd();
    void InternetResponce(bool resp, int pingMs);
    void CallRewardedAdPerLovin();
    void CallToRewardedAd() { CallRewardedAdPerLovin(); }
    void AdmobAd();

    // The networks' side: the reward was earned; or a message for the requester object.
    static void DeliverReward();
    static void SendToRequester(const char* message);
    // The requester is an object from now on (replacing any action).
    static void SetRequester(eng::GameObject* object);
    // The requester is an action from now on (replacing any object).
    static void SetRequester(std::function<void()> action);

    // Ping times above this go to the second network alone.
    static constexpr int kMediationPingMs = 159;

    // The driver's "rewarded" trace event: the reward was granted, or the request failed.
    static void TraceOutcome(bool granted);

private:
    void FailNoVideo();
};
