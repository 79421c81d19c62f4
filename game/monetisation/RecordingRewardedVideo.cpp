/*
 * Answers each video request at once from the preset answer_, traces the outcome and runs the
 * reward callback inside Request itself; RewardedVideo::Current falls back to this form while no
 * flow is installed.
 */
#include "game/monetisation/RecordingRewardedVideo.h"

#include "engine/core/diag/Trace.h"
#include "engine/core/object/StaticState.h"

namespace {
RecordingRewardedVideo& Fallback() {
    static AISLE_STATIC_VAR(RecordingRewardedVideo, video);
    return video;
}
AISLE_STATIC_VAR(RewardedVideo*, g_installed, nullptr);
}  // namespace

RewardedVideo& RewardedVideo::Current() { return g_installed ? *g_installed : Fallback(); }
void RewardedVideo::Install(RewardedVideo* video) { g_installed = video; }
RewardedVideo* RewardedVideo::Installed() { return g_installed; }

void RecordingRewardedVideo::Request(std::function<void()> onReward) {
    ++requests_;
    const bool grant = answer_ == Answer::Grant;
    eng::Trace::Emit("rewarded", {{"granted", grant}});
    if (!grant) return;
    ++granted_;
    if (onReward) onReward();
}

// The match is exact, so "Grant" does not parse; on false, out keeps its earlier value.
bool RecordingRewardedVideo::Parse(const std::string& text, Answer& out) {
    if (text == "grant") out = Answer::Grant;
    else if (text == "refuse") out = Answer::Refuse;
    else return false;
    return true;
}
