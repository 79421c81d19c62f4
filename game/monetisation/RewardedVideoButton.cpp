#include "game/monetisation/RewardedVideoButton.h"

#include "engine/core/object/World.h"

namespace {
RewardedVideoButton::Provider& provider() {
    static RewardedVideoButton::Provider p;
    return p;
}
}  // namespace

void RewardedVideoButton::SetProvider(Provider p) { provider() = std::move(p); }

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
    if (!provider()) {
        world().Log("Rewarded video asked for by \"" + gameObject().name() + "\"; no video can be shown");
        RewardedVideoFailed();
        return;
    }
    provider()(*this);
}

void RewardedVideoButton::VideoWatches() {
    onSuccess.Invoke();
    if (RewardInteger == 0) world().Log("For Magnet Diamonds");
    if (showPopup && popup) popup->SetActive(false);
}

void RewardedVideoButton::RewardedVideoFailed() { onFailure.Invoke(); }
