// Scene switches: what goes, what stays, asynchronous loads held at 0.9, and loads that
// name nothing.
#include <chrono>
#include <thread>

#include "engine/core/content/SceneManager.h"
#include "engine/core/prefs/PreferenceStore.h"
#include "tests/engine/TestComponents.h"

namespace eng::test {
namespace {

// The build order is Boot at index 0 and Game at index 1. The files are written before MakeWorld
// so that the new world finds them; a test that rewrites scenes/build.json has to call MakeWorld
// again.
class SceneLoadTest : public CoreFixture {
protected:
    SceneLoadTest() {
        RegisterTestTypesOnce();
        Write("scenes/build.json", R"({"scenes": ["Boot", "Game"]})");
        Write("scenes/Boot.json", R"({"objects": [
            {"name": "Manager", "components": [{"type": "Holder", "title": "boot"}]},
            {"name": "Keeper", "components": [{"type": "Holder"}], "children": [{"name": "Part", "components": [{"type": "Holder"}]}]}]})");
        Write("scenes/Game.json",
              R"({"objects": [{"name": "Road", "components": [{"type": "Holder", "title": "game"}]}]})");
        MakeWorld();
    }
    // One frame is run because a requested switch takes effect at a frame's end. The journal is
    // cleared last, so the Awake lines of the loaded scene do not show up in what a test compares.
    // A failing ASSERT here leaves this helper, not the calling test.
    void Load(const char* name) {
        ASSERT_TRUE(world().scenes().LoadScene(name));
        Frames(1);
        ASSERT_EQ(world().activeScene().name(), name) << AllLog();
        Journal().clear();
    }
    // Frames until the background read is done (bounded: the file is tiny).
    void FramesUntil(const SceneLoadOperation& op, float progress) {
        // After 500 passes, about one second of sleeping, the loop gives up, so a load that stalls
        // fails in the caller's expectation instead of hanging the run. The sleep gives the
        // background read real time to finish.
        for (int i = 0; i < 500 && op.progress < progress; ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

using Lines = std::vector<std::string>;

TEST_F(SceneLoadTest, ReloadDestroysSceneObjectsAndKeepsPersistentOnesAndPrefs) {
    Load("Boot");
    EXPECT_EQ(world().activeScene().buildIndex(), 0);
    GameObject* keeper = world().Find("Keeper");
    world().DontDestroyOnLoad(keeper);
    // Held weakly because the switch destroys Manager; a plain pointer would dangle by the time it
    // is checked.
    Weak<GameObject> manager = world().Find("Manager");
    prefs_.SetInt("Coins", 12);

    ASSERT_TRUE(world().scenes().LoadScene("Game"));
    EXPECT_EQ(world().activeScene().name(), "Boot") << "the switch waits for the end of the frame";
    Frames(1);
    EXPECT_EQ(world().activeScene().name(), "Game");
    EXPECT_EQ(world().activeScene().buildIndex(), 1);
    // Manager's line comes first: the old scene is torn down before the new one wakes. Keeper and
    // Part add no line, so they were neither destroyed nor woken a second time.
    EXPECT_EQ(Journal(), (Lines{"Manager:OnDestroy", "Road:Awake"}));
    EXPECT_FALSE(manager) << "a weak reference to a destroyed object reads null";
    EXPECT_EQ(world().Find("Keeper"), keeper);
    EXPECT_EQ(keeper->scene(), &world().persistentScene());
    // Part was not marked itself; it stays because its parent was.
    EXPECT_NE(world().Find("Keeper/Part"), nullptr);
    EXPECT_EQ(prefs_.GetInt("Coins", 0), 12);

    // Reloading by index, the same scene again: a fresh copy of its objects.
    GameObject* road = world().Find("Road");
    // Marks this copy. If the reload reused the old object, the title would still read "changed"
    // below.
    road->GetComponent<Holder>()->title = "changed";
    ASSERT_TRUE(world().scenes().LoadScene(1));
    Frames(1);
    // Road is looked up again because the earlier pointer belongs to the copy that the reload
    // destroyed.
    EXPECT_EQ(world().Find("Road")->GetComponent<Holder>()->title, "game");
    EXPECT_EQ(world().Find("Keeper"), keeper);
}

TEST_F(SceneLoadTest, AsyncLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
    Load("Boot");
    auto op = world().scenes().LoadSceneAsync("Game");
    ASSERT_FALSE(op->failed);
    // Has to be switched off before any frame runs, or the load could activate as soon as its read
    // is done.
    op->allowSceneActivation = false;
    FramesUntil(*op, 0.9f);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    // Further frames must neither push the progress past 0.9 nor let the switch through.
    Frames(5);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(world().activeScene().name(), "Boot");
    EXPECT_NE(world().Find("Manager"), nullptr);

    op->allowSceneActivation = true;
    // One frame is enough: the read is already done and just the activation was waiting.
    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(world().activeScene().name(), "Game");
    EXPECT_EQ(world().Find("Manager"), nullptr);
}

TEST_F(SceneLoadTest, UnknownScenesAreLoggedAndTheRunningSceneKept) {
    Load("Boot");
    // With two scenes the valid indices are 0 and 1, so 7 and -1 miss on either side.
    EXPECT_FALSE(world().scenes().LoadScene(7));
    EXPECT_FALSE(world().scenes().LoadScene(-1));
    EXPECT_FALSE(world().scenes().LoadScene("Nowhere"));
    // The asynchronous form still hands back an operation, already failed and done, so a caller
    // polling isDone does not wait forever.
    auto op = world().scenes().LoadSceneAsync("Nowhere");
    EXPECT_TRUE(op->failed);
    EXPECT_TRUE(op->isDone);
    // Gives a switch that was wrongly queued the chance to happen before the running scene is
    // checked.
    Frames(2);
    EXPECT_EQ(world().activeScene().name(), "Boot");
    EXPECT_NE(world().Find("Manager"), nullptr);
    EXPECT_TRUE(Logged({"no scene with build index 7"}));
    EXPECT_TRUE(Logged({"no scene with build index -1"}));
    EXPECT_TRUE(Logged({"no scene named \"Nowhere\" in the build order"}));
    EXPECT_EQ(world().scenes().IndexOf("Game"), 1);
    // The result for an unknown name is -1, which LoadScene refuses as well.
    EXPECT_EQ(world().scenes().IndexOf("Nowhere"), -1);
    EXPECT_EQ(world().scenes().sceneCount(), 2);
}

TEST_F(SceneLoadTest, SceneInTheBuildOrderWithoutAFileKeepsTheRunningScene) {
    Write("scenes/build.json", R"({"scenes": ["Boot", "Game", "Lost"]})");
    MakeWorld();
    Load("Boot");
    EXPECT_TRUE(world().scenes().LoadScene("Lost"));  // known by name; the file is read now
    Frames(1);
    // The true above promised no more than a known name; the failed read shows up here as an
    // unchanged scene and a log line.
    EXPECT_EQ(world().activeScene().name(), "Boot");
    EXPECT_NE(world().Find("Manager"), nullptr);
    EXPECT_TRUE(Logged({"Lost"}));
}

// A build list is refused whole, with its reason: a scene name that leaves the content folder, an
// empty list, a list that is not one.
TEST_F(SceneLoadTest, ABadBuildListIsRefusedWithItsReason) {
    // The file really exists, so "../outside" is refused for its path and not because nothing is
    // there.
    Write("outside.json", R"({"objects": [{"name": "Intruder"}]})");  // scenes/../outside.json
    const struct {
        const char* list;
        // A fragment that the build error has to contain.
        const char* why;
    } cases[] = {
        {R"({"scenes": ["../outside", "Boot"]})", "../outside"},
        {R"({"scenes": ["Boot", "/etc/passwd"]})", "/etc/passwd"},
        {R"({"scenes": []})", "empty"},
        {R"({"scenes": "Boot"})", "array"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        Write("scenes/build.json", c.list);
        MakeWorld();
        EXPECT_EQ(world().scenes().sceneCount(), 0);
        EXPECT_NE(world().scenes().buildError().find(c.why), std::string::npos) << world().scenes().buildError();
        // Index 0 would load Boot if the good names of a partly bad list were kept.
        EXPECT_FALSE(world().scenes().LoadScene(0));
    }
}

}  // namespace
}  // namespace eng::test

namespace eng::test {
namespace {

// Looks, while waking, at an object of a later root, and may remove itself like a second
// singleton does.
class WakeProbe : public Component {
public:
    GameObject* target = nullptr;
    bool removeSelf = false;
    bool removeComponent = false;
    static void Describe(TypeBuilder<WakeProbe>& t) {
        t.Field("target", &WakeProbe::target)
            .Field("removeSelf", &WakeProbe::removeSelf)
            .Field("removeComponent", &WakeProbe::removeComponent);
    }
    // The two removals return at once, so nothing touches the component or its object after it was
    // given up. The note about self-removal comes before the destruction because it needs the
    // object's name.
    void Awake() override {
        if (removeComponent) {
            world().DestroyImmediate(this);
            return;
        }
        if (removeSelf) {
            Note(gameObject().name() + ":removes itself");
            world().DestroyImmediate(&gameObject());
            return;
        }
        if (target)
            Note(std::string("sees ") + target->name() + (target->activeInHierarchy() ? " active" : " inactive"));
    }
};

class SceneWakeTest : public CoreFixture {};

TEST_F(SceneWakeTest, EveryRootIsActiveBeforeTheFirstAwakeAndSelfRemovalSkipsNoNeighbour) {
    RegisterTestTypesOnce();
    // RegisterTestTypesOnce covers Holder and Needy but not WakeProbe, which must be known before
    // the scene file naming it is loaded.
    ComponentRegistry::Instance().Register<WakeProbe>("WakeProbe");
    Write("scenes/build.json", R"({"scenes": ["S"]})");
    Write("scenes/S.json", R"({"objects": [
        {"name": "Early", "components": [{"type": "WakeProbe", "target": "Late/Child"}]},
        {"name": "Twin", "components": [{"type": "WakeProbe", "removeSelf": true}]},
        {"name": "Solo", "components": [{"type": "WakeProbe", "removeComponent": true}, {"type": "Holder"}]},
        {"name": "Late", "children": [{"name": "Child", "components": [{"type": "Holder"}]}]}]})");
    MakeWorld();
    ASSERT_TRUE(world().scenes().LoadScene("S"));
    Frames(1);
    // Early sees Child active although Late is the last root and Child has not woken yet. Twin's
    // removal must not make the walk skip Solo, and Solo's Holder still wakes after the component
    // before it removed itself.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"sees Child active", "Twin:removes itself", "Solo:Awake", "Child:Awake"}));
    EXPECT_EQ(world().Find("Twin"), nullptr);
    Frames(1);
    EXPECT_EQ(world().Find("Solo")->GetComponent<WakeProbe>(), nullptr) << "freed at the end of the frame";
}

}  // namespace
}  // namespace eng::test
