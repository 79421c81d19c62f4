// The SDL sound output on a machine without sound: one log line, then silence, no crash.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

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

// The first play of a sound whose samples are still being synthesized returns at once with a
// voice that counts as playing; the voice starts once the samples are made.
TEST(SdlAudioOutputTest, FirstPlayNeverWaitsForTheSynthesizer) {
    setenv("SDL_AUDIODRIVER", "disk", 1);  // mixes for real, into nothing
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    SdlAudioOutput out;
    std::string error;
    if (!out.Init(error, true)) GTEST_SKIP() << "no SDL disk audio driver: " << error;
    std::promise<void> go;
    std::shared_future<void> gate = go.get_future().share();
    std::atomic<bool> released{false};
    AudioClip slow("slow", 1, 4410, [gate] {
        gate.wait();
        return std::vector<int16_t>(4410, 1000);
    });
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        released = true;
        go.set_value();
    });
    const auto voice = out.Play(slow, {1.0f, 1.0f, true});
    EXPECT_FALSE(released) << "Play waited for the synthesizer";
    EXPECT_NE(voice, AudioOutput::kNoVoice);
    EXPECT_TRUE(out.IsPlaying(voice));
    releaser.join();
    while (!slow.ready()) std::this_thread::yield();
    out.Update();
    EXPECT_TRUE(out.IsPlaying(voice)) << "started on a channel once the samples were there";
    out.Stop(voice);
    EXPECT_FALSE(out.IsPlaying(voice));
    out.Shutdown();
}

}  // namespace
}  // namespace eng::test
