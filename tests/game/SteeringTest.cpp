// The runner's steering law, the per-frame lateral clamp and the ramp-width triggers.
#include "engine/core/animation/Animator.h"
#include "engine/core/physics/Collider.h"
#include "engine/core/physics/Rigidbody.h"
#include "engine/core/ui/Input.h"
#include "game/runner/ChangeRampWidth.h"
#include "game/runner/PlayerMovement.h"
#include "game/runner/TouchField.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

// Checks how drag, confidence and game state turn into the runner's heading, speed and allowed
// sideways range. The steering table calls Movemnt directly on a bare runner built by Runner, with
// this constant as the time step, while the tests that depend on game state load a gameplay scene
// and use its player. The key, range and physics tests let whole frames run instead, so input,
// clamping and stepping happen in the engine's own order. Lane triggers and the path length helper
// are called by hand.
constexpr float kDt = 0.02f;

class SteeringTest : public GameFixture {
protected:
    // Each call adds a new runner to the world, and body_ and anim_ then point at the parts of the
    // latest one. Use them only with the runner returned last.
    PlayerMovement& Runner(float x = 0.0f) {
        eng::GameObject* o = world().CreateObject("Runner");
        o->SetTag("Player");
        o->AddComponent<eng::CapsuleCollider>();
        body_ = o->AddComponent<eng::Rigidbody>();
        body_->useGravity = false;
        anim_ = o->AddComponent<eng::Animator>();
        PlayerMovement* p = o->AddComponent<PlayerMovement>();
        p->rigidbody = body_;
        p->anim = anim_;
        // The linear curve returns its input unchanged, so expected speeds can be worked out by
        // hand.
        p->MoveBehavior = eng::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        p->ForwordSpeed = 4.0f;
        o->transform().SetPosition(glm::vec3(x, 0.0f, 0.0f));
        return *p;
    }
    eng::Rigidbody* body_ = nullptr;
    eng::Animator* anim_ = nullptr;
};

TEST_F(SteeringTest, HeadingAndSideSpeedFollowTheDrag) {
    // TurnSpeed 50, TurnAngle 30, half width 1.5: at the centre line 2/3 of the angle (20 deg) is allowed.
    struct Row {
        const char* what;
        float x, startHeading, drag;
        bool pressed;
        float heading, sideSpeed;
    };
    // Side speed is drag times 50 and is not limited by the heading clamp: a drag of 1 gives 50
    // while the heading stops at 20. The heading gains the same amount, is clamped, and then
    // shrinks by 4 x 0.02, to 92 percent, unless a pressed drag exceeds a tenth. In the second row
    // 10 + 10 = 20 relaxes to 18.4.
    const Row rows[] = {
        {"no finger: relaxes by dt x 4, no side speed", 0.0f, 20.0f, 0.0f, false, 20.0f * (1.0f - 4.0f * kDt), 0.0f},
        {"drag without a press still relaxes", 0.0f, 10.0f, 0.2f, false, 20.0f * (1.0f - 4.0f * kDt), 10.0f},
        {"slow drag: added, then relaxed", 0.0f, 0.0f, 0.05f, true, 2.5f * (1.0f - 4.0f * kDt), 2.5f},
        {"exactly a tenth still relaxes", 0.0f, 0.0f, 0.1f, true, 5.0f * (1.0f - 4.0f * kDt), 5.0f},
        {"fast drag holds the heading", 0.0f, 0.0f, 0.2f, true, 10.0f, 10.0f},
        {"fast drag is clamped at 2/3 of the angle", 0.0f, 0.0f, 1.0f, true, 20.0f, 50.0f},
        {"left edge: no left heading", -1.5f, 0.0f, -0.5f, true, 0.0f, -25.0f},
        {"left edge: full right heading", -1.5f, 0.0f, 0.8f, true, 30.0f, 40.0f},
        {"right edge: no right heading", 1.5f, 0.0f, 0.5f, true, 0.0f, 25.0f},
    };
    for (const Row& r : rows) {
        // A fresh runner for each row keeps heading and velocity from carrying over.
        PlayerMovement& p = Runner(r.x);
        p.DesireAngle.y = r.startHeading;
        p.Movemnt(kDt, r.drag, r.pressed);
        EXPECT_NEAR(p.DesireAngle.y, r.heading, 1e-4f) << r.what;
        EXPECT_NEAR(body_->velocity.x, r.sideSpeed, 1e-4f) << r.what;
        EXPECT_EQ(body_->velocity.y, 0.0f) << r.what;
    }
}

TEST_F(SteeringTest, ForwardSpeedFollowsConfidenceExceptOnFatLevels) {
    LoadGamePlay(GamePlayScene(1));
    GameManager& gm = Manager();
    PlayerMovement& p = *gm.Player;
    eng::Rigidbody& body = *p.gameObject().GetComponent<eng::Rigidbody>();
    eng::Animator& anim = *p.gameObject().GetComponent<eng::Animator>();
    p.ForwordSpeed = 4.0f;
    p.MoveBehavior = eng::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    struct Row {
        LevelProperties::EndingBasedOn type;
        float speed, animConfidence;
    };
    // On a confidence level 0.25 goes through the linear curve and scales the speed of 4 down to
    // 1. On a fat level the same confidence is ignored: she runs at the full 4 and the animator is
    // given 1.
    const Row rows[] = {{LevelProperties::EndingBasedOn::Confidance, 1.0f, 0.25f},
                        {LevelProperties::EndingBasedOn::Fat, 4.0f, 1.0f}};
    for (const Row& r : rows) {
        gm.LevelType = r.type;
        p.Confidence = 0.25f;
        p.Movemnt(kDt, 0.0f, false);
        EXPECT_FLOAT_EQ(body.velocity.z, r.speed);
        EXPECT_FLOAT_EQ(anim.GetFloat("Confidence"), r.animConfidence);
    }
}

TEST_F(SteeringTest, PhysicsStepsSteerHerOnlyWhileTheRunIsOnAndSheIsNotFalling) {
    LoadGamePlay(GamePlayScene(1));
    GameManager& gm = Manager();
    PlayerMovement& p = *gm.Player;
    eng::Rigidbody& body = *p.gameObject().GetComponent<eng::Rigidbody>();
    struct Row {
        const char* what;
        bool canMove, falling, steered;
    };
    const Row rows[] = {{"before the run starts", false, false, false},
                        {"running", true, false, true},
                        {"falling while running", true, true, false},
                        {"stopped again", false, false, false}};
    for (const Row& r : rows) {
        gm.CanMove = r.canMove;
        p.isFalling = r.falling;
        // Velocity is zeroed for each row; otherwise the speed left from the running row would
        // make the falling row look steered.
        body.velocity = glm::vec3(0.0f);
        Frames(3);  // three frames hold at least one physics step
        EXPECT_EQ(body.velocity.z > 0.0f, r.steered) << r.what;
    }
}

TEST_F(SteeringTest, HeldKeysSteerLikeADragAndHideTheHint) {
    world().input().SetScreenSize(500, 1000);
    eng::GameObject* hint = world().CreateObject("Hand");
    TouchField* field = world().CreateObject("TouchFeild")->AddComponent<TouchField>();
    field->hint = hint;
    // A key drags 0.6 screen widths per second, so one frame at 60 per second gives 0.6 / 60 =
    // 0.01, with the sign taken from the key.
    field->keyDragSpeed = 0.6f;
    Frames(1);
    ASSERT_TRUE(hint->activeSelf());
    struct Row {
        eng::Key key;
        float drag;  // screen widths this frame
    };
    for (const Row r : {Row{eng::Key::Left, -0.01f}, Row{eng::Key::D, 0.01f}}) {
        world().input().SetKey(r.key, true);
        Frames(1);
        EXPECT_TRUE(TouchField::Pressed());
        EXPECT_NEAR(TouchField::NormalizedDrag().x, r.drag, 1e-5f);
        EXPECT_FALSE(hint->activeSelf()) << "a held key stands in for the finger";
        // The frame after the release checks that press, drag and hint all return to rest, which
        // also gives the next key a clean start.
        world().input().SetKey(r.key, false);
        Frames(1);
        EXPECT_FALSE(TouchField::Pressed());
        EXPECT_EQ(TouchField::NormalizedDrag().x, 0.0f);
        EXPECT_TRUE(hint->activeSelf());
    }
}

TEST_F(SteeringTest, TheLateralRangeIsEnforcedEveryFrame) {
    PlayerMovement& p = Runner(-1.0f);
    p.StartRoutine(p.ChangePathArea(false, 0.5f, 1.8f));
    // No frame has passed yet, so the routine has to set the new limits as soon as it is started.
    // The next frame then pulls her from -1.0 to the nearer limit, 0.5.
    EXPECT_FLOAT_EQ(p.minWidth, 0.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(p.transform().localPosition().x, 0.5f);
    // With true the two widths passed in are ignored and the range returns to 1.5 on either side,
    // not to zero.
    p.StartRoutine(p.ChangePathArea(true, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(p.minWidth, -1.5f);
    EXPECT_FLOAT_EQ(p.maxWidth, 1.5f);
    // Switching this flag off suspends the clamp, so she may stay at 3.0 although the limit is
    // still 1.5.
    p.FOllowOutBounds = false;
    p.transform().SetLocalPosition(glm::vec3(3.0f, 0.0f, 0.0f));
    Frames(1);
    EXPECT_FLOAT_EQ(p.transform().localPosition().x, 3.0f);
}

TEST_F(SteeringTest, RampWidthTriggerChoosesTheLaneSheEntersOn) {
    using Side = ChangeRampWidth::PathSide_Enum;
    struct Row {
        Side before;
        float x;
        Side side;
        float min, max;
    };
    // Her x decides the lane when she enters: 0.3 picks the right one and -0.3 the left. At
    // exactly 0 the lane keeps the side it had, but a side set earlier is not final, as Left turns
    // to Right at x = 0.2.
    const Row rows[] = {{Side::Mid, 0.0f, Side::Mid, -1.8f, 1.8f},    {Side::Mid, 0.3f, Side::Right, 0.5f, 1.8f},
                        {Side::Mid, -0.3f, Side::Left, -1.8f, -0.5f}, {Side::Right, 0.0f, Side::Right, 0.5f, 1.8f},
                        {Side::Left, 0.0f, Side::Left, -1.8f, -0.5f}, {Side::Left, 0.2f, Side::Right, 0.5f, 1.8f}};
    for (const Row& r : rows) {
        PlayerMovement& p = Runner(r.x);
        ChangeRampWidth* lane = world().CreateObject("Lane")->AddComponent<ChangeRampWidth>();
        lane->RampSide = r.before;
        eng::Collider& her = *p.gameObject().GetComponent<eng::Collider>();
        lane->OnTriggerEnter(her);
        EXPECT_EQ(lane->RampSide, r.side) << r.x;
        EXPECT_FLOAT_EQ(p.minWidth, r.min) << r.x;
        EXPECT_FLOAT_EQ(p.maxWidth, r.max) << r.x;
        // Leaving must restore the full width whichever lane was chosen; otherwise she would stay
        // confined to half the path.
        lane->OnTriggerExit(her);
        EXPECT_FLOAT_EQ(p.minWidth, -p.RampWidth);
        EXPECT_FLOAT_EQ(p.maxWidth, p.RampWidth);
    }
}

TEST_F(SteeringTest, FinaleDistanceSumsTheLegsBetweenTwoIndices) {
    std::vector<eng::Transform*> points;
    for (float z : {0.0f, 3.0f, 7.0f, 8.0f}) {
        eng::GameObject* o = world().CreateObject("P");
        o->transform().SetPosition(glm::vec3(0.0f, 0.0f, z));
        points.push_back(&o->transform());
    }
    // The legs are 3, 4 and 1 long. From 0 to 3 they add up to 8, from 1 to 2 only the middle leg
    // counts, and equal indices cover no leg at all.
    EXPECT_FLOAT_EQ(PlayerMovement::findDistance(points, 0, 3), 8.0f);
    EXPECT_FLOAT_EQ(PlayerMovement::findDistance(points, 1, 2), 4.0f);
    EXPECT_FLOAT_EQ(PlayerMovement::findDistance(points, 2, 2), 0.0f);
    EXPECT_FLOAT_EQ(PlayerMovement::findDistance(points, 0, 9), 8.0f) << "indices past the end are ignored";
}

}  // namespace
}  // namespace game::test
