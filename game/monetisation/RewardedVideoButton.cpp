#include "game/monetisation/RewardedVideoButton.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/object/World.h"
#include "game/monetisation/RewardedVideo.h"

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
    // The button may be gone (scene reloaded) by the time the reward comes back.
    eng::Weak<RewardedVideoButton> self(this);
    RewardedVideo::Current().Request([self] {
        if (RewardedVideoButton* b = self.Get()) b->VideoWatches();
    });
}

void RewardedVideoButton::VideoWatches() {
    onSuccess.Invoke();
    if (RewardInteger == 0) world().Log("For Magnet Diamonds");
    if (showPopup && popup) popup->SetActive(false);
}

void RewardedVideoButton::RewardedVideoFailed() { onFailure.Invoke(); }
