#include "game/finale/SquadController.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/animation/Animator.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/object/World.h"
#include "engine/core/physics/Rigidbody.h"
#include "game/flow/GameManager.h"
#include "game/runner/PlayerMovement.h"

void SquadController::Describe(eng::TypeBuilder<SquadController>& t) {
    t.Field("canFollow", &SquadController::canFollow)
        .Field("rb", &SquadController::rb)
        .Field("offset", &SquadController::offset)
        .Method("ResetSquad", &SquadController::ResetSquad)
        .Method("UpdateSquadCount", &SquadController::UpdateSquadCount)
        .Method("GoToFinal", &SquadController::GoToFinal)
        .Method("UpdateSquadRotate", &SquadController::UpdateSquadRotate)
        .Method("FollowAgain", &SquadController::FollowAgain);
}

bool SquadController::SquadLevel() {
    const GameManager* gm = GameManager::Get();
    return gm && gm->haveSquad;
}

void SquadController::ResetSquad() {
    if (!SquadLevel()) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    for (int i = 0; i < transform().childCount(); ++i) transform().GetChild(i)->gameObject().SetActive(false);
    members_ = 0;
    finished_ = false;
    canFollow = true;
}

void SquadController::ManualUpdate() {
    if (!SquadLevel()) return;
    const GameManager* gm = GameManager::Get();
    if (gm->CanMove && canFollow && gm->Player) transform().SetPosition(gm->Player->transform().position() + offset);
    else if (rb) rb->velocity = glm::vec3(0.0f);
}

void SquadController::UpdateSquadCount(int count) {
    if (!SquadLevel()) return;
    const int n = transform().childCount();
    members_ = eng::Mathf::Clamp(count, 0, n);
    for (int i = 0; i < n; ++i) transform().GetChild(i)->gameObject().SetActive(i < members_);
}

void SquadController::GoToFinal() {
    if (!SquadLevel()) return;
    finished_ = true;
    canFollow = false;
}

void SquadController::UpdateAnim(const std::string& anim, bool action) {
    if (!SquadLevel()) return;
    std::vector<eng::Animator*> animators;
    gameObject().GetComponentsInChildren(animators);
    for (eng::Animator* a : animators) a->SetBool(anim, action);
}

void SquadController::UpdateSquadRotate(bool /*action*/) {}

void SquadController::FollowAgain() {
    if (!SquadLevel()) return;
    canFollow = true;
}
