#pragma once
#include "engine/core/content/Event.h"
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// The ad kit's rewarded-video button, as the game relies on it: designers put it on reward
// buttons and reward pickups and bind the reward to its success list. CallRewardedVideo asks
// the rewarded-video flow for a video; VideoWatches and RewardedVideoFailed are the answers,
// which run the success and failure lists.
class RewardedVideoButton : public eng::Component {
public:
    bool showPopup = false;
    eng::GameObject* popup = nullptr;
    int RewardInteger = 0;
    eng::Event onSuccess;
    eng::Event onFailure;

    static void Describe(eng::TypeBuilder<RewardedVideoButton>& t);

    void CallRewardedVideo();
    void VideoWatches();
    void RewardedVideoFailed();

    int requests() const { return requests_; }

private:
    int requests_ = 0;
};
