// Particles, sounds and the boot screen.
#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/audio/AudioClip.h"
#include "engine/core/audio/AudioSource.h"
#include "engine/core/render/RenderQuality.h"
#include "game/presentation/ParticleManager.h"
#include "engine/core/audio/RecordingAudioOutput.h"
#include "game/presentation/SoundManager.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

// Runs effects, sounds and the boot scene in a test world and checks what reaches the screen, the
// audio output and the render settings. Scenes are written as JSON and loaded, then time is
// stepped in frames of 1/60 s, which turns durations into exact frame counts. The effect tests
// need LoadEffects first, because the static Spawn works from the rows and templates of the loaded
// manager. The sound test wires its manager by hand and reads back the recorded calls. The splash
// tests set preferences and device values before Launch, since the boot scene acts on them as it
// comes up.
class PresentationTest : public GameFixture {
protected:
    // A manager at (1, 2, 3) with one effect template per row, each at local (0, 1, 0).
    void LoadEffects(bool loopingGem = false) {
        json rows = json::array();
        json templates = json::array();
        // The type name ties a row to its template: the child is named PickGem, the row's Type is
        // PickGem and its paths read "Effects/PickGem". Changing one without the others breaks the
        // link.
        for (const char* type : {"PickGem", "ThumbUp"}) {
            // Templates start inactive, so an active effect in a test is a spawned copy. Only
            // PickGem can be made to loop; ThumbUp stays a one-shot whatever the argument.
            templates.push_back(
                {{"name", type},
                 {"active", false},
                 {"position", {0, 1, 0}},
                 {"components", json::array({{{"type", "ParticleSystem"},
                                              {"duration", 1.5},
                                              {"loop", loopingGem && std::string(type) == "PickGem"}}})}});
            rows.push_back({{"Type", type},
                            {"Particle", std::string("Effects/") + type},
                            {"AllParticles", {std::string("Effects/") + type}}});
        }
        LoadGamePlay(
            {{"objects",
              json::array({{{"name", "Effects"},
                            {"position", {1, 2, 3}},
                            {"components", json::array({{{"type", "ParticleManager"}, {"particleData", rows}}})},
                            {"children", templates}},
                           {{"name", "Holder"}, {"position", {5, 0, 0}}}})}});
    }
};

// Both effects last 1.5 s, so a removal is due at 1.5 + 2 = 3.5 s. The checks sit on either side
// of it, at 204 / 60 = 3.4 s and 216 / 60 = 3.6 s. ThumbUp does not loop and still stays, so
// removal depends on the type as well as on looping.
TEST_F(PresentationTest, OneShotEffectsGoTwoSecondsAfterTheirDurationOthersStay) {
    struct Row {
        ParticleType type;
        bool looping;
        bool removed;
    };
    for (const Row r : {Row{ParticleType::PickGem, false, true}, Row{ParticleType::ThumbUp, false, false},
                        Row{ParticleType::PickGem, true, false}}) {
        LoadEffects(r.looping);
        // Held weakly because the copy may be gone by the last check; a plain pointer could not be
        // tested for that.
        eng::Weak<eng::GameObject> copy = ParticleManager::Spawn(r.type, glm::vec3(0.0f), glm::vec3(0.0f), nullptr);
        ASSERT_TRUE(copy);
        EXPECT_TRUE(copy->activeSelf());
        Frames(204);  // 3.4 s
        ASSERT_TRUE(copy);
        EXPECT_TRUE(copy->activeInHierarchy());
        Frames(12);  // 3.6 s
        // Either a destroyed copy or a switched-off one counts as removed, so this test does not
        // depend on copies being kept for reuse.
        EXPECT_EQ(!copy || !copy->activeInHierarchy(), r.removed)
            << eng::EnumName(r.type) << (r.looping ? " looping" : "");
    }
}

// The first copy is given a different parent, position, rotation and scale, so that anything left
// over from its first use shows up when it is handed out again.
TEST_F(PresentationTest, AnEffectThatHasPlayedIsReusedFromItsStartingPlacement) {
    LoadEffects();
    eng::Transform* holder = &Obj("Holder")->transform();
    eng::Weak<eng::GameObject> first = ParticleManager::Spawn(ParticleType::PickGem, glm::vec3(0.0f, 0.0f, 9.0f),
                                                              glm::vec3(0.0f, 90.0f, 0.0f), holder);
    ASSERT_TRUE(first);
    first->transform().SetLocalScale(glm::vec3(0.5f));  // as callers shrink the smell trail
    // 216 frames are 3.6 s, just past the 3.5 s at which a 1.5 s one-shot is taken away. The copy
    // must then be inactive but still exist, or there would be nothing to reuse.
    Frames(216);                                        // played out
    ASSERT_TRUE(first);
    ASSERT_FALSE(first->activeInHierarchy());

    eng::GameObject* again = ParticleManager::Spawn(ParticleType::PickGem, glm::vec3(0.0f), glm::vec3(0.0f), nullptr);
    EXPECT_EQ(again, first.Get()) << "the played copy is taken again";
    EXPECT_TRUE(again->activeInHierarchy());
    EXPECT_EQ(again->transform().parent(), &Obj("Effects")->transform());
    // The manager stands at (1, 2, 3) and the template at local (0, 1, 0), which gives (1, 3, 3)
    // in the world. The old position (0, 0, 9) must leave no trace.
    EXPECT_EQ(again->transform().position(), glm::vec3(1.0f, 3.0f, 3.0f)) << "the template's placement";
    EXPECT_EQ(again->transform().localScale(), glm::vec3(1.0f));
    EXPECT_TRUE(again->GetComponent<eng::ParticleSystem>()->isPlaying());

    // A copy taken away by its owner (or with its parent) is never handed out again.
    eng::Weak<eng::GameObject> owned =
        ParticleManager::Spawn(ParticleType::PickGem, glm::vec3(0.0f), glm::vec3(0.0f), holder);
    ASSERT_TRUE(owned);
    // The earlier copy is still playing at this point, so a second request has to get a different
    // object.
    EXPECT_NE(owned.Get(), again);
    Frames(216);
    // Both copies have played out and would be candidates for reuse. Destroying them and running a
    // frame leaves the manager with no living copy, so the next spawn must still produce an active
    // object and not a dead one.
    world().Destroy(owned.Get());
    world().Destroy(again);
    Frames(1);
    eng::GameObject* fresh = ParticleManager::Spawn(ParticleType::PickGem, glm::vec3(0.0f), glm::vec3(0.0f), nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->activeInHierarchy());
}

// A position of exactly (0, 0, 0) means "none given", so an effect cannot be placed at the world
// origin this way. With or without a parent, such a copy appears where its template stands.
TEST_F(PresentationTest, AZeroPositionKeepsTheTemplatePlacement) {
    LoadEffects();
    eng::GameObject* under = ParticleManager::Spawn(ParticleType::PickGem, glm::vec3(0.0f), glm::vec3(0.0f), nullptr);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->transform().position(), glm::vec3(1.0f, 3.0f, 3.0f));
    eng::Transform* holder = &Obj("Holder")->transform();
    eng::GameObject* moved = ParticleManager::Spawn(ParticleType::PickGem, glm::vec3(0.0f), glm::vec3(0.0f), holder);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->transform().parent(), holder);
    // The holder stands at (5, 0, 0). Keeping the template's local offset would have put the copy
    // at (5, 1, 0), so (1, 3, 3) shows that the world position is preserved through the change of
    // parent.
    EXPECT_EQ(moved->transform().position(), glm::vec3(1.0f, 3.0f, 3.0f)) << "world placement kept";
    eng::GameObject* placed =
        ParticleManager::Spawn(ParticleType::PickGem, glm::vec3(0.0f, 0.0f, 9.0f), glm::vec3(0.0f), holder);
    ASSERT_NE(placed, nullptr);
    // A given position is in world space even when there is a parent; read as local to the holder
    // it would come out at (5, 0, 9).
    EXPECT_EQ(placed->transform().position(), glm::vec3(0.0f, 0.0f, 9.0f));
    EXPECT_EQ(ParticleManager::Spawn(ParticleType::Hearts, glm::vec3(0.0f), glm::vec3(0.0f), nullptr), nullptr)
        << "a type without a row spawns nothing";
    // Three spawns succeeded and each left one trace entry. The Hearts request, which returned
    // null, left none.
    EXPECT_EQ(TraceOf("particle").size(), 3u);
    EXPECT_EQ(TraceOf("particle")[0]["type"], "PickGem");
}

// What reaches the audio output: each call on its own source, at the player's volume setting.
TEST_F(PresentationTest, SoundsReachTheAudioOutputAtThePlayersVolume) {
    world();
    eng::GameObject* o = world().CreateObject("Sound");
    eng::AudioSource* fx = o->AddComponent<eng::AudioSource>();
    eng::AudioSource* low = world().CreateObject("Low", &o->transform())->AddComponent<eng::AudioSource>();
    low->volume = 0.5f;  // the quieter one-shot source
    eng::AudioSource* bg = world().CreateObject("Bg", &o->transform())->AddComponent<eng::AudioSource>();
    SoundManager* sm = o->AddComponent<SoundManager>();
    sm->OneShotSound = fx;
    sm->OneShotVolumeLow = low;
    sm->BgSound = bg;
    // The test owns the clips and soundData holds only their raw pointers, so the clips must
    // outlive every use the manager makes of them.
    auto gem = std::make_unique<eng::AudioClip>("gem", 1, std::vector<int16_t>(64, 0));
    auto glass = std::make_unique<eng::AudioClip>("glass", 1, std::vector<int16_t>(64, 0));
    auto music = std::make_unique<eng::AudioClip>("music", 1, std::vector<int16_t>(64, 0));
    sm->soundData = {SoundClass{SoundType::PickGem, {gem.get()}}, SoundClass{SoundType::GlassBreak, {glass.get()}},
                     SoundClass{SoundType::BG, {music.get()}}};
    struct Row {
        int setting;
        float gem, glass, music;  // volumes the output is asked for
    };
    // The expected volume is the requested one times the source's own volume times the setting.
    // For glass that is 0.8 * 0.5 * 1 = 0.4, and with the setting at 0 all three come out as 0.
    for (const Row r : {Row{1, 0.7f, 0.4f, 0.7f}, Row{0, 0.0f, 0.0f, 0.0f}}) {
        SCOPED_TRACE(r.setting);
        // Emptying the record for each row keeps the indexes below counting from that row's first
        // sound.
        services_.audio.Clear();
        GameData::SetSoundVolume(r.setting);
        SoundManager::Play(SoundType::PickGem, 0.7f);
        sm->PlayOnShot_Volume(SoundType::GlassBreak, 0.8f);
        sm->PlayBG(SoundType::BG, 0.7f);
        SoundManager::Play(SoundType::Kiss, 1.0f);  // no row: nothing reaches the output
        std::vector<eng::RecordingAudioOutput::Call> plays;
        // The recorder also holds other operations, so only the Play calls are picked out, in the
        // order they were made.
        for (const auto& c : services_.audio.Calls())
            if (c.op == eng::RecordingAudioOutput::Op::Play) plays.push_back(c);
        // Three plays are expected for the muted row too: a setting of 0 silences sounds through
        // their volume and does not hold the calls back.
        ASSERT_EQ(plays.size(), 3u);
        EXPECT_EQ(plays[0].clip, "gem");
        EXPECT_FLOAT_EQ(plays[0].volume, r.gem);
        EXPECT_FALSE(plays[0].loop);
        EXPECT_EQ(plays[1].clip, "glass");
        EXPECT_FLOAT_EQ(plays[1].volume, r.glass) << "the low source's own volume scales it";
        EXPECT_EQ(plays[2].clip, "music");
        EXPECT_FLOAT_EQ(plays[2].volume, r.music);
        // Stops the music so that the next row's PlayBG starts from a silent source, as the first
        // row's did.
        bg->Stop();
    }
    // The manager and its sources go before the clips do. The clips are freed when this function
    // returns, while the world belongs to the fixture and lives longer.
    world().DestroyImmediate(o);
}

TEST_F(PresentationTest, TheFirstSoundServiceSurvivesLoadsAndLaterCopiesGo) {
    const json scene = {
        {"objects", json::array({{{"name", "Sound"}, {"components", json::array({{{"type", "SoundManager"}}})}}})}};
    LoadGamePlay(scene);
    const SoundManager* first = SoundManager::Get();
    ASSERT_NE(first, nullptr);
    // Loading the same scene again brings in a second SoundManager. The frames that follow give
    // the load and the removal of the extra one time to finish.
    ASSERT_TRUE(world().scenes().LoadScene("GamePlay"));
    Frames(2);
    std::vector<SoundManager*> all;
    world().FindObjectsOfType(all, true);
    ASSERT_EQ(all.size(), 1u);
    // Checking the address matters as well as the count: a single manager would also be left if
    // the new one had replaced the old.
    EXPECT_EQ(all[0], first);
    EXPECT_EQ(SoundManager::Get(), first);
}

class SplashTest : public GameFixture {
protected:
    // Starts the game the way a device would, with Boot at index 0 of the build list. Preferences
    // are left alone, so calling it twice in one test acts as a first and a second launch. Render
    // quality is reset and the memory size set before the world exists, because the boot scene's
    // result depends on both.
    void Launch(int memoryMb) {
        eng::RenderQuality::Reset();
        services_.device.SetSystemMemoryMb(memoryMb);
        Write("scenes/build.json", R"({"scenes": ["Boot", "GamePlay"]})");
        Write("scenes/GamePlay.json", R"({"objects": [{"name": "Level"}]})");
        Write("scenes/Boot.json", R"({"objects": [
            {"name": "PP", "active": false},
            {"name": "Loading", "active": false},
            {"name": "Boot", "components": [{"type": "Splash", "PP": "PP", "Loading": "Loading"}]}]})");
        MakeWorld();
        ASSERT_TRUE(world().scenes().LoadScene(0));
        // Completes the scene change by hand, so that tests can read what the boot scene decided
        // right after Launch, without running a frame.
        world().scenes().EndOfFrame();
    }
    // Frames until the gameplay scene is in (the file is read on a worker thread); the game
    // time it took.
    float FramesUntilGamePlay(int maxFrames) {
        // Running out of frames is not reported as a failure: the result is then just maxFrames /
        // 60, for example 600 / 60 = 10 s. Callers must check the active scene's name themselves.
        int n = 0;
        for (; n < maxFrames && world().activeScene().name() != "GamePlay"; ++n) {
            Frames(1);  // a frame that ends with the scene file read waits for the read
        }
        return static_cast<float>(n) / 60.0f;
    }
};

TEST_F(SplashTest, FirstLaunchWaitsForTheNoticeLaterLaunchesLoadAtOnce) {
    // Set before the launch so that the 0 read afterwards must come from the boot scene and not
    // from an unset preference.
    prefs_.SetInt("Vibration", 1);
    Launch(4096);
    EXPECT_EQ(GameData::Vibration(), 0) << "every launch starts with vibration off";
    EXPECT_FALSE(Splash::LowEnd);
    EXPECT_FALSE(eng::RenderQuality::resolutionSet());
    // Five seconds is longer than the 3.3 s loading takes, so still being in Boot shows that the
    // notice is holding the game back.
    Frames(60 * 5);
    EXPECT_EQ(world().activeScene().name(), "Boot");
    EXPECT_TRUE(Active("PP"));
    world().activeScene().FindRoot("Boot")->SendMessage("Accept");
    EXPECT_EQ(prefs_.GetInt("PP"), 1);
    EXPECT_TRUE(Active("Loading"));
    const float took = FramesUntilGamePlay(60 * 10);
    EXPECT_EQ(world().activeScene().name(), "GamePlay");
    EXPECT_GE(took, 3.3f) << "the bar takes 0.3 s + 3 s";
    // The 0.1 s of slack is six frames at 60 per second.
    EXPECT_LE(took, 3.3f + 0.1f) << "and the scene follows within a few frames";
    EXPECT_EQ(Splash::GameScenerio2, "true");

    // The PP preference written by Accept is still there, so this launch must reach gameplay
    // although nobody sends Accept again.
    Launch(4096);  // the second launch goes straight to loading
    FramesUntilGamePlay(60 * 10);
    EXPECT_EQ(world().activeScene().name(), "GamePlay");
}

// What a phone of each size gets at start: small ones are low-end and render at a reduced
// resolution, larger ones get better quality, and the largest run at the screen's own rate.
TEST_F(SplashTest, EachDeviceSizeGetsItsQualityFrameRateAndResolution) {
    // The sizes 820 and 1459 are 0.76 of the 1080 by 1920 screen, cut to whole numbers from 820.8
    // and 1459.2. The 6144 row pairs a 90 Hz screen with 60 frames, which tells a fixed rate apart
    // from the screen's own; from 8192 on, the two are equal. The low-end limit lies between 2048
    // and 3072.
    struct Row {
        int memoryMb, refreshHz;
        bool lowEnd;
        int width, height, quality, fps;  // width/height 0: the screen's own (nothing set)
    } rows[] = {
        {1024, 60, true, 820, 1459, 0, -1}, {2048, 60, true, 820, 1459, 0, -1}, {3072, 60, false, 0, 0, 1, -1},
        {4096, 60, false, 0, 0, 1, -1},     {6144, 90, false, 0, 0, 2, 60},     {8192, 90, false, 0, 0, 3, 90},
        {16000, 120, false, 0, 0, 3, 120},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.memoryMb);
        // LowEnd is static, so without the reset a row could pass on the value the previous one
        // left behind.
        ResetGameStatics();
        services_.device.SetScreenSize(glm::ivec2(1080, 1920));
        services_.device.SetRefreshRate(r.refreshHz);
        Launch(r.memoryMb);
        EXPECT_EQ(Splash::LowEnd, r.lowEnd);
        EXPECT_EQ(eng::RenderQuality::resolutionWidth(), r.width);
        EXPECT_EQ(eng::RenderQuality::resolutionHeight(), r.height);
        EXPECT_EQ(eng::RenderQuality::qualityLevel(), r.quality);
        EXPECT_EQ(eng::RenderQuality::targetFrameRate(), r.fps);
        // Ends this row's world before the next pass resets the statics that its objects use.
        world_.reset();
    }
}

}  // namespace
}  // namespace game::test
