/*
 * Routines move the friend's root, while LateUpdate lifts only her model child, so a hop doesn't
 * disturb the path she is following. Follow picks the entry or exit routine and sets canFollow,
 * which lets Update copy the runner's heading and confidence. FinalPoses replaces those routines
 * with the walk to the final place and sets isFinished, which ends both the copying and the hops.
 */
#include "game/finale/SquadPlayer.h"
#include "engine/core/content/MathFieldTraits.h"
#include "engine/core/content/TypeBuilder.h"

#include "engine/core/animation/Animator.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/math/Random.h"
#include "engine/core/object/World.h"
#include "game/finale/SquadController.h"
#include "game/flow/GameManager.h"
#include "game/runner/PlayerMovement.h"

namespace {
PlayerMovement* Runner() {
    const GameManager* gm = GameManager::Get();
    return gm ? gm->Player : nullptr;
}
}  // namespace

void SquadPlayer::Describe(eng::TypeBuilder<SquadPlayer>& t) {
    t.Field("canFollow", &SquadPlayer::canFollow)
        .Field("canRotate", &SquadPlayer::canRotate)
        .Field("WalkPosition", &SquadPlayer::WalkPosition)
        .Field("FinalPos", &SquadPlayer::FinalPos)
        .Field("FinalRot", &SquadPlayer::FinalRot)
        .Method("FinalPoses", &SquadPlayer::FinalPoses)
        .Method("SetPos", &SquadPlayer::SetPos);
}

void SquadPlayer::Start() {
    anim = gameObject().GetComponent<eng::Animator>();
    isFinished = false;
}

void SquadPlayer::Update() {
    if (!canFollow || isFinished) return;
    const PlayerMovement* runner = Runner();
    if (!runner) return;
    if (canRotate) transform().SetRotation(runner->transform().rotation());
    if (anim) anim->SetFloat("Confidence", runner->Confidence);
}

void SquadPlayer::LateUpdate() {
    // Over a wall she hopped, and over a hurdle or rope in her own lane, each friend hops as she
    // reaches it, wherever the group has carried her: her figure is lifted clear by where she
    // stands, never through the bricks or the rail.
    const GameManager* gm = GameManager::Get();
    const SquadController* squad = gm ? gm->Squad : nullptr;
    if (!squad) return;
    const glm::vec3 at = transform().position();
    // Finishing forces the height to zero, so a hop still under way is ended by the code below.
    const float h = isFinished ? 0.0f : squad->HopHeightAt(at.x, at.z);
    // The pass in which the height first returns to zero must still go on: it clears the Hop flag
    // and puts the model back at its local origin.
    if (h <= 0.0f && !hopping_) return;
    if (!model_) model_ = transform().Find("Model");
    if (!model_) return;
    const bool hop = h > 0.0f;
    if (hop != hopping_) {
        hopping_ = hop;
        if (!anim) anim = gameObject().GetComponent<eng::Animator>();
        if (anim) anim->SetBool("Hop", hop);
    }
    if (hop) model_->SetPosition(transform().position() + glm::vec3(0.0f, h, 0.0f));
    else model_->SetLocalPosition(glm::vec3(0.0f));
}

// The entry starts only if she was not following yet, so repeated calls with true don't restart
// her jog. Stopping the routines first also cancels an exit under way, which would otherwise
// switch her off later.
void SquadPlayer::Follow(bool action) {
    if (action) {
        gameObject().SetActive(true);
        if (!canFollow) {
            StopAllRoutines();
            StartRoutine(movePlayerIn());
        }
    } else if (gameObject().activeSelf()) {
        StopAllRoutines();
        StartRoutine(movePlayerOut());
    }
    canFollow = action;
}

// She starts 3 behind her slot in the group's local space and covers it in half a second, as t
// grows by 2 a second.
eng::Routine SquadPlayer::movePlayerIn() {
    const glm::vec3 start = WalkPosition - glm::vec3(0.0f, 0.0f, 3.0f);
    for (float t = 0.0f; t < 1.0f;) {
        t += 2.0f * world().time().deltaTime();
        transform().SetLocalPosition(eng::Mathf::Lerp(start, WalkPosition, t));
        co_await eng::NextFrame();
    }
}

// Dropping 8 back takes two seconds at half a unit of t a second; she then stays active two more
// before she is switched off.
eng::Routine SquadPlayer::movePlayerOut() {
    const glm::vec3 start = transform().localPosition();
    const glm::vec3 end = start - glm::vec3(0.0f, 0.0f, 8.0f);
    for (float t = 0.0f; t < 1.0f;) {
        t += 0.5f * world().time().deltaTime();
        transform().SetLocalPosition(eng::Mathf::Lerp(start, end, t));
        co_await eng::NextFrame();
    }
    co_await eng::Seconds(2.0);
    gameObject().SetActive(false);
}

// Stopping the routines also cancels a pending exit, so a friend who was dropping back walks to
// her final place instead. An inactive one starts no walk but still counts as finished.
void SquadPlayer::FinalPoses() {
    StopAllRoutines();
    if (gameObject().activeInHierarchy()) StartRoutine(movePlayerFinal());
    isFinished = true;
}

eng::Routine SquadPlayer::movePlayerFinal() {
    const glm::vec3 p0 = transform().position();
    const glm::quat r0 = transform().rotation();
    for (float t = 0.0f;;) {
        t += world().time().deltaTime();
        transform().SetPositionAndRotation(eng::Mathf::Lerp(p0, FinalPos, t), eng::Mathf::Lerp(r0, FinalRot, t));
        // Tested after the move, so the step that reaches 1 is applied and the closing animation
        // follows in the same frame.
        if (t >= 1.0f) break;
        co_await eng::NextFrame();
    }
    const PlayerMovement* runner = Runner();
    // Exactly 0.5 is not enough for the cheer: it plays Sad, as does having no runner.
    if (runner && runner->Confidence > 0.5f) UpdateAnimation("Idle", true);
    else if (anim) anim->SetTrigger("Sad");
}

void SquadPlayer::UpdateAnimation(const std::string& name, bool action) {
    // Looked up here as well, so that a call made before Start still finds the animator.
    if (!anim) anim = gameObject().GetComponent<eng::Animator>();
    if (!anim) return;
    // Drawn on each Idle call, even one that turns it off, so such calls advance the global random
    // sequence.
    if (name == "Idle") anim->SetFloat("Cheering", static_cast<float>(eng::Random::Global().Range(0, 3)));
    anim->SetBool(name, action);
}

void SquadPlayer::SetPos() {
    FinalPos = transform().position();
    FinalRot = transform().rotation();
}
