#pragma once
#include <functional>
#include <string>

#include "game/monetisation/RewardedVideo.h"

// The rewarded video of the headless driver and of tests, and the stand-in until the ad
// networks are wired up: every request is counted and at once either granted (the reward runs)
// or refused (nothing happens, as when no video is available). The driver sets the answer with
// --rewarded-video and the {"rewarded": ...} script line.
class RecordingRewardedVideo final : public RewardedVideo {
public:
    enum class Answer { Grant, Refuse };

    void Request(std::function<void()> onReward) override;

    void SetAnswer(Answer a) { answer_ = a; }
    Answer answer() const { return answer_; }
    int requests() const { return requests_; }
    int granted() const { return granted_; }
    void Clear() { requests_ = granted_ = 0; }

    // "grant" or "refuse"; false for anything else.
    static bool Parse(const std::string& text, Answer& out);

private:
    Answer answer_ = Answer::Grant;
    int requests_ = 0;
    int granted_ = 0;
};
