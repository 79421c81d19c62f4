#pragma once
#include <functional>

// A rewarded video asked for by game code that grants its reward itself: the runner's shortcut
// offer is the first. The requester hands over what to do once the reward is earned; nothing
// comes back when no reward is earned (no video, no internet, closed early), so a requester
// never has to undo anything. The ads layer plugs its real flow in with Install; without it
// the recording form is used, which grants or refuses as it is told.
class RewardedVideo {
public:
    virtual ~RewardedVideo() = default;

    // Shows a rewarded video; `onReward` runs once, on the main loop, if the reward is earned.
    // A new request replaces an open one.
    virtual void Request(std::function<void()> onReward) = 0;

    // The flow in use. Install(nullptr) goes back to the recording form.
    static RewardedVideo& Current();
    static void Install(RewardedVideo* video);
    // The installed flow, or null while the recording form is in use.
    static RewardedVideo* Installed();
};
