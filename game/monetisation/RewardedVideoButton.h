#pragma once
#include <functional>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/content/Event.h"

// The ad kit's rewarded-video button, put on reward buttons and reward pickups: it asks for a
// video and, when it comes back, runs the reward operations bound to its success list (or its
// failure list). The button object itself is named after the reward operation it pays, so
// scripts tap "ForceKiss" or "Revive" as before.
class RewardedVideoButton : public eng::Component {
public:
    bool showPopup = false;
    eng::GameObject* popup = nullptr;  // confirmation popup whose watch button calls CallRewardedAd
    int RewardInteger = 0;
    eng::Event onSuccess;
    eng::Event onFailure;

    static void Describe(eng::TypeBuilder<RewardedVideoButton>& t);

    void CallRewardedVideo();
    void VideoWatches();
    void RewardedVideoFailed();

    // A request from code with an action to call on reward (the runner's shortcut). The action
    // must itself check that what it rewards still exists (capture weak references).
    static void RequestWithAction(std::function<void()> action);

    int requests() const { return requests_; }
    int rewards() const { return rewards_; }
    int failures() const { return failures_; }

private:
    int requests_ = 0;
    int rewards_ = 0;
    int failures_ = 0;
};
