// The SDL sound output on a machine without sound: one log line, then silence, no crash.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "engine/backend/sdl/SdlAudioOutput.h"
#include "engine/core/audio/AudioClip.h"
#include "engine/core/platform/RecordingLogSink.h"

namespace eng::test {
namespace {

TEST(SdlAudioOutputTest, WithoutADeviceItSaysSoOnceAndStaysSilent) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    RecordingLogSink log;
    SdlAudioOutput out(&log);
    std::string error;
    EXPECT_FALSE(out.Init(error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(out.active());
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].text.find("audio"), std::string::npos);

    const auto clip = AudioClip::Placeholder();
    const auto voice = out.Play(*clip, {1.0f, 1.0f, true});
    EXPECT_EQ(voice, AudioOutput::kNoVoice);
    EXPECT_FALSE(out.IsPlaying(voice));
    out.SetVolume(voice, 0.5f);
    out.SetPaused(voice, true);
    out.Stop(voice);
    out.StopAll();
    out.Shutdown();
    EXPECT_EQ(log.Entries().size(), 1u);
}

}  // namespace
}  // namespace eng::test
