/*
 * Switching the rig on hides the active onlookers and walkers near it and remembers them by weak
 * reference; switching it off shows those still alive and forgets them. Awake reserves the list up
 * to its cap.
 */
#include "game/finale/FinaleViewClear.h"

#include "engine/core/content/TypeBuilder.h"

#include <glm/glm.hpp>

#include "engine/core/object/World.h"
#include "game/level/HurdlePlayer.h"
#include "game/level/SpawnSidePlayer.h"

namespace {
constexpr size_t kMostHidden = 32;
}

void FinaleViewClear::Describe(eng::TypeBuilder<FinaleViewClear>& t) { t.Field("Radius", &FinaleViewClear::Radius); }

void FinaleViewClear::Awake() { hidden_.reserve(kMostHidden); }

void FinaleViewClear::HideNear(eng::GameObject& o) {
    // Something already inactive is left off the list, so OnDisable doesn't show what was hidden
    // for another reason.
    if (!o.activeSelf() || hidden_.size() >= kMostHidden) return;
    const glm::vec3 d = o.transform().position() - transform().position();
    // Height is ignored. With a radius of 7, offsets of 3 and 4 give 25 against 49, so that one is
    // hidden.
    if (d.x * d.x + d.z * d.z > Radius * Radius) return;
    o.SetActive(false);
    hidden_.emplace_back(&o);
}

void FinaleViewClear::OnEnable() {
    // Placed before it is switched on, so the rig's point is where the finale plays.
    std::vector<SpawnSidePlayer*> rows;
    world().FindObjectsOfType(rows);
    for (const SpawnSidePlayer* row : rows)
        for (eng::GameObject* onlooker : row->SpawnedGroups)
            if (onlooker) HideNear(*onlooker);
    std::vector<HurdlePlayer*> walkers;
    world().FindObjectsOfType(walkers);
    for (HurdlePlayer* w : walkers) HideNear(w->gameObject());
}

void FinaleViewClear::OnDisable() {
    for (const eng::Weak<eng::GameObject>& o : hidden_)
        if (eng::GameObject* g = o.Get()) g->SetActive(true);
    hidden_.clear();
}
