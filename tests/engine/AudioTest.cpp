// Sounds: the game's recipes, recipe errors, the synthesizer's pitch and timing, and the
// audio source against the recording output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/audio/AudioClip.h"
#include "engine/core/audio/AudioSource.h"
#include "engine/core/audio/Synth.h"
#include "engine/core/content/ResourceStore.h"
#include "engine/core/content/SceneManager.h"
#include "tests/engine/CoreFixture.h"

namespace eng::test {
namespace {

namespace fs = std::filesystem;

// Checks sound from recipe to playback. Recipes in JSON are rendered to 16-bit clips, either
// directly by the synthesizer or through the world's resource store, and the samples are measured
// for level, pitch, timing and silence. Broken recipes must give a placeholder clip and one log
// line. The audio source tests play two small clips into a recording output, whose clock moves
// only when a test advances it, and inspect the voices that sound. Their fixture writes the
// recipes before loading them.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The game's own recipes, read in place. The loading test copies them into the fixture's content
// folder, because the world's store looks there.
const fs::path kGameSounds = fs::path(AISLE_SOURCE_CONTENT_DIR) / "sounds";

// One clip per sound of the game (two for the good and bad pickups).
const char* const kGameClips[] = {"OnClick",      "BG",      "PickGoodObj_1", "PickGoodObj_2",   "PickBadObj_1",
                                  "PickBadObj_2", "PickGem", "Fall",          "Complete",        "Fail",
                                  "CoinAddition", "Kiss",    "cheering",      "FinishVoiceOver", "GlassBreak",
                                  "ChestBoxOpen"};

// Samples are interleaved by channel: in a stereo clip, frame 3 of channel 1 is index 3 * 2 + 1 =
// 7. Neither the frame nor the channel is checked, so callers must stay inside the clip.
float Sample(const AudioClip& c, size_t frame, int channel = 0) {
    return static_cast<float>(c.samples()[frame * static_cast<size_t>(c.channels()) + static_cast<size_t>(channel)]) /
           32767.0f;
}

// Takes well-formed JSON only, since parse throws on anything else. A recipe the synthesizer
// rejects gives null and fills error, which the callers print.
std::unique_ptr<AudioClip> RenderText(const std::string& json, std::string& error) {
    return Synth::RenderJson(nlohmann::json::parse(json), "test", error);
}

class AudioTest : public CoreFixture {};

TEST_F(AudioTest, EveryGameSoundLoadsAsAnAudibleCleanClip) {
    for (const char* name : kGameClips)
        Write(std::string("sounds/") + name + ".json", ReadText(kGameSounds / (std::string(name) + ".json")));
    // Recipes in the folder that no sound of the game names would be dead content.
    size_t files = 0;
    // Adds one for each .json file. Together with the loads below, an equal count means that the
    // folder and the list hold the same names.
    for (const auto& e : fs::directory_iterator(kGameSounds)) files += e.path().extension() == ".json";
    EXPECT_EQ(files, std::size(kGameClips));

    for (const char* name : kGameClips) {
        SCOPED_TRACE(name);
        AudioClip* clip = world().resources().Load<AudioClip>(std::string("sounds/") + name);
        ASSERT_NE(clip, nullptr);
        // A recipe missing from the folder is read as empty text and copied as an empty file, so
        // it shows up here as a placeholder.
        ASSERT_FALSE(clip->placeholder()) << AllLog();
        // The clip's name leaves out the folder it was loaded from.
        EXPECT_EQ(clip->name(), name);
        const bool music = std::string(name) == "BG";
        if (music) {
            EXPECT_GE(clip->length(), 20.0f);
            EXPECT_LE(clip->length(), 30.0f);
        } else {
            EXPECT_GE(clip->length(), 0.02f);
            EXPECT_LE(clip->length(), 4.0f);
        }
        // Peak alone would let a nearly silent clip with one spike pass. A single sample of 0.95
        // among 44100 has an RMS of only 0.95 / 210, about 0.0045, which the 0.01 limit catches.
        double energy = 0.0;
        float peak = 0.0f;
        size_t fullScale = 0;
        for (const int16_t s : clip->samples()) {
            const float v = static_cast<float>(s) / 32767.0f;
            energy += static_cast<double>(v) * v;
            peak = std::max(peak, std::fabs(v));
            // Counts samples at either rail, including -32768, which lies just below -1 after the
            // division.
            fullScale += s >= 32767 || s <= -32767;
        }
        const double rms = std::sqrt(energy / static_cast<double>(clip->samples().size()));
        EXPECT_GT(rms, 0.01) << "too quiet";
        EXPECT_GE(peak, 0.3f);
        EXPECT_LE(peak, 0.95f);
        EXPECT_EQ(fullScale, 0u) << "clipped";
        // Nothing starts or ends with a click: the edges sit near silence.
        const size_t last = clip->frames() - 1;
        for (int ch = 0; ch < clip->channels(); ++ch) {
            EXPECT_LT(std::fabs(Sample(*clip, 0, ch)), 0.05f);
            EXPECT_LT(std::fabs(Sample(*clip, last, ch)), 0.05f);
            // The loop seam is no bigger a step than the music takes anyway.
            if (music) {
                EXPECT_LT(std::fabs(Sample(*clip, last, ch) - Sample(*clip, 0, ch)), 0.05f);
            }
        }
    }
}

// One faulty recipe. The field is a path into the JSON such as layers[0].filter.q, or a phrase of
// the message where the fault is not tied to a single field.
struct BadRecipe {
    const char* what;
    const char* json;
    const char* field;  // must appear in the log line
};

// The entry that rings too long has a note of only 0.1 s, but the last of its 50 repeats starts at
// 49 * 10 = 490 s.
const BadRecipe kBadRecipes[] = {
    {"unknown wave", R"({"layers": [{"wave": "sinus", "freq": 440, "duration": 0.1}]})", "layers[0].wave"},
    {"misspelt field", R"({"layers": [{"wave": "sine", "freq": 440, "duration": 0.1, "envelope": {"attak": 0.1}}]})",
     "layers[0].envelope.attak"},
    {"bad note", R"({"layers": [{"wave": "sine", "notes": "C4 H4"}]})", "layers[0].notes"},
    {"out of range", R"({"layers": [{"wave": "noise", "duration": 0.1, "filter": {"type": "lowpass", "q": 99}}]})",
     "layers[0].filter.q"},
    {"no layers", R"({"peak": 0.5})", "layers"},
    {"loop without length", R"({"loop": true, "layers": [{"wave": "sine", "freq": 440, "duration": 1}]})", "length"},
    {"pan in mono", R"({"layers": [{"wave": "sine", "freq": 440, "duration": 1, "pan": 0.5}]})", "layers[0].pan"},
    {"rings too long",
     R"({"layers": [{"wave": "sine", "freq": 440, "duration": 0.1, "repeat": {"count": 50, "every": 10}}]})",
     "rings for"},
    {"not JSON", R"({"layers": [)", "not valid JSON"},
};

// Loading hands out clips whose samples a worker makes: same length at once, same samples after.
TEST(SynthTest, BackgroundClipsMatchTheDirectRender) {
    for (const char* name : kGameClips) {
        SCOPED_TRACE(name);
        // A missing recipe reads as empty text, on which parse throws, so the test fails instead
        // of skipping the sound.
        const auto doc = nlohmann::json::parse(ReadText(kGameSounds / (std::string(name) + ".json")));
        std::string error;
        // The last argument chooses the background render; the document is the same for both, so a
        // difference can only come from the way of rendering.
        const auto later = Synth::RenderJson(doc, name, error, true);
        const auto now = Synth::RenderJson(doc, name, error, false);
        ASSERT_TRUE(later && now) << error;
        // Frame and channel counts are compared before the samples are touched, as they must be
        // known while the worker may still be busy. The sample comparison needs its finished
        // result.
        EXPECT_EQ(later->frames(), now->frames());
        EXPECT_EQ(later->channels(), now->channels());
        EXPECT_TRUE(later->samples() == now->samples());
    }
}

TEST_F(AudioTest, BadRecipeNamesFileAndFieldAndGivesTheClick) {
    for (const auto& bad : kBadRecipes) {
        SCOPED_TRACE(bad.what);
        // Cleared for each recipe, so the count of one entry at the end of the round covers this
        // recipe alone.
        services_.log.Clear();
        Write("sounds/Bad.json", bad.json);
        MakeWorld();  // a fresh store: nothing cached
        AudioClip* clip = world().resources().Load<AudioClip>("sounds/Bad");
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(clip->placeholder());
        EXPECT_GT(clip->length(), 0.0f);
        EXPECT_LT(clip->length(), 0.1f);
        EXPECT_TRUE(Logged({"sounds/Bad", bad.field})) << AllLog();
        // The second load must reuse the placeholder: trying the recipe again would log the same
        // fault twice.
        world().resources().Load<AudioClip>("sounds/Bad");
        EXPECT_EQ(services_.log.Entries().size(), 1u) << AllLog();
    }
    services_.log.Clear();
    MakeWorld();
    EXPECT_TRUE(world().resources().Load<AudioClip>("sounds/Missing")->placeholder());
    EXPECT_TRUE(world().resources().Load<AudioClip>("Fall")->placeholder());  // not below sounds/
    EXPECT_TRUE(Logged({"sounds/Missing"})) << AllLog();
}

// The expected values are equal temperament around A4 = 440 Hz. C4 lies nine semitones lower, 440
// * 2^(-9/12) = 261.63, and C-1 lies 69 lower, 440 * 2^(-69/12) = 8.18.
TEST(SynthTest, NoteNames) {
    const std::pair<const char*, float> notes[] = {{"A4", 440.0f},   {"A5", 880.0f},   {"C4", 261.63f},
                                                   {"C#4", 277.18f}, {"Db4", 277.18f}, {"Bb3", 233.08f},
                                                   {"C-1", 8.18f}};
    for (const auto& [name, hz] : notes) EXPECT_NEAR(*SynthRecipe::NoteFrequency(name), hz, 0.01f) << name;
    // The octave is required, the letter must be upper case and nothing may follow the octave. A10
    // is refused although the negative octave of C-1 is accepted.
    for (const char* bad : {"", "H4", "A", "A#", "A10", "c4", "A4x"})
        EXPECT_FALSE(SynthRecipe::NoteFrequency(bad)) << bad;
}

// Upward zero crossings per second of a stretch of a clip: its pitch, for simple waves.
float Pitch(const AudioClip& c, float from, float to) {
    // Times become frame indexes at the clip rate. The end must lie within the clip, because the
    // loop reads up to the frame before it. Sample is called without a channel, so only the first
    // one is measured.
    const size_t a = static_cast<size_t>(from * AudioClip::kFrequency),
                 b = static_cast<size_t>(to * AudioClip::kFrequency);
    // A 440 Hz tone crosses upward 352 times in 0.8 s, and 352 / 0.8 = 440. One crossing more or
    // less shifts the result by 1 / (to - from): 1.25 Hz here, but 10 Hz in a window of 0.1 s, so
    // short windows need wider tolerances.
    int crossings = 0;
    // Starting at a + 1 keeps i - 1 valid when the window begins at zero. The earlier sample must
    // be strictly negative, so a run of zeros counts no crossings and silence measures as 0 Hz.
    for (size_t i = a + 1; i < b; ++i) crossings += Sample(c, i - 1) < 0.0f && Sample(c, i) >= 0.0f;
    return static_cast<float>(crossings) / (to - from);
}

TEST(SynthTest, OscillatorsSoundAtTheirPitchAndGlide) {
    for (const char* wave : {"sine", "square", "triangle", "saw"}) {
        SCOPED_TRACE(wave);
        std::string error;
        auto steady =
            RenderText(std::string(R"({"layers": [{"wave": ")") + wave + R"(", "note": "A4", "duration": 1}]})", error);
        ASSERT_NE(steady, nullptr) << error;
        // The window leaves out the first and last tenth of a second, where the note fades in and
        // out.
        EXPECT_NEAR(Pitch(*steady, 0.1f, 0.9f), 440.0f, 5.0f);
        auto glide = RenderText(
            std::string(R"({"layers": [{"wave": ")") + wave + R"(", "freq": 200, "freqEnd": 800, "duration": 1}]})",
            error);
        ASSERT_NE(glide, nullptr) << error;
        // The glide is even in octaves, not in hertz: 200 to 800 is two octaves in one second, so
        // the pitch at time t is 200 * 2^(2t). The middle of the first window, 0.05 s, gives about
        // 214 Hz, and the middle of the last, 0.95 s, about 746 Hz.
        EXPECT_NEAR(Pitch(*glide, 0.0f, 0.1f), 200.0f * std::exp2(0.05f * 2.0f), 20.0f);
        EXPECT_NEAR(Pitch(*glide, 0.9f, 1.0f), 200.0f * std::exp2(0.95f * 2.0f), 40.0f);
    }
}

TEST(SynthTest, SequencesChordsRepeatsPanAndLoops) {
    std::string error;
    // Notes land on their steps: C5 for two steps, a rest, then A4.
    auto seq = RenderText(R"({"layers": [{"wave": "sine", "notes": "C5:2 - A4", "step": 0.25, "gate": 1,
                                          "envelope": {"attack": 0.001, "sustain": 1, "release": 0.002}}]})",
                          error);
    ASSERT_NE(seq, nullptr) << error;
    // Four steps of 0.25 s: C5 fills 0 to 0.5, the rest 0.5 to 0.75 and A4 0.75 to 1. The pitch
    // windows below stay clear of these borders, where two parts would mix.
    EXPECT_NEAR(seq->length(), 1.0f, 0.01f);
    EXPECT_NEAR(Pitch(*seq, 0.05f, 0.45f), 523.25f, 8.0f);
    EXPECT_LT(Pitch(*seq, 0.55f, 0.70f), 1.0f);  // the rest is silent
    EXPECT_NEAR(Pitch(*seq, 0.80f, 0.98f), 440.0f, 10.0f);

    // A pan hard left leaves the right channel silent.
    auto left =
        RenderText(R"({"channels": 2, "layers": [{"wave": "sine", "freq": 300, "duration": 0.2, "pan": -1}]})", error);
    ASSERT_NE(left, nullptr) << error;
    float right = 0.0f, leftPeak = 0.0f;
    for (size_t f = 0; f < left->frames(); ++f) {
        leftPeak = std::max(leftPeak, std::fabs(Sample(*left, f, 0)));
        right = std::max(right, std::fabs(Sample(*left, f, 1)));
    }
    // Guards the check after it, which a wholly silent clip would pass too.
    EXPECT_GT(leftPeak, 0.5f);
    EXPECT_LT(right, 0.001f);

    // A note ringing past a loop's end is heard again at its start; without the loop it is cut.
    const char* ringing =
        R"({"length": 1, "loop": %s, "layers": [{"wave": "sine", "freq": 300, "duration": 0.5, "start": 0.8}]})";
    // The recipe serves as a printf format with one %s, so the two renders differ in the loop flag
    // alone. The text must fit the buffer, as snprintf would cut it short and leave broken JSON.
    char text[256];
    std::snprintf(text, sizeof text, ringing, "true");
    auto looped = RenderText(text, error);
    std::snprintf(text, sizeof text, ringing, "false");
    auto cut = RenderText(text, error);
    ASSERT_TRUE(looped && cut) << error;
    EXPECT_EQ(looped->frames(), cut->frames());
    // The note holds from 0.8 to 1.3 s in a clip of 1 s, so the looped clip carries its last 0.3 s
    // at the start. The window of 0.2 s lies inside that part; in the cut clip the same stretch
    // comes before the note and is silent.
    EXPECT_NEAR(Pitch(*looped, 0.0f, 0.2f), 300.0f, 10.0f);
    EXPECT_LT(Pitch(*cut, 0.0f, 0.2f), 1.0f);

    // Repeats: three blips, a quarter second apart.
    auto blips = RenderText(
        R"({"layers": [{"wave": "sine", "freq": 1000, "duration": 0.05, "repeat": {"count": 3, "every": 0.25}}]})",
        error);
    ASSERT_NE(blips, nullptr) << error;
    int bursts = 0;
    bool inBurst = false;
    for (size_t f = 0; f < blips->frames(); f += 220) {  // 5 ms windows
        float p = 0.0f;
        // At 1000 Hz a window spans about five periods, so a sounding window reaches the wave's
        // crest and does not look silent at a zero crossing. The min keeps the last, shorter
        // window inside the clip.
        for (size_t i = f; i < std::min(blips->frames(), f + 220); ++i) p = std::max(p, std::fabs(Sample(*blips, i)));
        // Only the step from quiet to loud counts, so a blip that covers several windows is
        // counted once.
        if (p > 0.1f && !inBurst) ++bursts;
        inBurst = p > 0.1f;
    }
    EXPECT_EQ(bursts, 3);
    // The third blip starts at 2 * 0.25 = 0.5 s and holds for 0.05 s, which leaves about 0.05 s
    // for the default release.
    EXPECT_NEAR(blips->length(), 0.6f, 0.01f);  // last start + hold + release
}

// AudioSource against the recording output.
class AudioSourceTest : public CoreFixture {
protected:
    AudioSourceTest() {
        Write("sounds/Tick.json", R"({"layers": [{"wave": "sine", "freq": 880, "duration": 0.5}]})");
        Write("sounds/Song.json",
              R"({"length": 2, "loop": true, "layers": [{"wave": "sine", "notes": "C4 E4 G4 C5"}]})");
        // Loaded only after both recipes are written; without the files the store would hand out
        // placeholders.
        tick = world().resources().Load<AudioClip>("sounds/Tick");
        song = world().resources().Load<AudioClip>("sounds/Song");
        source = world().CreateObject("Speaker")->AddComponent<AudioSource>();
        // Drops whatever was recorded during setup, so a test sees only the calls it causes.
        audio().Clear();
    }
    RecordingAudioOutput& audio() { return services_.audio; }
    // The one voice of a clip that sounds (id kNoVoice when there is none, or several).
    RecordingAudioOutput::Voice Only(const std::string& clip) const {
        RecordingAudioOutput::Voice found;
        int count = 0;
        for (const auto& v : services_.audio.Voices())
            if (v.clip == clip) found = v, ++count;
        // Several voices of one clip give the same empty voice as none. Sounds therefore also
        // fails when a clip is doubled, which is how the restart test notices a second Play adding
        // a voice instead of replacing the first.
        return count == 1 ? found : RecordingAudioOutput::Voice{};
    }
    bool Sounds(const std::string& clip) const { return Only(clip).id != AudioOutput::kNoVoice; }
    // These belong to the world made for the constructor. A test that calls MakeWorld must fetch
    // its objects from the new world.
    AudioClip* tick = nullptr;
    AudioClip* song = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayRestartsLoopsAndEnds) {
    source->clip = song;
    source->loop = true;
    source->volume = 0.7f;
    source->Play();
    ASSERT_TRUE(Sounds("sounds/Song"));
    EXPECT_TRUE(Only("sounds/Song").loop);
    EXPECT_FLOAT_EQ(Only("sounds/Song").volume, 0.7f);
    source->Play();  // from the beginning again: still one voice
    ASSERT_TRUE(Sounds("sounds/Song"));
    // Five times the length of the two-second song, so only looping can keep it playing.
    audio().Advance(10.0f);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(audio().Voices().empty());

    source->clip = tick;
    source->loop = false;
    source->Play();
    // 0.3 s falls within the half-second note; the next advance reaches 0.6 s, past the note and
    // its release.
    audio().Advance(0.3f);
    EXPECT_TRUE(source->isPlaying());
    audio().Advance(0.3f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsFollowVolumeAndStop) {
    source->clip = song;
    source->loop = true;
    source->volume = 0.5f;
    source->Play();
    source->PlayOneShot(tick, 0.4f);
    ASSERT_TRUE(Sounds("sounds/Tick"));
    // A one-shot's volume is its own scale times the source's volume: 0.4 * 0.5 = 0.2. The scale
    // has to be kept with the voice, because the later SetVolume(1.0f) must bring it to 0.4.
    EXPECT_FLOAT_EQ(Only("sounds/Tick").volume, 0.2f);
    EXPECT_EQ(source->clip, song);  // a one-shot leaves the clip alone

    source->SetVolume(1.0f);  // the settings switch turns the sound up while it plays
    EXPECT_FLOAT_EQ(Only("sounds/Song").volume, 1.0f);
    EXPECT_FLOAT_EQ(Only("sounds/Tick").volume, 0.4f);
    source->SetVolume(0.0f);
    EXPECT_FLOAT_EQ(Only("sounds/Song").volume, 0.0f);
    EXPECT_TRUE(source->isPlaying());  // muted is not stopped

    // No time has been advanced, so the one-shot is still sounding here, and Stop must end it
    // along with the clip.
    source->Stop();
    EXPECT_TRUE(audio().Voices().empty());
    // A null clip must be ignored without disturbing the one-shot that follows.
    source->PlayOneShot(nullptr);
    source->PlayOneShot(tick, 0.0f);  // a muted game still "plays" at volume 0
    ASSERT_TRUE(Sounds("sounds/Tick"));
    EXPECT_FLOAT_EQ(Only("sounds/Tick").volume, 0.0f);
    EXPECT_FALSE(source->isPlaying());  // one-shots are not the source's clip
}

TEST_F(AudioSourceTest, PauseAndUnPause) {
    source->clip = tick;
    source->Play();
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    audio().Advance(5.0f);  // paused: no time passes for it
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    // The pause came before any time had passed, so the whole clip is still to play, and 0.6 s is
    // enough to finish it.
    audio().Advance(0.6f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeFromContentAndSilenceWhenInactive) {
    Write("scenes/build.json", R"({"scenes": ["Stage"]})");
    Write("scenes/Stage.json", R"({"objects": [
        {"name": "Music", "components": [{"type": "AudioSource", "clip": "sounds/Song", "loop": true, "volume": 0.7}]},
        {"name": "Quiet", "components": [{"type": "AudioSource", "clip": "sounds/Tick", "playOnAwake": false}]}]})");
    // The world made for the constructor predates these scene files, so a new one is needed to
    // read the scene list.
    MakeWorld();
    world().scenes().LoadScene("Stage");
    Frames(1);
    GameObject* musicObject = world().Find("Music");
    ASSERT_NE(musicObject, nullptr) << AllLog();
    auto* music = musicObject->GetComponent<AudioSource>();
    auto* quiet = world().Find("Quiet")->GetComponent<AudioSource>();
    // Music leaves playOnAwake out, so its playing shows that the default is on, while Quiet turns
    // it off explicitly.
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(quiet->isPlaying());
    ASSERT_TRUE(Sounds("sounds/Song"));
    EXPECT_FLOAT_EQ(Only("sounds/Song").volume, 0.7f);

    musicObject->SetActive(false);
    EXPECT_TRUE(audio().Voices().empty());
    music->Play();  // an inactive source stays silent
    music->PlayOneShot(music->clip);
    EXPECT_TRUE(audio().Voices().empty());
    // Becoming active again starts the clip without another call to Play.
    musicObject->SetActive(true);
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioSourceTest, WithoutAnOutputNothingHappens) {
    // The output is removed after the source was made, so the source must look it up at each use
    // and cope with finding none.
    services_.services.audio = nullptr;
    source->clip = tick;
    source->Play();
    source->PlayOneShot(tick);
    source->SetVolume(0.3f);
    source->Pause();
    source->UnPause();
    EXPECT_FALSE(source->isPlaying());
    source->Stop();
    // The volume is stored even though there is no voice to apply it to.
    EXPECT_FLOAT_EQ(source->volume, 0.3f);
    EXPECT_TRUE(audio().Calls().empty());
}

}  // namespace
}  // namespace eng::test
