#include "game/runner/PlayerMovement.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/content/MathFieldTraits.h"

#include <cmath>

#include "engine/core/animation/Animator.h"
#include "engine/core/diag/Trace.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/math/NumberText.h"
#include "engine/core/object/World.h"
#include "engine/core/prefs/PreferenceStore.h"
#include "engine/core/physics/Rigidbody.h"
#include "game/SceneRefs.h"
#include "game/appearance/UpdateDress.h"
#include "game/finale/AutoRotate.h"
#include "game/finale/SquadController.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/flow/Splash.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/monetisation/RewardedVideo.h"
#include "game/presentation/Haptics.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/SoundManager.h"
#include "game/runner/ExtraPath.h"
#include "game/runner/TouchField.h"

namespace {
constexpr float kFinaleWalkConfidence = 1.25f;

// Switches on the slow spin of a finale camera rig (its AutoRotate, authored switched off).
void StartSpinning(eng::Transform* rig) {
    if (!rig) return;
    if (AutoRotate* spin = rig->gameObject().GetComponent<AutoRotate>()) spin->SetEnabled(true);
}
// A second after she arrives at a finale, its camera rig starts its slow spin.
void SpinSoon(GameManager& gm, eng::Transform* rig) {
    gm.StartRoutine(GameManager::Delay([rig] { StartSpinning(rig); }, 1.0f));
}
// The trace line outside checks read to see how a finale (or the fight in a level) went.
void ReportFinale(const char* ending, bool won) { eng::Trace::Emit("finale", {{"ending", ending}, {"won", won}}); }
// Progress per second along a move of `distance` at `speed`; a zero distance arrives at once.
float StepOf(float dt, float distance, float speed) { return distance > 1e-6f ? dt / distance * speed : 1.0f; }
}  // namespace

void PlayerMovement::Describe(eng::TypeBuilder<PlayerMovement>& t) {
    t.Field("ForwordSpeed", &PlayerMovement::ForwordSpeed)
        .Field("MoveBehavior", &PlayerMovement::MoveBehavior)
        .Field("TurnSpeed", &PlayerMovement::TurnSpeed)
        .Field("TurnAngle", &PlayerMovement::TurnAngle)
        .Field("Confidence", &PlayerMovement::Confidence)
        .Field("FatLevel", &PlayerMovement::FatLevel)
        .Field("RampWidth", &PlayerMovement::RampWidth)
        .Field("Head", &PlayerMovement::Head, eng::kRequired)
        .Field("MoveCamera", &PlayerMovement::MoveCamera, eng::kRequired)
        .Field("DieCamera", &PlayerMovement::DieCamera, eng::kRequired)
        .Field("MagnetCol", &PlayerMovement::MagnetCol, eng::kRequired)
        .Method("Reset", &PlayerMovement::Reset)
        .Method("OnStartMoving", &PlayerMovement::OnStartMoving)
        .Method("ResetAgain", &PlayerMovement::ResetAgain)
        .Method("Fall", &PlayerMovement::Fall)
        .Method("Hit", &PlayerMovement::Hit)
        .Method("MagnetDetect", &PlayerMovement::MagnetDetect)
        .Method("onVideoReward", &PlayerMovement::onVideoReward)
        .Method("flipPlayer", &PlayerMovement::flipPlayer)
        .Method("FinishMove", &PlayerMovement::FinishMove)
        .Method("FinishMove2", &PlayerMovement::FinishMove2)
        .Method("KissAnyWay", &PlayerMovement::KissAnyWay)
        .Method("MontserFinish", &PlayerMovement::MontserFinish);
}

// ---- level start ----

void PlayerMovement::Awake() {
    // Made while the level is built, not in the middle of the run: the liveness token that the
    // ramp's triggers take when she walks into them, and room on her head for the dizzy stars of
    // a fall and of a hit at once.
    (void)AliveToken();
    if (Head) Head->gameObject().ReserveChildren(Head->gameObject().children().size() + 2);
}

void PlayerMovement::Reset() {
    DesireAngle = glm::vec3(0.0f);
    isFalling = false;
    FOllowOutBounds = true;
    rigidbody = gameObject().GetComponent<eng::Rigidbody>();
    anim = gameObject().GetComponent<eng::Animator>();
    _UpdateDress = gameObject().GetComponent<UpdateDress>();
    if (anim) anim->applyRootMotion = false;
    MoveCamera->gameObject().SetActive(false);
    FatLevel = 0.5f;
    if (eng::Trace::enabled()) eng::Trace::Emit("fat", {{"value", FatLevel}});
    minWidth = -RampWidth;
    maxWidth = RampWidth;

    const GameManager* gm = GameManager::Get();
    const LevelProperties* level = gm ? gm->_LevelProperties() : nullptr;
    if (level && level->StartPosition) transform().SetPosition(level->StartPosition->position());
    else world().LogWarning("The level has no StartPosition; the runner stays where she is");
    if (_UpdateDress) _UpdateDress->loadSplash_Previous();
    Splash::FromSplash = false;
    world().Log("Is Reset");
    GameManager::IsCommingAgain = false;
}

void PlayerMovement::OnStartMoving() {
    if (anim) anim->SetTrigger("Walking");
}

// ---- steering ----

void PlayerMovement::Update() {
    if (FOllowOutBounds) {
        glm::vec3 p = transform().localPosition();
        const float clamped = eng::Mathf::Clamp(p.x, minWidth, maxWidth);
        if (clamped != p.x) {
            p.x = clamped;
            transform().SetLocalPosition(p);
        }
    }
    const GameManager* gm = GameManager::Get();
    if (gm && gm->haveSquad && gm->Squad) gm->Squad->ManualUpdate();
}

void PlayerMovement::FixedUpdate() {
    const GameManager* gm = GameManager::Get();
    if (!gm || !gm->CanMove || isFalling) return;
    Movemnt();
}

void PlayerMovement::Movemnt() {
    Movemnt(world().time().fixedDeltaTime(), TouchField::NormalizedDrag().x, TouchField::Pressed());
}

void PlayerMovement::Movemnt(float dt, float d, bool pressed) {
    const float turnSpeed = static_cast<float>(TurnSpeed);
    const float turnAngle = static_cast<float>(TurnAngle);
    DesireAngle.y += d * turnSpeed;

    // The turn toward an edge shrinks with the distance left to it: full from 1.5 half-widths
    // away, none at the edge.
    const float x = transform().position().x;
    const float span = RampWidth * 1.5f;
    MinValue = span > 0.0f ? eng::Mathf::Clamp01((RampWidth + x) / span) : 0.0f;
    MaxValue = span > 0.0f ? eng::Mathf::Clamp01((RampWidth - x) / span) : 0.0f;
    DesireAngle.y = eng::Mathf::Clamp(DesireAngle.y, -MinValue * turnAngle, MaxValue * turnAngle);
    if (!pressed || std::fabs(d) <= 0.1f) DesireAngle.y = eng::Mathf::Lerp(DesireAngle.y, 0.0f, dt * 4.0f);

    transform().SetLocalRotation(
        eng::Mathf::Lerp(transform().localRotation(), eng::EulerToQuat(DesireAngle), dt * 5.0f));

    const GameManager* gm = GameManager::Get();
    const bool fatLevel = gm && gm->LevelType == LevelProperties::EndingBasedOn::Fat;
    const float c = fatLevel ? 1.0f : Confidence;
    DesireMoveDir.z = ForwordSpeed * MoveBehavior.Evaluate(c);
    DesireMoveDir.x = dt * (d * turnSpeed) * 50.0f;
    DesireMoveDir.y = 0.0f;
    if (rigidbody) rigidbody->velocity = glm::vec3(DesireMoveDir.x, 0.0f, DesireMoveDir.z);
    if (anim) anim->SetFloat("Confidence", c);
}

eng::Routine PlayerMovement::ChangePathArea(bool reset, float min, float max) {
    if (reset) {
        minWidth = -RampWidth;
        maxWidth = RampWidth;
    } else {
        minWidth = min;
        maxWidth = max;
    }
    co_await eng::NextFrame();
}

void PlayerMovement::ResetAgain() {
    if (anim) anim->SetTrigger("Walking");
    isFalling = false;
    DieCamera->gameObject().SetActive(false);
    transform().SetPosition(glm::vec3(0.0f, 0.0f, transform().position().z - 2.0f));
    if (rigidbody) rigidbody->constraints = eng::kFreezePositionY | eng::kFreezeRotationZ;
}

// ---- reactions ----

void PlayerMovement::PauseSquad(bool rotateToo) {
    const GameManager* gm = GameManager::Get();
    if (!gm || !gm->Squad) return;
    gm->Squad->UpdateAnim("Idle", true);
    gm->Squad->canFollow = false;
    if (rotateToo) gm->Squad->UpdateSquadRotate(false);
}

void PlayerMovement::ResumeSquad(bool rotateToo) {
    const GameManager* gm = GameManager::Get();
    if (!gm || !gm->Squad) return;
    gm->Squad->UpdateAnim("Idle", false);
    // After a wall she has hopped they run after her and close the gap, hopping it on the way,
    // rather than appearing beside her on the far side.
    if (rotateToo) gm->Squad->UpdateSquadRotate(true);
    gm->Squad->FollowAgain();
}

void PlayerMovement::Fall() { FallOrHit("Falling", 1.8f); }
void PlayerMovement::Hit() { FallOrHit("Hitting", 1.0f); }

void PlayerMovement::FallOrHit(const char* trigger, float recovery) {
    isFalling = true;
    if (rigidbody) rigidbody->velocity = glm::vec3(0.0f);
    if (anim) {
        anim->SetTrigger(trigger);
        anim->applyRootMotion = true;
    }
    PauseSquad(false);
    transform().SetPosition(transform().position() + glm::vec3(0.0f, 0.1f, 0.0f));
    StartRoutine(GameManager::Delay(
        [this] {
            particle = ParticleManager::Spawn(ParticleType::circlingStar, Head->position(), Head->eulerAngles(), Head);
        },
        0.3f));
    StartRoutine(GameManager::Delay(
        [this] {
            isFalling = false;
            ResumeSquad(false);
            if (anim) anim->applyRootMotion = false;
            transform().SetPosition(transform().position() - glm::vec3(0.0f, 0.1f, 0.0f));
            Show(particle.Get(), false);
        },
        recovery));
    Haptics::Vibrate(50);
    SoundManager::Play(SoundType::Fall, 1.0f);
}

eng::Routine PlayerMovement::WallToJump() {
    world().Log("FatLevel_" + eng::NumberText(FatLevel));
    if (FatLevel >= 0.5f) {
        StartRoutine(GlassWall("LOSE FAT TO JUMP OVER WALL"));
        co_return;
    }
    isFalling = true;
    if (rigidbody) rigidbody->velocity = glm::vec3(0.0f);
    PauseSquad(true);
    if (anim) {
        anim->applyRootMotion = true;
        anim->SetTrigger("JumpOnWall");
    }
    // The hop answers at once, and sounds and looks like a win: a chime and a burst of sparks.
    SoundManager::Play(SoundType::PickGoodObj, 1.0f);
    ParticleManager::Spawn(ParticleType::PickFit, transform().position() + glm::vec3(0.0f, 0.6f, 0.4f), glm::vec3(0.0f),
                           nullptr);
    co_await eng::Seconds(2.0);
    if (anim) anim->applyRootMotion = false;
    ResumeSquad(true);
    isFalling = false;
}

eng::Routine PlayerMovement::GlassWall(std::string reason) {
    isFalling = true;
    if (rigidbody) rigidbody->velocity = glm::vec3(0.0f);
    PauseSquad(true);
    if (anim) anim->SetTrigger("GlassHit");
    // Turned back by a wall: a thud, a shake and stars round her head, the moment she meets it
    // (the fail sound follows once she has turned away).
    SoundManager::Play(SoundType::Fall, 1.0f);
    Haptics::Vibrate(50);
    if (Head) ParticleManager::Spawn(ParticleType::circlingStar, Head->position(), Head->eulerAngles(), Head);
    co_await eng::Seconds(1.5);
    const glm::quat r0 = transform().localRotation();
    const glm::vec3 p0 = transform().position();
    const glm::quat back = eng::EulerToQuat(glm::vec3(0.0f, 180.0f, 0.0f));
    float t = 0.0f;
    while (t < 1.0f) {
        t += 2.0f * world().time().deltaTime();
        transform().SetLocalRotation(eng::Mathf::Slerp(r0, back, t));
        transform().SetPosition(eng::Mathf::Lerp(p0, p0 + glm::vec3(0.0f, 0.0f, -0.5f), t));
        co_await eng::NextFrame();
    }
    SoundManager::Play(SoundType::Fail, 1.0f);
    co_await eng::Seconds(3.0);
    if (GameManager* gm = GameManager::Get()) gm->FailGame(reason, false, true);
}

eng::Routine PlayerMovement::GlassFall() {
    isFalling = true;
    if (rigidbody) rigidbody->velocity = glm::vec3(0.0f);
    PauseSquad(true);
    if (const GameManager* gm = GameManager::Get(); gm && gm->Squad) gm->Squad->UpdateSquadCount(0);
    if (rigidbody) {
        rigidbody->constraints = eng::kFreezeNone;
        // Nothing solid holds her up in our physics; gravity, off for the run, takes her down.
        rigidbody->useGravity = true;
    }
    if (anim) anim->SetTrigger("FallIntoPool");
    DieCamera->gameObject().SetActive(true);
    SoundManager::Play(SoundType::Fail, 1.0f);
    co_await eng::Seconds(3.0);
    if (GameManager* gm = GameManager::Get()) gm->FailGame("LOSE FAT TO SURVIVE ON GLASS", false, true);
}

void PlayerMovement::MagnetDetect(bool action) {
    world().prefs().SetInt(GameData::Keys::FreeMagnert, 1);
    MagnetCol->SetActive(action);
}

void PlayerMovement::ExtraPath(::ExtraPath* path) {
    _path = path;
    // The reward may come after this runner is gone (a video outlives a scene reload), so the
    // callback holds her weakly.
    eng::Weak<PlayerMovement> self(this);
    RewardedVideo::Current().Request([self] {
        if (PlayerMovement* runner = self.Get()) runner->onVideoReward();
    });
}

void PlayerMovement::onVideoReward() {
    isFalling = true;
    FOllowOutBounds = false;
    if (rigidbody) rigidbody->velocity = glm::vec3(0.0f);
    PauseSquad(false);
    StartRoutine(MoveOnPoints());
    AnalyticsManager::SendAnalatics(std::to_string(eng::Mathf::AddSaturated(GameData::VisibleLevelId(), 1)),
                                    "InGame_Reward");
}

eng::Routine PlayerMovement::MoveOnPoints() {
    if (anim) anim->SetFloat("Confidence", kFinaleWalkConfidence);
    // A shortcut without points (or none at all) is a content fault: she gets up and runs on.
    if (!_path || _path->points.empty())
        world().LogWarning(_path
                               ? "The shortcut \"" + _path->gameObject().name() + "\" has no points; the runner runs on"
                               : std::string("The shortcut pickup has no ExtraPath; the runner runs on"));
    const size_t count = _path ? _path->points.size() : 0;
    for (size_t i = 0; i < count; ++i) {
        // The path may go with its level while she rides it (a reload); then she stops riding.
        if (!_path) break;
        const eng::Transform* point = _path->points[i];
        if (!point) {
            world().LogWarning("Shortcut point " + std::to_string(i) + " is not set; skipped");
            continue;
        }
        const glm::vec3 S = transform().position();
        const glm::vec3 P = point->position();
        const float length = glm::length(S - P);
        for (float t = 0.0f; t < 1.0f;) {
            const float dt = world().time().deltaTime();
            t += StepOf(dt, length, 5.0f);
            transform().SetPosition(eng::Mathf::Lerp(S, P, t));
            const glm::vec3 ahead = P - transform().position();
            if (glm::length(ahead) > 1e-4f) targetRotation = eng::LookRotation(ahead);
            transform().SetRotation(eng::Mathf::Slerp(transform().rotation(), targetRotation, dt * 5.0f));
            co_await eng::NextFrame();
        }
    }
    isFalling = false;
    ResumeSquad(false);
    const glm::quat from = transform().rotation();
    for (float t = 0.0f; t < 1.0f;) {
        t += world().time().deltaTime() * 4.0f;
        transform().SetRotation(eng::Mathf::Slerp(from, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), t));
        co_await eng::NextFrame();
    }
    FOllowOutBounds = true;
    if (anim) anim->SetFloat("Confidence", Confidence);
}

// ---- finales ----

void PlayerMovement::StopForFinale() {
    if (rigidbody) rigidbody->velocity = glm::vec3(0.0f);
    if (anim) anim->SetFloat("Confidence", kFinaleWalkConfidence);
    if (const GameManager* gm = GameManager::Get()) gm->Bar->SetActive(false);
}

void PlayerMovement::FinishMove() {
    StopForFinale();
    ParticleManager::Spawn(ParticleType::FinishConfiti, CouplePlace(), glm::vec3(0.0f), nullptr);
    const GameManager* gm = GameManager::Get();
    if (Splash::PetScenerio && GameData::LevelNo() == 2 &&
        world().prefs().GetString(GameData::Keys::PetFollow, "false") == "false") {
        if (gm) Show(gm->AdoptPop, true);
        return;
    }
    StartFinishRun();
}

void PlayerMovement::FinishMove2() {
    StopForFinale();
    ParticleManager::Spawn(ParticleType::FinishConfiti, CouplePlace(), glm::vec3(0.0f), nullptr);
    StartFinishRun();
}

glm::vec3 PlayerMovement::CouplePlace() const {
    const GameManager* gm = GameManager::Get();
    if (!gm || !gm->KissPos1 || !gm->Groom) return transform().position();
    return (gm->KissPos1->position() + gm->Groom->position()) * 0.5f;
}

void PlayerMovement::StartFinishRun() {
    const GameManager* gm = GameManager::Get();
    StartRoutine(KissingMove(gm ? gm->KissPos1 : nullptr));
    world().Log("FinishMMMMM");
}

eng::Routine PlayerMovement::WalkTo(eng::Transform* to, float speed) {
    const glm::vec3 p0 = transform().position();
    const glm::quat r0 = transform().rotation();
    const glm::vec3 target = to ? to->position() : p0;
    const glm::quat targetRot = to ? to->rotation() : r0;
    const float distance = glm::length(p0 - target);
    for (float t = 0.0f; t < 1.0f;) {
        t += StepOf(world().time().deltaTime(), distance, speed);
        transform().SetPositionAndRotation(eng::Mathf::Lerp(p0, target, t), eng::Mathf::Lerp(r0, targetRot, t));
        co_await eng::NextFrame();
    }
}

// The finale routines below run on the runner. The level controller, its cameras, the groom and
// the fight and kiss marks are objects of her own scene: they go only when the scene does, and
// her routines end with it, so the marks passed in stay good across the waits. The controller
// is fetched again after each wait all the same.
eng::Routine PlayerMovement::KissingMove(eng::Transform* K) {
    GameManager* gm = GameManager::Get();
    if (!gm) co_return;
    if (Confidence > 0.5f) {
        SoundManager::Play(SoundType::cheering, 1.0f);
        SoundManager::Play(SoundType::FinishVoiceOver, 1.0f);
    }
    Show(gm->RotatingCam, true);
    co_await WalkTo(K, 5.0f);
    gm = GameManager::Get();
    if (!gm) co_return;
    SpinSoon(*gm, gm->RotatingCam);
    eng::Animator* groom = AnimatorOf(gm->Groom);
    ReportFinale("kiss", Confidence > 0.5f);
    if (Confidence > 0.5f) {
        if (anim) anim->SetBool("Kissing", true);
        if (groom) groom->SetBool("Kissing", true);
        ParticleManager::Spawn(ParticleType::Hearts, transform().position() + glm::vec3(0.0f, 1.75f, 0.0f),
                               glm::vec3(0.0f), &transform());
        SoundManager::Play(SoundType::Kiss, 1.0f);
        SoundManager::Play(SoundType::Complete, 1.0f);
        co_await eng::Seconds(3.0);
        if (GameManager* live = GameManager::Get()) live->Complete();
        co_return;
    }
    if (anim) anim->SetTrigger("Rejected");
    const glm::vec3 e = transform().localEulerAngles();
    transform().SetLocalEulerAngles(glm::vec3(e.x, e.y, kRejectTilt));
    if (groom) groom->SetTrigger("Reject");
    // Over the couple, where the finale camera looks; still the controller's, which clears it.
    const glm::vec3 couple =
        gm->Groom ? (transform().position() + gm->Groom->position()) * 0.5f : transform().position();
    gm->AngryParticles =
        ParticleManager::Spawn(ParticleType::AngryEmoji, couple + kAngryAbove, glm::vec3(0.0f), &gm->transform());
    SoundManager::Play(SoundType::Fail, 1.0f);
    co_await eng::Seconds(3.0);
    GameManager* live = GameManager::Get();
    if (!live) co_return;
    if (live->LevelType == LevelProperties::EndingBasedOn::Confidance)
        live->FailGame("DRESS BETTER NEXT TIME", true, false);
    else live->FailGame("LOSE FAT NEXT TIME", false, false);
}

void PlayerMovement::KissAnyWay() {
    const GameManager* gm = GameManager::Get();
    if (!gm) return;
    transform().SetPositionAndRotation(gm->KissPos1->position(), gm->KissPos1->rotation());
    // The "Kissing" bool holds both in the state they play: without it the state falls back to
    // idle at once, and he stays turned away from her refused kiss.
    if (anim) {
        anim->Play("Kissing");
        anim->SetBool("Kissing", true);
    }
    if (eng::Animator* groom = AnimatorOf(gm->Groom)) {
        groom->Play("Kissing");
        groom->SetBool("Kissing", true);
    }
    ParticleManager::Spawn(ParticleType::Hearts, transform().position() + glm::vec3(0.0f, 1.75f, 0.0f), glm::vec3(0.0f),
                           &transform());
    SoundManager::Play(SoundType::Kiss, 1.0f);
}

void PlayerMovement::MonsterChasing(eng::Transform* FightPoint, eng::Transform* Monster) {
    StopForFinale();
    StartRoutine(MonsterFight(FightPoint, Monster));
}

eng::Routine PlayerMovement::MonsterFight(eng::Transform* F, eng::Transform* M) {
    GameManager* gm = GameManager::Get();
    if (!gm) co_return;
    const glm::vec3 p0 = transform().position();
    const glm::quat r0 = transform().rotation();
    const glm::vec3 m0 = M ? M->position() : p0;
    const glm::vec3 fightAt = F ? F->position() : p0;
    const glm::quat fightRot = F ? F->rotation() : r0;
    world().Log("Fat Level : " + eng::NumberText(FatLevel));
    isFalling = true;
    eng::Animator* monster = AnimatorOf(M);
    if (monster) monster->SetBool("Run", true);
    // A monster may stand anywhere along the ramp: its camera rig is brought to the fight mark,
    // facing down the ramp, so its slow circle goes round the fight.
    if (gm->RotatingCamMonster)
        gm->RotatingCamMonster->SetPositionAndRotation(fightAt, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Show(gm->RotatingCamMonster, true);

    const float herDistance = glm::length(p0 - fightAt);
    const float itsDistance = glm::length(m0 - fightAt);
    float t = 0.0f, u = 0.0f;
    while (t < 1.0f || u < 1.0f) {
        const float dt = world().time().deltaTime();
        t += StepOf(dt, herDistance, 6.0f);
        u += StepOf(dt, itsDistance, 4.0f);
        transform().SetPositionAndRotation(eng::Mathf::Lerp(p0, fightAt, t), eng::Mathf::Lerp(r0, fightRot, t));
        if (M) {
            M->SetPosition(eng::Mathf::Lerp(m0, fightAt + glm::vec3(0.0f, 0.0f, 0.6f), u));
            if (glm::length(fightAt - M->position()) > 1e-4f) M->LookAt(fightAt);
        }
        co_await eng::NextFrame();
    }
    gm = GameManager::Get();
    if (!gm) co_return;
    SpinSoon(*gm, gm->RotatingCamMonster);
    if (monster) monster->SetBool("Fight", true);
    if (anim) anim->SetTrigger("Fight");
    co_await eng::Seconds(1.2);

    ReportFinale("fight", FatLevel > 0.3f);
    if (FatLevel > 0.3f) {
        if (monster) monster->SetBool("Die", true);
        SoundManager::Play(SoundType::Complete, 1.0f);
        co_await eng::Seconds(2.0);
        GameManager* live = GameManager::Get();
        if (!live) co_return;
        Show(live->RotatingCamMonster, false);
        live->Bar->SetActive(true);
        if (anim) anim->SetTrigger("Walking");
        isFalling = false;
        live->GamePlayScreen->SetActive(true);
        co_return;
    }
    if (anim) anim->SetTrigger("Die");
    gm->AngryParticles = ParticleManager::Spawn(ParticleType::AngryEmoji, transform().position() + kAngryAbove,
                                                glm::vec3(0.0f), &gm->transform());
    SoundManager::Play(SoundType::Fail, 1.0f);
    co_await eng::Seconds(3.0);
    // Lost on any level: she cannot go on, so the fail screen must follow.
    if (GameManager* live = GameManager::Get()) live->FailGame("GAIN WEIGHT TO FIGHT AND SURVIVE", false, false);
}

void PlayerMovement::MontserFinish() {
    StopForFinale();
    GameManager* gm = GameManager::Get();
    if (!gm) return;
    Show(gm->Groom, false);
    StartRoutine(MonsterFinale(gm->FightPos));
}

eng::Routine PlayerMovement::MonsterFinale(eng::Transform* F) {
    GameManager* gm = GameManager::Get();
    if (!gm) co_return;
    Show(gm->RotatingCam, true);
    co_await WalkTo(F, 5.0f);
    gm = GameManager::Get();
    if (!gm) co_return;
    SpinSoon(*gm, gm->RotatingCam);
    if (gm->Monster) gm->Monster->SetBool("Fight", true);
    if (anim) anim->SetTrigger("Fight");
    co_await eng::Seconds(3.0);

    gm = GameManager::Get();
    if (!gm) co_return;
    Show(gm->RotatingCam, false);
    ReportFinale("monster", FatLevel > 0.3f);
    if (FatLevel > 0.3f) {
        if (gm->Monster) gm->Monster->SetBool("Die", true);
        SoundManager::Play(SoundType::Complete, 1.0f);
        // Once the monster is down she celebrates: a dance under a shower of confetti, with cheers,
        // for the rest of the five seconds before the complete screen.
        co_await eng::Seconds(1.0);
        Celebrate();
        co_await eng::Seconds(4.0);
        if (GameManager* live = GameManager::Get()) live->Complete();
        co_return;
    }
    if (anim) anim->SetTrigger("Die");
    gm->AngryParticles = ParticleManager::Spawn(ParticleType::AngryEmoji, transform().position() + kAngryAbove,
                                                glm::vec3(0.0f), &gm->transform());
    SoundManager::Play(SoundType::Fail, 1.0f);
    co_await eng::Seconds(5.0);
    if (GameManager* live = GameManager::Get()) live->FailGame("GAIN WEIGHT TO SURVIVE", false, false);
}

void PlayerMovement::Celebrate() {
    if (anim) anim->SetTrigger("Dance");
    // Thrown up from just in front of her, so it showers down over her in the camera's view.
    ParticleManager::Spawn(ParticleType::FinishConfiti, transform().position() + glm::vec3(0.0f, 0.3f, 0.8f),
                           glm::vec3(0.0f), nullptr);
    ParticleManager::Spawn(ParticleType::Hearts, transform().position() + glm::vec3(0.0f, 1.75f, 0.0f), glm::vec3(0.0f),
                           &transform());
    SoundManager::Play(SoundType::cheering, 1.0f);
}

float PlayerMovement::findDistance(const std::vector<eng::Transform*>& points, int from, int to) {
    float sum = 0.0f;
    for (int i = from; i < to; ++i) {
        if (i < 0 || i + 1 >= static_cast<int>(points.size())) break;
        const eng::Transform* a = points[static_cast<size_t>(i)];
        const eng::Transform* b = points[static_cast<size_t>(i + 1)];
        if (a && b) sum += glm::length(a->position() - b->position());
    }
    return sum;
}
