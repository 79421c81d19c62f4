/*
 * Shows one pet out of a list and steers the carrier it rides on toward a spot held by the level
 * controller. Enabling the carrier sets its start position, then Pet_Update picks the pet through
 * PetIndex and hands its animator to GameManager. FixedUpdate sets the rigidbody's velocity, turns
 * the carrier and feeds the animator, but only while the static Following is true, a flag shared
 * by all carriers.
 */
#include "game/progression/PetFollower.h"

#include "engine/core/content/TypeBuilder.h"

#include <glm/glm.hpp>
#include <string>

#include "engine/core/animation/Animator.h"
#include "engine/core/diag/Trace.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/object/StaticState.h"
#include "engine/core/object/Transform.h"
#include "engine/core/object/World.h"
#include "engine/core/physics/Rigidbody.h"
#include "engine/core/prefs/PreferenceStore.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/runner/PlayerMovement.h"

AISLE_STATIC(PetFollower::Following, true);

void PetFollower::Describe(eng::TypeBuilder<PetFollower>& t) {
    t.Field("rb", &PetFollower::rb)
        .Field("speed", &PetFollower::speed)
        .Field("AllPets", &PetFollower::AllPets)
        .Field("Pet", &PetFollower::Pet)
        .Field("PetAnim", &PetFollower::PetAnim)
        .Method("Pet_Update", &PetFollower::Pet_Update);
}

int PetFollower::PetIndex() {
    const int count = static_cast<int>(AllPets.size());
    if (count == 0) return -1;
    const int stored = world().prefs().GetInt(GameData::Keys::PetNmbr, 0);
    // C++ keeps the sign of the dividend in a remainder, so count is added and the remainder taken
    // again. With two pets, a stored 5 gives 1 and a stored -1 gives (-1 + 2) % 2 = 1.
    const int index = ((stored % count) + count) % count;
    if (index != stored)
        world().LogWarning("PetFollower: saved PetNmbr " + std::to_string(stored) + " names no pet; showing pet " +
                           std::to_string(index));
    return index;
}

void PetFollower::OnEnable() {
    const GameManager* gm = GameManager::Get();
    if (gm && gm->Player) {
        const glm::vec3 p = transform().position();
        // Starts six units behind the player on ground height, keeping its own x; without a player
        // it stays where it was made.
        transform().SetPosition(glm::vec3(p.x, 0.0f, gm->Player->transform().position().z - 6.0f));
    }
    Following = true;
    if (!rb) rb = gameObject().GetComponent<eng::Rigidbody>();
    Pet_Update();
}

void PetFollower::Pet_Update() {
    const int index = PetIndex();
    Pet = index >= 0 ? AllPets[static_cast<size_t>(index)] : nullptr;
    PetAnim = Pet ? Pet->GetComponent<eng::Animator>() : nullptr;
    // Written even when null, so the controller does not keep the animator of a pet that is no
    // longer chosen.
    if (GameManager* gm = GameManager::Get()) gm->Pet = PetAnim;
    for (eng::GameObject* p : AllPets)
        if (p) p->SetActive(false);
    // Reached for an empty list and for an empty slot in it; by now the other pets are hidden too.
    if (!Pet) {
        world().LogWarning("PetFollower: no pet to show");
        return;
    }
    Pet->SetActive(true);
    if (eng::Trace::enabled()) eng::Trace::Emit("pet", {{"index", index}});
}

void PetFollower::FixedUpdate() {
    if (!Following) return;
    const GameManager* gm = GameManager::Get();
    if (!gm || !gm->PetDesiredPos || !rb) return;
    const float dt = world().time().deltaTime();
    const glm::vec3 spot = gm->PetDesiredPos->position();
    const glm::vec3 target = spot - glm::vec3(0.0f, 0.0f, 0.2f);
    const glm::vec3 here = transform().position();
    // Speed grows with the gap, so the carrier slows as it arrives. With a step of 0.02 s the
    // factor is about 3.9, so a gap of 1 unit gives about 3.9 units per second.
    rb->velocity = (target - here) * 51.0f * 3.8f * dt;
    const glm::vec3 ahead = spot - here;
    // A near-zero vector has no direction to look along. The carrier faces the spot itself, not
    // the target 0.2 behind it, so it still has a heading when it rests on the target.
    if (glm::length(ahead) > 1e-4f)
        transform().SetRotation(eng::Mathf::Slerp(transform().rotation(), eng::LookRotation(ahead), dt * 8.0f));
    if (PetAnim) PetAnim->SetFloat("Speed", glm::length(rb->velocity));
}
