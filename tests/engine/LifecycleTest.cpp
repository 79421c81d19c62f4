// Callback order over a component's life, deferred and immediate destruction, and
// what deactivating a parent does to the components and routines below it.
#include <string>
#include <vector>

#include "engine/core/audio/RecordingAudioOutput.h"
#include "engine/core/object/Component.h"
#include "engine/core/ui/Input.h"
#include "engine/core/ui/InputField.h"
#include "tests/engine/CoreFixture.h"

namespace eng::test {
namespace {

// Journals every callback as "<object>:<callback>".
class LifeProbe : public Component {
public:
    // The mask selects the per-frame callbacks only. Awake, OnEnable, Start and the rest arrive
    // whatever it holds, so a probe made with 0 still journals them.
    explicit LifeProbe(uint8_t listens = kUpdate | kFixedUpdate | kLateUpdate) { Listen(listens); }
    void Awake() override { Say("Awake"); }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void FixedUpdate() override { Say("FixedUpdate"); }
    void Update() override {
        Say("Update");
        // Lets a test act in the middle of the update pass, for example to destroy this object or
        // enable another component. The Update line is already written by then.
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Say("LateUpdate"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Say(paused ? "Pause" : "Resume"); }
    void OnLowMemory() override { Say("LowMemory"); }

    // Waits before its first line, so a tick appears a frame after the start at the earliest. The
    // loop has no end of its own and stops when something outside ends the routine.
    Routine Tick() {
        for (;;) {
            co_await NextFrame();
            Say("tick");
        }
    }
    void Say(const char* what) { Note(gameObject().name() + ":" + what); }
    std::function<void(LifeProbe&)> onUpdate;
};

class LifecycleTest : public CoreFixture {
protected:
    LifecycleTest() {
        // One physics step per frame keeps the expected lists short.
        world().time().SetFixedDeltaTime(0.02f);
    }
    void Step(int n = 1) { Frames(n, 0.02f); }
    // Hands over the lines since the last call and empties the journal. Tests also call it without
    // using the result, to drop the lines of their set-up.
    std::vector<std::string> Take() {
        auto lines = Journal();
        Journal().clear();
        return lines;
    }
};

using Lines = std::vector<std::string>;

TEST_F(LifecycleTest, CallbacksRunInTheirDocumentedOrder) {
    GameObject* a = world().CreateObject("A");
    a->AddComponent<LifeProbe>();
    // Both callbacks run inside AddComponent, before any frame. Start waits for the first frame
    // and comes ahead of its physics step.
    EXPECT_EQ(Take(), (Lines{"A:Awake", "A:OnEnable"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"A:Start", "A:FixedUpdate", "A:Update", "A:LateUpdate"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"A:FixedUpdate", "A:Update", "A:LateUpdate"}));
    a->SetActive(false);
    world().Destroy(a);
    Step();
    // OnDisable was already called by SetActive, so the later destruction adds OnDestroy alone.
    EXPECT_EQ(Take(), (Lines{"A:OnDisable", "A:OnDestroy"}));
}

TEST_F(LifecycleTest, ComponentsThatDoNotListenAreNeverCalledPerFrame) {
    GameObject* a = world().CreateObject("A");
    a->AddComponent<LifeProbe>(uint8_t{0});
    GameObject* b = world().CreateObject("B");
    b->AddComponent<LifeProbe>(uint8_t{Component::kLateUpdate});
    Step(3);
    // Callbacks go phase by phase and not object by object: both Starts come before the first
    // LateUpdate.
    EXPECT_EQ(Take(), (Lines{"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable", "A:Start", "B:Start", "B:LateUpdate",
                             "B:LateUpdate", "B:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyWaitsForTheEndOfTheFrameDestroyImmediateDoesNot) {
    GameObject* a = world().CreateObject("A");
    GameObject* child = world().CreateObject("C", &a->transform());
    child->AddComponent<LifeProbe>();
    // The child got its probe first, so C comes before A in each per-frame phase. That order
    // follows the adding of components, not the hierarchy.
    auto* probe = a->AddComponent<LifeProbe>();
    Step();
    Take();
    probe->onUpdate = [](LifeProbe& p) { p.world().Destroy(&p.gameObject()); };
    Step();
    // The destroyed object still finishes its frame; then OnDisable and OnDestroy, children first
    // for OnDestroy as they are finished from the bottom.
    EXPECT_EQ(Take(), (Lines{"C:FixedUpdate", "A:FixedUpdate", "C:Update", "A:Update", "C:LateUpdate", "A:LateUpdate",
                             "A:OnDisable", "C:OnDisable", "C:OnDestroy", "A:OnDestroy"}));
    EXPECT_EQ(world().Find("A"), nullptr);
    Step();
    EXPECT_TRUE(Take().empty());

    GameObject* b = world().CreateObject("B");
    b->AddComponent<LifeProbe>();
    Take();
    world().DestroyImmediate(b);
    // Both lines are there as soon as DestroyImmediate returns, and the frame that follows adds
    // nothing.
    EXPECT_EQ(Take(), (Lines{"B:OnDisable", "B:OnDestroy"}));
    Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheOthers) {
    GameObject* a = world().CreateObject("A");
    auto* first = a->AddComponent<LifeProbe>(uint8_t{Component::kUpdate});
    a->AddComponent<LifeProbe>(uint8_t{Component::kUpdate});
    Step();
    Take();
    world().Destroy(first);
    // The marked component keeps its place at index 0 until the end of the frame, so the survivor
    // is still at index 1 while lookups already skip the first.
    EXPECT_EQ(a->GetComponent<LifeProbe>(), a->components()[1].get())
        << "a component marked for destruction is gone for lookups";
    Step();
    // Both probes write the same object name, so the number of lines is what counts: the marked
    // one still updates in this frame, and from the next frame one Update is left.
    EXPECT_EQ(Take(), (Lines{"A:Update", "A:Update", "A:OnDisable", "A:OnDestroy"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"A:Update"}));
    EXPECT_EQ(a->components().size(), 1u);
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildrenAndEndsTheirRoutines) {
    GameObject* parent = world().CreateObject("P");
    GameObject* child = world().CreateObject("C", &parent->transform());
    auto* probe = child->AddComponent<LifeProbe>();
    Step();
    probe->StartRoutine(probe->Tick());
    Step();
    Take();
    ASSERT_EQ(probe->liveRoutines(), 1);

    parent->SetActive(false);
    EXPECT_EQ(Take(), (Lines{"C:OnDisable"}));
    // The child's own flag is untouched; it is inactive only because its parent is. That is why
    // activating the parent alone brings it back below.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(probe->liveRoutines(), 0);
    Step(2);
    EXPECT_TRUE(Take().empty()) << "no updates and no routine ticks while inactive";

    // Back on: OnEnable again, but neither Awake nor Start; the ended routine stays ended.
    parent->SetActive(true);
    Step();
    EXPECT_EQ(Take(), (Lines{"C:OnEnable", "C:FixedUpdate", "C:Update", "C:LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectsThatStartInactiveWakeWhenFirstActivated) {
    GameObject* a = world().CreateObject("A");
    // Has to come before AddComponent, which would otherwise call Awake at once.
    a->SetActive(false);
    a->AddComponent<LifeProbe>();
    Step();
    EXPECT_TRUE(Take().empty());
    a->SetActive(true);
    Step();
    EXPECT_EQ(Take(), (Lines{"A:Awake", "A:OnEnable", "A:Start", "A:FixedUpdate", "A:Update", "A:LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentAwakesButDoesNotEnableOrStart) {
    GameObject* a = world().CreateObject("A");
    a->SetActive(false);
    auto* probe = a->AddComponent<LifeProbe>();
    // Disabled before the object first wakes. Awake depends on the object being active, while
    // OnEnable and Start also need the component to be enabled.
    probe->SetEnabled(false);
    a->SetActive(true);
    Step();
    EXPECT_EQ(Take(), (Lines{"A:Awake"}));
    probe->SetEnabled(true);
    Step();
    // Awake is not repeated: enabling picks up at OnEnable, and Start follows in the next frame.
    EXPECT_EQ(Take(), (Lines{"A:OnEnable", "A:Start", "A:FixedUpdate", "A:Update", "A:LateUpdate"}));
    probe->SetEnabled(false);
    Step();
    EXPECT_EQ(Take(), (Lines{"A:OnDisable"}));
}

TEST_F(LifecycleTest, ComponentEnabledDuringUpdateStartsBeforeItsFirstUpdate) {
    GameObject* a = world().CreateObject("A");
    auto* trigger = a->AddComponent<LifeProbe>(uint8_t{0});
    GameObject* b = world().CreateObject("B");
    auto* late = b->AddComponent<LifeProbe>();
    // B was enabled when added, so its Awake and OnEnable have run. Disabling it before the first
    // frame holds back its Start, which is the callback under test.
    late->SetEnabled(false);
    Step();
    Take();
    auto* host = a->AddComponent<LifeProbe>(uint8_t{Component::kUpdate});
    (void)trigger;
    // Works once: the hook clears itself, so B is enabled in one update and left alone in the
    // second step.
    host->onUpdate = [late](LifeProbe& self) {
        late->SetEnabled(true);
        self.onUpdate = nullptr;
    };
    Step();
    Step();
    // B was enabled in A's Update: it gets Start before any per-frame call, and its first
    // Update is no earlier than the next frame's physics step.
    const Lines lines = Take();
    ASSERT_GE(lines.size(), 4u);
    const auto start = std::find(lines.begin(), lines.end(), "B:Start");
    ASSERT_NE(start, lines.end());
    // The search stops at B:Start and returns that position when nothing is found, so equality
    // means that no B:Update came before it.
    EXPECT_EQ(std::find(lines.begin(), start, "B:Update"), start);
    EXPECT_EQ(std::find(lines.begin(), start, "B:FixedUpdate"), start);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "B:Start"), 1);
}

// Going to the background stops the clocks and the sound and tells every component, also those
// below inactive parents; coming back starts them again. A low-memory notice reaches them too.
TEST_F(LifecycleTest, BackgroundStopsTheClockAndTheSoundUntilTheAppComesBack) {
    GameObject* a = world().CreateObject("A");
    a->AddComponent<LifeProbe>();
    GameObject* b = world().CreateObject("B", &a->transform());
    b->AddComponent<LifeProbe>();
    // B is inactive from here on, yet it must still be told about the pause, the return and low
    // memory.
    b->SetActive(false);
    Step(3);
    Take();
    const double time = world().time().time();
    const long long frame = world().time().frameCount();

    world().SetApplicationPaused(true);
    EXPECT_EQ(Take(), (Lines{"A:Pause", "B:Pause"}));
    EXPECT_TRUE(services_.audio.outputPaused());
    // Fifty frames of 0.02 would be a full second of game time, so a clock that still ran would
    // show clearly. The comparison below can be exact because nothing is added.
    Step(50);
    EXPECT_EQ(world().time().time(), time) << "no game time passes in the background";
    EXPECT_EQ(world().time().frameCount(), frame);
    EXPECT_TRUE(Take().empty()) << "no update runs";
    EXPECT_TRUE(Logged({"app paused at game time"})) << AllLog();

    world().SetApplicationPaused(false);
    EXPECT_EQ(Take(), (Lines{"A:Resume", "B:Resume"}));
    EXPECT_FALSE(services_.audio.outputPaused());
    Step();
    EXPECT_GT(world().time().time(), time);
    // Drops the lines of the frame just run, so that the low-memory lines stand alone.
    Take();
    world().NotifyLowMemory();
    EXPECT_EQ(Take(), (Lines{"A:LowMemory", "B:LowMemory"}));
}

// A focused text field asks for text input (the platform shows the on-screen keyboard), and
// leaving it, or the field going away, takes the request back.
TEST_F(LifecycleTest, AFocusedTextFieldAsksForTheKeyboard) {
    GameObject* o = world().CreateObject("Field");
    auto* field = o->AddComponent<InputField>();
    Step();
    EXPECT_FALSE(world().input().textInputWanted());
    // The request follows the call at once; no frame is needed between focusing and asking.
    field->ActivateInputField();
    EXPECT_TRUE(world().input().textInputWanted());
    field->DeactivateInputField();
    EXPECT_FALSE(world().input().textInputWanted());
    field->ActivateInputField();
    // The field is focused again and not deactivated by a call, so the request has to be withdrawn
    // by its object going inactive.
    o->SetActive(false);
    EXPECT_FALSE(world().input().textInputWanted());
}

}  // namespace
}  // namespace eng::test
