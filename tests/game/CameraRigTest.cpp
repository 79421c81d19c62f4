// The camera helpers: the run camera's screen-shape offset and step-back, the far-view opener,
// the trailing follower, the spinner, and the staged monster loop.
#include "engine/core/animation/Animator.h"
#include "engine/core/render/VirtualCamera.h"
#include "engine/core/ui/Input.h"
#include "game/finale/AdjustCamView.h"
#include "game/finale/AutoRotate.h"
#include "game/finale/CamBreakAnim.h"
#include "game/finale/CamMonsterAnim.h"
#include "game/finale/CamStepBack.h"
#include "game/finale/GoingCamFarView.h"
#include "game/finale/SmoothPos.h"
#include "game/flow/GameManager.h"
#include "game/level/BreakableGlass_Anim.h"
#include "tests/game/GameFixture.h"
#include "tests/support/LevelFinder.h"

namespace game::test {
namespace {

// The cases load a small scene written as JSON, set the screen size or the clock where it matters,
// step frames and read the helpers' fields or the transforms they moved; the last case boots
// shipped levels instead. Sixty frames stand for about one second, so the expected values come
// from rates per second multiplied by frames over 60.
class CameraRigTest : public GameFixture {
protected:
    // A scene of loose objects (no level controller).
    void Load(const json& objects) { LoadGamePlay({{"objects", objects}}); }
    // The path must name an object of the loaded scene that carries a T, since the result is
    // dereferenced directly; the reference is good for as long as that world is.
    template <class T>
    T& Comp(const std::string& path) {
        return *Obj(path)->GetComponent<T>();
    }
};

// The rows fit z = (width / height - 0.75) / 0.15, kept between -3 and 0. 1080x1920 is 0.5625, so
// -0.1875 / 0.15 = -1.25. 1536x2048 is exactly 0.75 and gives 0, and the square screen is held
// there. 300x1000 reaches -3 exactly, while 200x1000 would give -3.67 and is held at -3.
TEST_F(CameraRigTest, BaseOffsetFollowsTheScreenShape) {
    struct Row {
        int w, h;
        float z;
    };
    Load(json::array(
        {{{"name", "Cam"}, {"components", json::array({{{"type", "VirtualCamera"}}, {{"type", "CamStepBack"}}})}}}));
    CamStepBack& cam = Comp<CamStepBack>("Cam");
    for (const Row r : {Row{1080, 1920, -1.25f}, Row{1080, 2340, -1.9230769f}, Row{1536, 2048, 0.0f},
                        Row{1200, 1200, 0.0f}, Row{300, 1000, -3.0f}, Row{200, 1000, -3.0f}}) {
        // The size goes in before adjustHeight, which works out the offset from the screen as it
        // is at the call; one camera serves all rows, so a value left over from the previous row
        // would show up as a mismatch.
        world().input().SetScreenSize(r.w, r.h);
        cam.adjustHeight();
        EXPECT_NEAR(cam.Offset.z, r.z, 1e-5f) << r.w << "x" << r.h;
        EXPECT_EQ(cam.Offset.x, 0.0f);
    }
}

// The step back is five units times the curve's value: 0.2 at the start gives -1, and 1 at the end
// gives -5. SetpBack sets the goal, DesirePos, at once; the camera's extensionOffset then
// approaches it frame by frame.
TEST_F(CameraRigTest, StepBackFollowsTheCurveAndTheCameraDriftsThere) {
    Load(json::array(
        {{{"name", "Cam"},
          {"rotation", {0, 0, 0}},
          {"components",
           json::array({{{"type", "VirtualCamera"}},
                        {{"type", "CamStepBack"},
                         {"PosBehavior", json::array({{{"t", 0}, {"v", 0.2}}, {{"t", 1}, {"v", 1}}})}}})}}}));
    // A square screen keeps the shape offset at 0, so DesirePos.z holds the step back alone. It is
    // set before the first frame so that the component starts with it.
    world().input().SetScreenSize(1200, 1200);  // base offset 0
    Frames(1);
    CamStepBack& cam = Comp<CamStepBack>("Cam");
    cam.SetpBack(0.0f);
    EXPECT_NEAR(cam.DesirePos.z, -1.0f, 1e-4f) << "score 0 reads the curve at 0";
    cam.SetpBack(7.0f);  // clamped to 5: the curve's end
    EXPECT_NEAR(cam.DesirePos.z, -5.0f, 1e-4f);
    Frames(60);
    const float z = Comp<eng::VirtualCamera>("Cam").extensionOffset.z;
    // The bounds are -4 and -5: a camera that jumped straight to the goal would fail the second,
    // as the drift must still be short of it after 60 frames.
    EXPECT_LT(z, -5.0f * 0.8f) << "most of the way after a second";
    EXPECT_GT(z, -5.0f);
    // Pitched down, the step back also rises, by a third of its height.
    Obj("Cam")->transform().SetEulerAngles(glm::vec3(30, 0, 0));
    // SetpBack is called again because the goal is worked out from the pitch at the call. With 30
    // degrees, sin is 0.5, so the rise is 5 * 0.5 / 3 = 0.833.
    cam.SetpBack(5.0f);
    EXPECT_NEAR(cam.DesirePos.y, 5.0f * 0.5f / 3.0f, 1e-4f);
}

TEST_F(CameraRigTest, AdjustCamViewWritesTheOffsetUntilTheStepBackCameraReplacesIt) {
    Load(json::array(
        {{{"name", "Run"}, {"position", {0, 4, -6}}, {"components", json::array({{{"type", "CamStepBack"}}})}},
         {{"name", "Adjust"},
          {"position", {0.5, 1, 0}},
          {"components", json::array({{{"type", "AdjustCamView"}, {"script", "Run"}}})}}}));
    CamStepBack& cam = Comp<CamStepBack>("Run");
    world().input().SetScreenSize(1080, 1920);
    // The offset is the wanted place less the Run object's own position. x is 0.5 - 0 and y is 1 -
    // 4 = -3. The wanted z comes from the aspect, 0.5625 * 5.696582 - 4.198381 = -0.994, and
    // taking away Run's -6 leaves 5.006.
    Comp<AdjustCamView>("Adjust").adjustHeight();
    EXPECT_NEAR(cam.Offset.x, 0.5f, 1e-5f);
    EXPECT_NEAR(cam.Offset.y, 1.0f - 4.0f, 1e-5f);
    EXPECT_NEAR(cam.Offset.z, 0.5625f * 5.696582f - 4.198381f + 6.0f, 1e-4f);
}

TEST_F(CameraRigTest, FarViewOpensInRealTimeEvenWhileTheGameIsPaused) {
    Load(json::array(
        {{{"name", "Cam"},
          {"components", json::array({{{"type", "VirtualCamera"}, {"farClipPlane", 10.0}},
                                      {{"type", "GoingCamFarView"}, {"Duration", 2.0}, {"TargetFar", 50.0}}})}}}));
    // With the scale at 0 scaled time stands still, so the far plane can move only if the opener
    // counts unscaled time.
    world().time().SetTimeScale(0.0f);
    Frames(61);
    const float half = Comp<eng::VirtualCamera>("Cam").farClipPlane;
    // Halfway through the two seconds the plane is midway from 10 to 50, at 30; the tolerance of 1
    // takes up a frame or so of start-up.
    EXPECT_NEAR(half, 30.0f, 1.0f);
    Frames(61);
    // The end value is compared as a float equality, so the opener must land on TargetFar itself
    // rather than near it, and its routine must be finished.
    EXPECT_FLOAT_EQ(Comp<eng::VirtualCamera>("Cam").farClipPlane, 50.0f);
    EXPECT_EQ(Comp<GoingCamFarView>("Cam").liveRoutines(), 0);
}

TEST_F(CameraRigTest, SmoothPosTrailsItsTarget) {
    Load(json::array(
        {{{"name", "Target"}, {"position", {0, 0, 10}}},
         {{"name", "Follower"}, {"components", json::array({{{"type", "SmoothPos"}, {"Target", "Target"}}})}}}));
    Frames(1);
    const float first = Obj("Follower")->transform().position().z;
    // One step covers 5 * dt of the gap: 10 * 5 / 60 = 0.833. The gap shrinks by a twelfth a
    // frame, so after 120 more frames less than a thousandth of a unit is left.
    EXPECT_NEAR(first, 10.0f * 5.0f / 60.0f, 1e-3f);
    Frames(120);
    EXPECT_NEAR(Obj("Follower")->transform().position().z, 10.0f, 1e-2f);
}

TEST_F(CameraRigTest, AutoRotateSpinsAndBobsFromWhereItStarted) {
    Load(json::array(
        {{{"name", "Gem"},
          {"position", {1, 2, 3}},
          {"components", json::array({{{"type", "AutoRotate"},
                                       {"Axis", {0, 90, 0}},
                                       {"UpDown", true},
                                       {"behavior", json::array({{{"t", 0}, {"v", 0}, {"in", 3}, {"out", 3}},
                                                                 {{"t", 1}, {"v", 3}, {"in", 3}, {"out", 3}}})}}})}}}));
    Frames(60);
    const eng::Transform& t = Obj("Gem")->transform();
    EXPECT_NEAR(t.eulerAngles().y, 90.0f, 2.0f);
    const float clock = static_cast<float>(world().time().time());
    // The curve is a straight line from 0 to 3, read at clock / 5, and a third of its value is
    // added to the starting height: at one second 2 + 0.2 * 3 / 3 = 2.2. The expected value uses
    // the world's clock, not the frame count, and holds for the first five seconds.
    EXPECT_NEAR(t.position().y, 2.0f + (clock / 5.0f) * 3.0f / 3.0f, 0.02f);
    EXPECT_FLOAT_EQ(t.position().x, 1.0f);
}

TEST_F(CameraRigTest, StagedMonsterFightLoopsWhileActive) {
    Load(json::array(
        {{{"name", "Stage"},
          {"components", json::array({{{"type", "CamMonsterAnim"}, {"Monster", "Monster"}, {"Bride", "Bride"}}})}},
         {{"name", "Monster"}, {"components", json::array({{{"type", "Animator"}}})}},
         {{"name", "Bride"}, {"components", json::array({{{"type", "Animator"}}})}}}));
    eng::Animator& monster = Comp<eng::Animator>("Monster");
    eng::Animator& bride = Comp<eng::Animator>("Bride");
    Frames(2);
    EXPECT_TRUE(monster.GetBool("Fight2"));
    EXPECT_FALSE(monster.GetBool("Die2"));
    Frames(60 * 3);
    EXPECT_TRUE(monster.GetBool("Die2"));
    Frames(60 * 3);
    EXPECT_FALSE(monster.GetBool("Die2")) << "the loop starts again from the reset";
    // Two triggers in about six seconds: one for the opening round and one for the round after the
    // reset.
    EXPECT_EQ(std::count(bride.triggerLog().begin(), bride.triggerLog().end(), "Fight"), 2);
    Obj("Stage")->SetActive(false);
    // Deactivating the object must end the coroutine, or the loop would go on behind the run.
    EXPECT_EQ(Comp<CamMonsterAnim>("Stage").liveRoutines(), 0);
}

// The staged scenes beside the ramp of the shipped levels play their loops while the menu is up
// (the pane is broken on its clock's cue and made whole again; the monster falls) and end where
// they are once the run starts.
TEST_F(CameraRigTest, ShippedStagedScenesPlayWithTheMenuAndStopWithTheRun) {
    // Builds a level predicate that searches the object tree at any depth for a name starting with
    // "Staged" and ending in "_" plus the scene. The inner function is a std::function because it
    // calls itself.
    const auto staged = [](const std::string& scene) {
        return [scene](const eng::test::LevelInfo& l) {
            std::function<bool(const json&)> has = [&](const json& o) {
                const std::string name = o.value("name", "");
                if (name.rfind("Staged", 0) == 0 && name.size() > scene.size() && name.ends_with("_" + scene))
                    return true;
                for (const auto& c : o.value("children", json::array()))
                    if (has(c)) return true;
                return false;
            };
            return has(l.root);
        };
    };
    BootShippedGame(eng::test::FirstLevelWith(staged("glass")) - 1);
    for (int i = 0; i < 30; ++i) FrameWithSound();  // the level comes up
    std::vector<BreakableGlass_Anim*> panes;
    world().FindObjectsOfType(panes);
    ASSERT_EQ(panes.size(), 1u);
    BreakableGlass_Anim& pane = *panes[0];
    // Counts changes across single frames: a break is side going from false to true, a fresh pane
    // is BrakeAbleParent pointing elsewhere. The old pointer is only compared, never followed, so
    // the old pieces may be gone by then.
    const auto play = [&](int frames) {
        int breaks = 0, fresh = 0;
        for (int i = 0; i < frames; ++i) {
            const bool side = pane.side;
            const eng::Transform* pieces = pane.BrakeAbleParent;
            FrameWithSound();
            breaks += !side && pane.side;
            fresh += pieces != pane.BrakeAbleParent;
        }
        return std::make_pair(breaks, fresh);
    };
    const auto [breaks, fresh] = play(60 * 8);
    EXPECT_GE(breaks, 2) << "the pane breaks once a loop";
    EXPECT_GE(fresh, 2) << "and is whole again as the next begins";
    Manager().StartGame();
    FrameWithSound();
    // One frame after StartGame the driver on the pane's parent is already disabled; the eight
    // seconds that follow must then show neither a break nor a new pane.
    EXPECT_FALSE(pane.gameObject().parent()->GetComponent<CamBreakAnim>()->enabled());
    EXPECT_EQ(play(60 * 8), std::make_pair(0, 0)) << "the loop ended with the menu";

    // The first world goes before the statics are reset and the next level boots. From here on
    // pane, panes and play refer to objects of the old world and must not be used.
    world_.reset();
    ResetGameStatics();
    BootShippedGame(eng::test::FirstLevelWith(staged("monster")) - 1);
    for (int i = 0; i < 30; ++i) FrameWithSound();
    std::vector<CamMonsterAnim*> fights;
    world().FindObjectsOfType(fights);
    ASSERT_EQ(fights.size(), 1u);
    bool fell = false;
    // The state is polled after each frame, for up to seven seconds, because the loop leaves "Die"
    // again when it restarts; a single look at the end could miss it.
    for (int i = 0; i < 60 * 7 && !fell; ++i) {
        FrameWithSound();
        fell = fights[0]->Monster && fights[0]->Monster->CurrentStateName() == "Die";
    }
    EXPECT_TRUE(fell) << "the staged monster is beaten within a loop";
}

}  // namespace
}  // namespace game::test
