/*
 * Plays the staircase ending: the runner climbs until the share climbed uses up her confidence,
 * and the confidence she arrived with picks the groom. StairsMove starts the MoveOnStairs routine,
 * which hands over to Verdict. Verdict then starts a groom's leaving routine, opens the choice
 * panel or schedules a failure. EndingByChoice handles the pick from that panel. Start has to run
 * first, because it puts the live models into the groom slots that all of these use.
 */
#include "game/finale/Ending2Ref.h"

#include <cstdio>
#include "engine/core/content/TypeBuilder.h"

#include "engine/core/animation/Animator.h"
#include "engine/core/diag/Trace.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/object/World.h"
#include "engine/core/physics/Rigidbody.h"
#include "engine/core/render/VirtualCamera.h"
#include "game/SceneRefs.h"
#include "game/finale/AutoRotate.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/level/Stairs.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/SoundManager.h"
#include "game/runner/BarOnHead.h"
#include "game/runner/ExtraPath.h"
#include "game/runner/PlayerMovement.h"

namespace {
// Null when there is no GameManager, so callers check the result before using it.
PlayerMovement* Runner() {
    const GameManager* gm = GameManager::Get();
    return gm ? gm->Player : nullptr;
}
void Trigger(eng::Animator* a, const char* name) {
    if (a) a->SetTrigger(name);
}
// Progress per frame along a move of `distance` at `speed`; a zero distance arrives at once.
float StepOf(float dt, float distance, float speed) { return distance > 1e-6f ? dt / distance * speed : 1.0f; }
}  // namespace

// Obj begins as the marker that gives place, rotation and parent, and ends as the spawned groom,
// so later code moves the model and not the marker. A second call would therefore spawn another
// groom under the first. Without a prefab, Obj stays as authored.
void Ending2Ref::objects::spawn(eng::World& world) {
    if (!Prefeb || !Obj) return;
    eng::GameObject* groom = world.Instantiate(*Prefeb, Obj->position(), Obj->rotation(), Obj);
    groom->SetActive(true);
    Obj = &groom->transform();
}

void Ending2Ref::objects::Describe(eng::TypeBuilder<objects>& t) {
    t.Field("Prefeb", &objects::Prefeb)
        .Field("Obj", &objects::Obj)
        .Field("House", &objects::House)
        .Field("status", &objects::status);
}

void Ending2Ref::Describe(eng::TypeBuilder<Ending2Ref>& t) {
    t.Field("G1", &Ending2Ref::G1)
        .Field("G2", &Ending2Ref::G2)
        .Field("G3", &Ending2Ref::G3)
        .Field("G4", &Ending2Ref::G4)
        .Field("_stairs", &Ending2Ref::_stairs)
        .Field("Up_Floor", &Ending2Ref::Up_Floor)
        .Field("House", &Ending2Ref::House)
        .Field("Ending2ChoicePanel", &Ending2Ref::Ending2ChoicePanel)
        .Field("conffitiParticles", &Ending2Ref::conffitiParticles)
        .Method("Reset", &Ending2Ref::Reset)
        .Method("StairsMove", &Ending2Ref::StairsMove)
        .Method("EndingByChoice", &Ending2Ref::EndingByChoice);
}

void Ending2Ref::Reset() {
    // The GameManager's panel replaces the authored one before the hide below, so the panel hidden
    // is the one Verdict will show.
    if (const GameManager* gm = GameManager::Get()) Ending2ChoicePanel = gm->_Endings;
    Show(Ending2ChoicePanel, false);
    Show(conffitiParticles, false);
}

void Ending2Ref::Start() {
    // G4 is not spawned here: its model is the groom the GameManager already holds.
    if (const GameManager* gm = GameManager::Get()) G4.Obj = gm->Groom;
    G1.spawn(world());
    G2.spawn(world());
    G3.spawn(world());
}

void Ending2Ref::StairsMove() {
    PlayerMovement* runner = Runner();
    if (!runner) return;
    if (runner->rigidbody) runner->rigidbody->velocity = glm::vec3(0.0f);
    if (runner->anim) runner->anim->SetFloat("Confidence", 1.25f);
    // The finish confetti bursts where she stands, at the foot of the staircase, in the camera's view.
    ParticleManager::Spawn(ParticleType::FinishConfiti, runner->transform().position(), glm::vec3(0.0f), nullptr);
    std::vector<eng::Transform*> points;
    if (_stairs && _stairs->StairsPath) points = _stairs->StairsPath->points;
    // Confidence is passed by value because the climb overwrites runner->Confidence, while the
    // verdict needs the value she arrived with.
    StartRoutine(MoveOnStairs(std::move(points), runner->Confidence));
}

// The result is a groom number, with 0 for none. Exactly 0.95 still gives 3, exactly 0.65 gives 3
// and exactly 0.35 gives 2. Below 0.35, groom 1 exists only in scenario 1, so 0.2 gives 1 there
// and 0 elsewhere. A negative value gives 0 in either case.
int Ending2Ref::GroomFor(float percent, bool scenario1) {
    if (percent > 0.95f) return 4;
    if (percent >= 0.65f) return 3;
    if (percent >= 0.35f) return 2;
    if (percent >= 0.0f && scenario1) return 1;
    return 0;
}

eng::Routine Ending2Ref::MoveOnStairs(std::vector<eng::Transform*> points, float percent) {
    PlayerMovement* runner = Runner();
    if (!runner) co_return;
    if (runner->rigidbody) {
        // From here her transform is written directly each frame, so forces and gravity must not
        // move the body as well.
        runner->rigidbody->isKinematic = true;
        runner->rigidbody->constraints = 0;
    }
    if (runner->anim) runner->anim->SetFloat("Confidence", 1.25f);
    const GameManager* gm = GameManager::Get();
    if (gm)
        if (BarOnHead* bar = gm->Bar->GetComponentInChildren<BarOnHead>(true))
            bar->SwitchBar(LevelProperties::EndingBasedOn::Confidance);
    // The over-head bar stays up on the steps, so the player sees her confidence drain as she
    // climbs; it goes on the top landing (below) and at the verdict.

    const int n = static_cast<int>(points.size());
    // Point 0 is the approach, points 1 to n - 2 are the steps and the last is the top landing,
    // hence three at least. The length check below also keeps the later division by total away
    // from zero.
    bool usable = n >= 3;
    for (const eng::Transform* p : points) usable = usable && p;
    if (usable && PlayerMovement::findDistance(points, 0, n - 2) <= 0.0f) usable = false;
    if (!usable) {
        // Content fault: nothing to climb. She stays where she is and the verdict follows, so
        // the level still ends as her confidence says.
        world().LogError("Ending2Ref: the staircase path needs at least three points with steps of some length (has " +
                         std::to_string(n) + "); no climb, the verdict follows");
        Verdict(percent, 0);
        co_return;
    }

    float total = 0.0f, done = 0.0f, climbed = 0.0f, ratio = 0.0f;
    int step = 0;
    // A negative percent skips the climb altogether, and the verdict comes at step 0.
    if (percent >= 0.0f) {
        for (int i = 0; i < n; ++i) {
            if (i == 1) {
                Trigger(runner->anim, "Stairs");
                total = PlayerMovement::findDistance(points, 0, n - 2);
                if (const BarOnHead* bar = gm ? gm->Bar->GetComponent<BarOnHead>() : nullptr; bar && bar->climbAnim)
                    bar->climbAnim->SetEnabled(true);
            }
            if (i == n - 1) Trigger(runner->anim, "Walking");
            // Each leg starts from where she actually is, so the first one joins her stopping
            // place to the path whatever the gap.
            const glm::vec3 start = runner->transform().position();
            const glm::vec3 to = points[static_cast<size_t>(i)]->position();
            // In units per second: the approach and the landing go at twice the pace of the steps.
            const float speed = (i == 0 || i == n - 1) ? 4.0f : 2.0f;
            bool stopped = false;
            for (float t = 0.0f; t < 1.0f;) {
                const float dt = world().time().deltaTime();
                const float L = glm::length(to - start);
                t += StepOf(dt, L, speed);
                runner->transform().SetPosition(eng::Mathf::Lerp(start, to, t));
                runner->transform().SetLocalRotation(eng::Mathf::Slerp(runner->transform().localRotation(),
                                                                       glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 5.0f * dt));
                if (i > 0 && i < n - 1) {
                    // With total 10, done 4 and a 2 unit leg half walked, climbed is 5 and ratio
                    // 0.5; a percent of 0.7 then leaves her Confidence at 0.2. The clamp keeps a
                    // last frame that overshoots the leg from counting as extra distance.
                    climbed = done + L * eng::Mathf::Clamp01(t);
                    ratio = climbed / total;
                    runner->Confidence = percent - ratio;
                }
                if (i == n - 1 && gm && gm->Bar->activeInHierarchy()) gm->Bar->SetActive(false);
                // She stops once the share climbed reaches the percent she came with: 0.5 stops
                // her about halfway. From a ratio of 0.95 on, the test is off and she goes on to
                // the landing. On the approach ratio is still 0, so only a percent of 0 stops her
                // there, on its first frame.
                if (i < n - 1 && ratio < 0.95f && ratio >= percent) {
                    stopped = true;
                    break;
                }
                co_await eng::NextFrame();
            }
            // Leaving before the two updates below means an unfinished leg does not count: stopped
            // on the way to point 3, she has reached step 2.
            if (stopped) break;
            done = climbed;
            if (i > 0 && i < n - 1) step = i;
        }
    }
    Verdict(percent, step);
}

void Ending2Ref::Verdict(float percent, int step) {
    GameManager* gm = GameManager::Get();
    PlayerMovement* runner = Runner();
    // Kept because a choice from the panel arrives in a later call, whose trace record needs the
    // step too.
    stepReached_ = step;
    if (gm) gm->Bar->SetActive(false);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(percent));
    world().Log(buf);
    // Without a GameManager this is false, so a percent below 0.35 ends without a groom.
    const bool scenario1 = gm && gm->ScenerioSelect == GameManager::SelectableScenerio::Scenario1;
    groomNo_ = GroomFor(percent, scenario1);
    objects* g = nullptr;
    switch (groomNo_) {
        // g stays null here, so nobody leaves yet; the ending waits for EndingByChoice.
        case 4:
            Trigger(runner ? runner->anim : nullptr, "HappyIdle");
            Show(Ending2ChoicePanel, true);
            break;
        case 3:
            world().Log("Groom G3");
            g = &G3;
            break;
        case 2:
            world().Log("Groom G2");
            g = &G2;
            break;
        case 1:
            world().Log("Groom G1 New Scenerio");
            g = &G1;
            break;
        default: {
            Trigger(runner ? runner->anim : nullptr, "Idle");
            const bool conf = !gm || gm->LevelType == LevelProperties::EndingBasedOn::Confidance;
            const std::string reason = conf ? "DRESS BETTER NEXT TIME" : "LOSE FAT NEXT TIME";
            // The lambda runs three seconds later, after this call has returned, so it holds its
            // own copy of the reason.
            StartRoutine(GameManager::Delay(
                [reason] {
                    if (GameManager* live = GameManager::Get()) live->FailGame(reason, false, false);
                },
                3.0f));
            break;
        }
    }
    EmitOutcome(groomNo_);
    if (g) {
        StartRoutine(JoinGroom(*g));
        // She may have stopped partway up, so Fold gets her present height and not that of a fixed
        // step.
        if (_stairs && runner) _stairs->Fold(runner->transform().position().y);
    }
}

// A groom of 0 is written as null. For groom 4 this record has no choice yet; EndingByChoice emits
// a second one that has it.
void Ending2Ref::EmitOutcome(int groom) const {
    if (!eng::Trace::enabled()) return;
    eng::Trace::Emit(
        "stairs",
        {{"step", stepReached_}, {"groom", groom > 0 ? nlohmann::json(groom) : nlohmann::json()}, {"choice", nullptr}});
}

// Grooms are compared by address, so keep must be one of the four members; a copy would match none
// and all four would be hidden.
void Ending2Ref::HideOtherGrooms(const objects& keep) {
    for (const objects* g : {&G1, &G2, &G3, &G4}) {
        if (g == &keep) continue;
        Show(g->Obj, false);
        Show(g->House, false);
        Show(g->status, false);
    }
}

// g is a reference used across many frames, so callers pass one of the member slots and not a
// local.
eng::Routine Ending2Ref::JoinGroom(objects& g) { return Leave(g, false); }
eng::Routine Ending2Ref::PicknWalk(objects& g) { return Leave(g, true); }

// Both ways of leaving with a groom: he turns to her, walks to her side, faces forward, and
// the couple walks off hand in hand, or he lifts her and carries her off.
// The controller, the runner and this groom are objects of the ending's own scene: they live as
// long as the ending whose routine this is, so they hold across the waits below.
eng::Routine Ending2Ref::Leave(objects& g, bool carried) {
    GameManager* gm = GameManager::Get();
    PlayerMovement* runner = Runner();
    if (!gm || !runner) co_return;
    eng::Transform& her = runner->transform();
    // From now on the GameManager's Groom is the one who leaves with her, whichever slot he came
    // from.
    gm->Groom = g.Obj;
    Show(g.House, true);
    HideOtherGrooms(g);
    // His sign marks where he waits; once he comes to her it would float on in the close-up.
    Show(g.status, false);
    if (g.House) {
        eng::Transform& h = g.House->transform();
        // Only the height changes, so the house stands level with the step where she stopped.
        h.SetPosition(glm::vec3(h.position().x, her.position().y, h.position().z));
    }
    // This is the spot he walks to below: 0.45 from her along x, and 0.1 along z as well unless he
    // is going to lift her.
    gm->KissPos1->SetPosition(her.position() + glm::vec3(-0.45f, 0.0f, carried ? 0.0f : 0.1f));
    Show(conffitiParticles, true);
    Trigger(runner->anim, "HappyIdle");
    eng::Transform* groom = g.Obj;
    eng::Animator* groomAnim = AnimatorOf(groom);
    Trigger(groomAnim, "Walking");
    SoundManager::Play(SoundType::Complete, 1.0f);
    // The time counts from here and not from the end of the walk. The walk off alone takes 15
    // seconds, so the level completes while they are still moving. Scheduling it before the check
    // below also lets the level complete when the groom has no model.
    CompleteAfter(carried ? 5.0f : 7.0f);
    if (!groom) {
        world().LogWarning("Ending2Ref: this groom has no model; the level completes without him");
        co_return;
    }

    // Turn to face her.
    const glm::quat from = groom->rotation();
    const glm::vec3 toHer = her.position() - groom->position();
    // When he stands almost on top of her there is no direction to look in, so he keeps his
    // rotation.
    targetRotation = glm::length(toHer) > 1e-5f ? eng::LookRotation(toHer) : from;
    for (float t = 0.0f; t < 1.0f;) {
        t += 5.0f * world().time().deltaTime();
        groom->SetRotation(eng::Mathf::Slerp(from, targetRotation, t));
        // Keeps only the turn about y; otherwise a height difference between the two would tilt
        // him.
        groom->SetLocalEulerAngles(glm::vec3(0.0f, groom->localEulerAngles().y, 0.0f));
        co_await eng::NextFrame();
    }
    // Walk to her side.
    const glm::vec3 start = groom->position();
    const glm::vec3 side = gm->KissPos1->position();
    const float distance = glm::length(side - start);
    for (float t = 0.0f; t < 1.0f;) {
        t += StepOf(world().time().deltaTime(), distance, 2.0f);
        groom->SetPosition(eng::Mathf::Lerp(start, side, t));
        co_await eng::NextFrame();
    }
    // Face forward with her.
    Trigger(groomAnim, "Idle");
    const glm::quat standing = groom->rotation();
    const glm::quat forward = eng::EulerToQuat(glm::vec3(0.0f, 0.0f, 1.0f));
    for (float t = 0.0f; t < 1.0f;) {
        t += 5.0f * world().time().deltaTime();
        groom->SetRotation(eng::Mathf::Slerp(standing, forward, t));
        co_await eng::NextFrame();
    }
    if (_stairs) _stairs->ShowLabels(false);
    if (runner->MoveCamera) Show(runner->MoveCamera, true);
    else world().LogWarning("Ending2Ref: the runner has no MoveCamera; the run camera watches them leave");
    if (carried) {
        if (runner->anim) runner->anim->applyRootMotion = true;
        if (groomAnim) groomAnim->applyRootMotion = true;
        Trigger(runner->anim, "Pick&Walk");
        Trigger(groomAnim, "Pick&Walk");
        co_await eng::Seconds(1.8);
    } else {
        Trigger(runner->anim, "Hold Hands");
        Trigger(groomAnim, "Hold Hands");
    }
    // Walk 30 units away together (15 seconds).
    const glm::vec3 herStart = her.position(), hisStart = groom->position();
    const glm::vec3 away(0.0f, 0.0f, 30.0f);
    for (float t = 0.0f; t < 1.0f;) {
        t += world().time().deltaTime() / 30.0f * 2.0f;
        // Both add the same offset at the same t, so the gap between them stays constant all the
        // way.
        her.SetPosition(eng::Mathf::Lerp(herStart, herStart + away, t));
        groom->SetPosition(eng::Mathf::Lerp(hisStart, hisStart + away, t));
        co_await eng::NextFrame();
    }
}

// Shared by the two choices that stay on the spot, the kiss and the dance. It does not end the
// level: the caller schedules that with its own delay.
void Ending2Ref::Celebrate() {
    GameManager* gm = GameManager::Get();
    PlayerMovement* runner = Runner();
    if (runner)
        ParticleManager::Spawn(ParticleType::Hearts, runner->transform().position() + glm::vec3(0.0f, 1.75f, 0.0f),
                               glm::vec3(0.0f), &runner->transform());
    if (_stairs) _stairs->ShowLabels(false);
    Show(G4.status, false);
    if (gm && gm->RotatingCam) {
        eng::Transform* rig = gm->RotatingCam;
        // The rig is moved to her before it is switched on, so the shot does not begin at its old
        // place.
        if (runner) rig->SetPosition(runner->transform().position());
        rig->gameObject().SetActive(true);
        if (eng::VirtualCamera* cam = rig->gameObject().GetComponentInChildren<eng::VirtualCamera>(true))
            cam->SetEnabled(true);
        // The routine belongs to the GameManager, so it is not tied to this ending's own object.
        // The spin starts two seconds after the rig appears.
        gm->StartRoutine(GameManager::Delay(
            [rig = eng::Weak<eng::GameObject>(&rig->gameObject())] {
                // The rig may be gone after the delay; the weak handle then gives null and nothing
                // happens.
                if (eng::GameObject* r = rig.Get())
                    if (AutoRotate* spin = r->GetComponent<AutoRotate>()) spin->SetEnabled(true);
            },
            2.0f));
    } else if (gm) {
        world().LogWarning(
            "Ending2Ref: the level controller has no RotatingCam; the run camera frames the celebration");
    }
    Show(conffitiParticles, true);
    SoundManager::Play(SoundType::Complete, 1.0f);
}

void Ending2Ref::CompleteAfter(float seconds) {
    StartRoutine(GameManager::Delay(
        [] {
            // The GameManager is looked up when the time is up rather than captured, so one that
            // has gone by then is skipped.
            if (GameManager* gm = GameManager::Get()) gm->Complete();
        },
        seconds));
}

// Choices 0 and 3 hide the other grooms, celebrate in place and complete after 3 or 5 seconds.
// Choices 1 and 2 hand G4 to the leaving routine, which does its own hiding and schedules its own
// completion.
void Ending2Ref::EndingByChoice(int EndingNo) {
    static constexpr const char* kNames[] = {"Choise_Kissing_Btn", "Choise_Walk_Btn", "Choise_Lift_Btn",
                                             "Choise_Dance_Btn"};
    PlayerMovement* runner = Runner();
    eng::Animator* her = runner ? runner->anim : nullptr;
    eng::Animator* groom = AnimatorOf(G4.Obj);
    switch (EndingNo) {
        case 0:
            HideOtherGrooms(G4);
            Trigger(her, "Kissing");
            Trigger(groom, "Kissing");
            Celebrate();
            CompleteAfter(3.0f);
            break;
        case 1:
            StartRoutine(JoinGroom(G4));
            break;
        case 2:
            StartRoutine(PicknWalk(G4));
            break;
        case 3:
            HideOtherGrooms(G4);
            Trigger(her, "Dance");
            if (G4.Obj) G4.Obj->SetPosition(G4.Obj->position() + glm::vec3(0.0f, 0.0f, 0.1f));
            Trigger(groom, "Dance");
            Celebrate();
            CompleteAfter(5.0f);
            break;
        default:
            break;
    }
    // The panel closes for any number, even one outside the four choices; the return below then
    // keeps such a number from indexing kNames.
    Show(Ending2ChoicePanel, false);
    if (EndingNo < 0 || EndingNo > 3) return;
    AnalyticsManager::SendAnalatics(std::to_string(eng::Mathf::AddSaturated(GameData::VisibleLevelId(), 1)),
                                    kNames[EndingNo]);
    // Choices count from 1 in the trace, so EndingNo 2 is written as 3. The groom is fixed at 4
    // because each choice here acts on G4.
    if (eng::Trace::enabled())
        eng::Trace::Emit("stairs", {{"step", stepReached_}, {"groom", 4}, {"choice", EndingNo + 1}});
}
