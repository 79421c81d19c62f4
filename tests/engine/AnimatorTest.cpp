// Animator state machines from content: parameters, transitions, triggers, Play, layers.
#include "engine/core/animation/Animator.h"

#include <algorithm>
#include "engine/core/content/ResourceStore.h"
#include "engine/core/content/SceneManager.h"
#include "tests/engine/CoreFixture.h"
#include "tests/engine/TestComponents.h"

namespace eng::test {
namespace {

// Drives Animator components through small controller files and checks states, triggers, fades,
// events and limits. The fixture writes the controllers and a scene, builds a world and loads the
// scene; the tests then set parameters, advance frames of a chosen length and read the state back.
// Time moves only through those frames, so the expected states follow from the lengths written in
// the JSON. Tests of refused files mostly skip the world and hand text straight to
// AnimatorController::Parse. This controller has a Base layer with conditions, a trigger, an exit
// time and an any-state transition, and a Face layer with none.
constexpr const char* kHero = R"({
  "parameters": [{"name": "Jump", "type": "Trigger"}, {"name": "Speed", "type": "Float", "default": 0.5},
                 {"name": "Falling", "type": "Bool"}, {"name": "Lane", "type": "Int", "default": 1}],
  "layers": [
    {"name": "Base", "default": "Idle",
     "states": [{"name": "Idle", "length": 1.0}, {"name": "Run", "length": 0.5, "pose": "run_cycle"},
                {"name": "Jump", "length": 0.4, "loop": false}, {"name": "Fall", "length": 1.0}],
     "transitions": [
       {"from": "Idle", "to": "Run", "conditions": [{"param": "Speed", "mode": "Greater", "threshold": 1}], "duration": 0.1},
       {"from": "Run", "to": "Jump", "conditions": [{"param": "Jump", "mode": "If"}], "duration": 0},
       {"from": "Jump", "to": "Run", "exitTime": 1.0},
       {"from": "*", "to": "Fall", "conditions": [{"param": "Falling", "mode": "If"}]}]},
    {"name": "Face", "weight": 0.5, "states": [{"name": "Smile"}, {"name": "Frown"}]}]})";

class AnimatorTest : public CoreFixture {
protected:
    // Order matters: component types are registered and the files written before the world loads
    // the scene that uses them. The lookup comes after one frame, and anim stays null if the hero
    // is missing, which is why tests check it first.
    AnimatorTest() {
        RegisterTestTypesOnce();
        Write("animators/Hero.json", kHero);
        // Loop has an event at its very start and one that nothing takes; Once has its event at
        // the very end. These are the edges where a call could be lost or made twice.
        Write("animators/Cue.json", R"({"layers": [{"default": "Loop", "states": [
            {"name": "Loop", "length": 1.0, "events": [{"time": 0, "call": "Ping"}, {"time": 0.5, "call": "Nobody"}]},
            {"name": "Once", "length": 1.0, "loop": false, "events": [{"time": 1, "call": "Ping"}]}]}]})");
        Write("scenes/build.json", R"({"scenes": ["Stage"]})");
        Write("scenes/Stage.json",
              R"({"objects": [{"name": "Hero", "components": [{"type": "Animator", "controller": "Hero"}]},
                              {"name": "Extra", "components": [{"type": "Animator", "controller": "Missing"}]},
                              {"name": "Cued", "components": [{"type": "Animator", "controller": "Cue"}, {"type": "Holder"}]}]})");
        MakeWorld();
        world().scenes().LoadScene("Stage");
        Frames(1);
        GameObject* hero = world().Find("Hero");
        anim = hero ? hero->GetComponent<Animator>() : nullptr;
    }
    // The frame counts in the tests rest on 0.05 s a step: the 0.1 s fade into Run is two steps
    // and the 0.4 s Jump is eight.
    void Step(int n = 1) { Frames(n, 0.05f); }
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndKeepTheirKind) {
    ASSERT_NE(anim, nullptr) << AllLog();
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0.5f);
    EXPECT_EQ(anim->GetInteger("Lane"), 1);
    EXPECT_FALSE(anim->GetBool("Falling"));
    anim->SetInteger("Lane", 2);
    anim->SetBool("Falling", false);
    anim->SetFloat("Speed", 0.25f);
    EXPECT_EQ(anim->GetInteger("Lane"), 2);
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0.25f);
    // A name the controller does not declare reads as zero instead of failing.
    EXPECT_EQ(anim->GetInteger("Unknown"), 0);
    // Speed starts at 0.5, below the threshold of 1, so the frame run by the constructor left Idle
    // in place.
    EXPECT_EQ(anim->CurrentStateName(), "Idle");
    EXPECT_EQ(anim->CurrentPose(), "Idle") << "the pose defaults to the state name";
}

TEST_F(AnimatorTest, TransitionsFollowConditionsAndConsumeTheirTriggers) {
    ASSERT_NE(anim, nullptr) << AllLog();
    anim->SetFloat("Speed", 2.0f);
    Step();
    EXPECT_EQ(anim->CurrentStateName(), "Run");
    EXPECT_EQ(anim->CurrentPose(), "run_cycle");
    // One step is at most half of the 0.1 s fade, so the new state is not yet at full weight;
    // three more steps finish it.
    EXPECT_LT(anim->FadeWeight(), 1.0f);
    Step(3);
    EXPECT_FLOAT_EQ(anim->FadeWeight(), 1.0f);
    EXPECT_EQ(anim->CurrentStateName(), "Run") << "no trigger, no jump";

    // Setting a trigger changes no state by itself; the transition is taken in the next frame.
    anim->SetTrigger("Jump");
    EXPECT_TRUE(anim->IsTriggerSet("Jump"));
    Step();
    EXPECT_EQ(anim->CurrentStateName(), "Jump");
    EXPECT_FALSE(anim->IsTriggerSet("Jump")) << "consumed by the transition";
    // The log still lists the trigger after it was used up, so it tells what was fired and not
    // what is pending.
    EXPECT_EQ(anim->triggerLog(), (std::vector<std::string>{"Jump"}));

    // Jump lasts 0.4 s and goes back to Run at its end (exit time 1).
    Step(7);
    // Seven steps make 0.35 s, short of the 0.4 s length; two more pass it, and the exit time
    // takes over without any condition.
    EXPECT_EQ(anim->CurrentStateName(), "Jump");
    Step(2);
    EXPECT_EQ(anim->CurrentStateName(), "Run");
    Step(2);
    EXPECT_EQ(anim->CurrentStateName(), "Run") << "the used trigger does not jump again";

    // A trigger no transition of the current state uses stays set until one does.
    anim->Play("Idle");
    // Idle leaves only for Run on a high Speed, or for Fall, so with Speed at 0 nothing can use
    // the Jump trigger.
    anim->SetFloat("Speed", 0.0f);
    anim->SetTrigger("Jump");
    Step(2);
    EXPECT_EQ(anim->CurrentStateName(), "Idle");
    EXPECT_TRUE(anim->IsTriggerSet("Jump"));
    // Now Idle goes to Run, and Run finds the trigger still waiting and goes on to Jump.
    anim->SetFloat("Speed", 2.0f);
    Step(2);
    EXPECT_EQ(anim->CurrentStateName(), "Jump");

    anim->SetBool("Falling", true);
    Step();
    EXPECT_EQ(anim->CurrentStateName(), "Fall");
    Step(3);
    EXPECT_EQ(anim->CurrentStateName(), "Fall") << "an any-state transition does not restart its own target";
    // Falling stays true, so its condition holds in each of these frames. Four steps give at most
    // 0.2 s; a state restarted each frame would never get past 0.1 s.
    EXPECT_LT(anim->CurrentStateTime(), 0.2f + 1e-4f);
    EXPECT_GT(anim->CurrentStateTime(), 0.1f);
}

TEST_F(AnimatorTest, ATriggerForTheStateAlreadyPlayingIsUsedUpNotKept) {
    // Any-state triggers into Cheer and Wave: firing Cheer while cheering must not pull the
    // character back to Cheer after a later Wave.
    Write("animators/Fan.json",
          R"({"parameters": [{"name": "Cheer", "type": "Trigger"}, {"name": "Wave", "type": "Trigger"}],
      "layers": [{"name": "Base", "default": "Cheer", "states": [{"name": "Cheer"}, {"name": "Wave"}],
        "transitions": [{"from": "*", "to": "Cheer", "conditions": [{"param": "Cheer", "mode": "If"}], "duration": 0},
                        {"from": "*", "to": "Wave", "conditions": [{"param": "Wave", "mode": "If"}], "duration": 0}]}]})");
    Write("scenes/Fans.json",
          R"({"objects": [{"name": "Fan", "components": [{"type": "Animator", "controller": "Fan"}]}]})");
    // Replaces the scene list written by the constructor, and the new world is built after that.
    // The inherited anim belongs to the first world, so this test works on fan alone.
    Write("scenes/build.json", R"({"scenes": ["Stage", "Fans"]})");
    MakeWorld();
    world().scenes().LoadScene("Fans");
    Frames(1);
    Animator* fan = world().Find("Fan")->GetComponent<Animator>();
    // Cheer is the default state and so is already playing: the trigger has to be used up without
    // a change of state.
    fan->SetTrigger("Cheer");
    Step();
    EXPECT_EQ(fan->CurrentStateName(), "Cheer");
    EXPECT_FALSE(fan->IsTriggerSet("Cheer"));
    fan->SetTrigger("Wave");
    // Three steps, not one, so that a Cheer trigger left over would have time to pull the state
    // back.
    Step(3);
    EXPECT_EQ(fan->CurrentStateName(), "Wave");
}

TEST_F(AnimatorTest, PlayJumpsToANamedStateAndUnknownNamesOnlyLog) {
    ASSERT_NE(anim, nullptr) << AllLog();
    // The third argument is a share of the state's length, not seconds: 0.5 of Run's 0.5 s is 0.25
    // s in. The state is read with no frame between, so Play takes effect at once.
    anim->Play("Run", 0, 0.5f);
    EXPECT_EQ(anim->CurrentStateName(), "Run");
    EXPECT_NEAR(anim->NormalizedTime(), 0.5f, 1e-5f);
    // An unknown name leaves the playing state alone.
    anim->Play("Moonwalk");
    EXPECT_EQ(anim->CurrentStateName(), "Run");
    EXPECT_TRUE(Logged({"Moonwalk"}));
    // Each layer has its own state: moving Face to Frown leaves Base in Run.
    anim->Play("Frown", 1);
    EXPECT_EQ(anim->CurrentStateName(1), "Frown");
    EXPECT_EQ(anim->CurrentStateName(0), "Run");
    anim->Play("Run", 5);  // no such layer
    EXPECT_EQ(anim->CurrentStateName(5), "");
}

TEST_F(AnimatorTest, LayerWeightsComeFromContentAndClamp) {
    ASSERT_NE(anim, nullptr) << AllLog();
    ASSERT_EQ(anim->layerCount(), 2);
    // Base states no weight in the file and reads as 1. Weights set from code are held to 0..1, so
    // 3 becomes 1 and -1 becomes 0, and a layer that does not exist reads as 0.
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(1), 0.5f);
    EXPECT_EQ(anim->CurrentStateName(1), "Smile") << "the first state is the default";
    anim->SetLayerWeight(1, 3.0f);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(1), 1.0f);
    anim->SetLayerWeight(1, -1.0f);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(1), 0.0f);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(9), 0.0f);
}

TEST_F(AnimatorTest, MissingControllerGetsAStandInAndALogLine) {
    GameObject* extra = world().Find("Extra");
    ASSERT_NE(extra, nullptr) << AllLog();
    const Animator* a = extra->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    // A controller with no file still yields an object with an Idle state, so the component has
    // something to play; placeholder() tells it from a real one.
    ASSERT_NE(a->controller, nullptr);
    EXPECT_TRUE(a->controller->placeholder());
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    EXPECT_TRUE(Logged({"Missing"}));
}

TEST_F(AnimatorTest, BadControllerFilesAreRejectedWithAReason) {
    // The reason is a piece of the error and mostly names the culprit, such as the default "B"
    // that no state bears. For the numeric name the reason is empty and matches any error, so that
    // row proves only that Parse returns false.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"{", "JSON"},
        {R"({"layers": []})", "layer"},
        {R"({"layers": [{"name": "Base", "states": []}]})", "state"},
        {R"({"layers": [{"states": [{"name": "A"}], "default": "B"}]})", "B"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Z"}]}]})", "Z"},
        {R"({"parameters": [{"name": "P", "type": "Colour"}], "layers": [{"states": [{"name": "A"}]}]})", "P"},
        {R"({"layers": [{"states": [{"name": 3}]}]})", ""},
        {R"({"layers": {"name": "Base"}})", "layers: must be a list"},
    };
    for (const auto& c : cases) {
        AnimatorController controller;
        std::string error;
        EXPECT_FALSE(controller.Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// A state's events call their method on the animator's own object once a cycle of a looping
// state (however the frames fall), once in a state that does not loop, and an event nothing
// takes is said in the log.
TEST_F(AnimatorTest, StateEventsCallTheirObjectOnceACycle) {
    GameObject* cued = world().Find("Cued");
    ASSERT_NE(cued, nullptr) << AllLog();
    Animator* a = cued->GetComponent<Animator>();
    // Counts over the whole journal since it was cleared, so the expected numbers add up through
    // the test.
    const auto pings = [] { return std::count(Journal().begin(), Journal().end(), std::string("Cued:Ping")); };
    // The constructor's frame already ran Loop, so its calls are dropped before counting starts.
    Journal().clear();
    a->Play("Loop");
    // 0.25 is exact in binary, so four frames end precisely at 1.0. The call that belongs to the
    // second cycle comes with the fifth frame, not at the end of the fourth.
    Frames(1, 0.25f);  // the cycle's start
    EXPECT_EQ(pings(), 1);
    Frames(3, 0.25f);  // to the cycle's end
    EXPECT_EQ(pings(), 1);
    Frames(1, 0.25f);
    EXPECT_EQ(pings(), 2);
    // From 1.25 s, seven frames of 0.3 s reach 3.35 s and pass the cycle starts at 2 and 3: two
    // more calls, four in all.
    Frames(7, 0.3f);  // frames that do not divide the cycle: one call a cycle all the same
    EXPECT_EQ(pings(), 4);
    EXPECT_TRUE(Logged({"Nobody", "Cued"}));
    a->Play("Once");
    // Two seconds in a state of one second: the event at its end is called once, not again while
    // the state rests there.
    Frames(8, 0.25f);
    EXPECT_EQ(pings(), 5);

    AnimatorController bad;
    std::string error;
    // A time of 2 is refused when the file is parsed, while 0 and 1 are taken in the Cue
    // controller.
    EXPECT_FALSE(
        bad.Parse(R"({"layers": [{"states": [{"name": "A", "events": [{"time": 2, "call": "Ping"}]}]}]})", error));
    EXPECT_NE(error.find("events"), std::string::npos) << error;
}

// Every list of a controller file is held to the content limit at its stated value (4096 taken,
// 4097 refused), and the file to the limits of every content file: its size and its nesting.
TEST_F(AnimatorTest, ControllerFilesAreHeldToTheContentLimits) {
    // Joins n copies with commas between them and none at the end, so the list stays valid JSON
    // and its length is all that can be refused.
    const auto repeat = [](const std::string& item, size_t n) {
        std::string list;
        for (size_t i = 0; i < n; ++i) list += (i ? "," : "") + item;
        return list;
    };
    const std::string layer = R"({"states": [{"name": "A"}]})";
    const std::string cond = R"({"param": "P"})";
    const struct {
        const char* name;
        std::string text;
        const char* refusal;  // empty: taken
    } cases[] = {
        {"4096 layers", "{\"layers\": [" + repeat(layer, 4096) + "]}", ""},
        {"4097 layers", "{\"layers\": [" + repeat(layer, 4097) + "]}", "layers: more than 4096 entries"},
        {"4097 states", "{\"layers\": [{\"states\": [" + repeat(R"({"name": "A"})", 4097) + "]}]}",
         "states: more than 4096"},
        {"4097 parameters",
         "{\"parameters\": [" + repeat(R"({"name": "P", "type": "Bool"})", 4097) + "], \"layers\": [" + layer + "]}",
         "parameters: more than 4096"},
        {"4097 transitions",
         "{\"layers\": [{\"states\": [{\"name\": \"A\"}], \"transitions\": [" +
             repeat(R"({"from": "A", "to": "A"})", 4097) + "]}]}",
         "transitions: more than 4096"},
        {"4097 conditions",
         "{\"layers\": [{\"states\": [{\"name\": \"A\"}], \"transitions\": [{\"from\": \"A\", \"to\": \"A\", "
         "\"conditions\": [" +
             repeat(cond, 4097) + "]}]}]}",
         "conditions: more than 4096"},
        {"nested 200 deep",
         "{\"layers\": [" + layer + "], \"x\": " + std::string(200, '[') + std::string(200, ']') + "}",
         "nested deeper than 128"},
        {"over 8 MiB", "{\"layers\": [" + layer + "], \"pad\": \"" + std::string(8u << 20, ' ') + "\"}",
         "larger than 8 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimatorController controller;
        std::string error;
        // Parse must succeed exactly when the refusal is empty. For such a row the next check
        // matches any text, so it adds nothing there.
        EXPECT_EQ(controller.Parse(c.text, error), *c.refusal == '\0') << error;
        EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
    }
    // A file too big to read is reported as that, not as a missing one.
    Write("animators/Huge.json",
          "{\"layers\": [" + layer + "], \"pad\": \"" + std::string((8u << 20) + 1, ' ') + "\"}");
    // Read through the resource store this time, to see what the log says when a file exists but
    // is too large: the caller gets a placeholder and the log gives the size as the reason.
    const AnimatorController* huge = world().resources().Load<AnimatorController>("Huge");
    ASSERT_NE(huge, nullptr);
    EXPECT_TRUE(huge->placeholder());
    EXPECT_TRUE(Logged({"Huge.json", "larger than 8 MiB"})) << AllLog();
    EXPECT_FALSE(Logged({"no file animators/Huge"})) << AllLog();
}

}  // namespace
}  // namespace eng::test
