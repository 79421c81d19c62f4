#pragma once
#include <functional>

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/object/Component.h"
#include "engine/core/object/Event.h"

// The ad kit's rewarded-video button, as the game relies on it: designers put it on reward
// buttons and reward pickups and bind the reward to its success list. CallRewardedVideo asks
// for a video; VideoWatches and RewardedVideoFailed are the answers, which run the lists.
//
// Who shows the video is plugged in with SetProvider (the ads layer does this); without a
// provider no video can be shown and the failure list runs at once.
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

    // Shows a video for `button` and later calls its VideoWatches or RewardedVideoFailed.
    using Provider = std::function<void(RewardedVideoButton& button)>;
    static void SetProvider(Provider p);

private:
    int requests_ = 0;
};
