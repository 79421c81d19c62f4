#include "game/finale/SquadController.h"

#include <algorithm>
#include <cmath>
#include "engine/core/content/MathFieldTraits.h"

#include "engine/core/diag/Trace.h"
#include "engine/core/content/TypeBuilder.h"

#include "engine/core/animation/Animator.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/object/World.h"
#include "engine/core/physics/Rigidbody.h"
#include "engine/core/render/MeshRenderer.h"
#include "game/finale/SquadPlayer.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelProperties.h"
#include "game/level/Pickable.h"
#include "game/runner/PlayerMovement.h"

void SquadController::Describe(eng::TypeBuilder<SquadController>& t) {
    t.Field("SquadPlayers", &SquadController::SquadPlayers)
        .Field("canFollow", &SquadController::canFollow)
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
    std::vector<SquadPlayer*> live;
    live.reserve(SquadPlayers.size());
    for (size_t i = 0; i < SquadPlayers.size(); ++i) {
        SquadPlayer* entry = SquadPlayers[i];
        if (!entry) {
            world().LogWarning("SquadController: member " + std::to_string(i) +
                               " of the squad is missing; it is left out");
            continue;
        }
        eng::GameObject* copy = world().Instantiate(entry->gameObject(), &transform());
        SquadPlayer* member = copy->GetComponent<SquadPlayer>();
        copy->SetActive(false);
        if (member) live.push_back(member);
    }
    SquadPlayers = std::move(live);
    // The group gathers behind her where the level starts (she has been placed there already), so
    // the friends who join for the starting score are seen joining in the menu rather than far up
    // the ramp, popping in at the first touch.
    if (const GameManager* gm = GameManager::Get()) transform().SetPosition(gm->Player->transform().position());
    // Until she sets off they stand and cheer her on, each her own way (by her place, so the
    // level's random draws stay as they are).
    for (size_t i = 0; i < SquadPlayers.size(); ++i)
        if (eng::Animator* a = SquadPlayers[i]->gameObject().GetComponent<eng::Animator>()) {
            a->SetFloat("Cheering", static_cast<float>(i % 3));
            a->SetBool("Idle", true);
        }
    waitingForStart_ = true;
    if (SquadPlayers.empty())
        world().LogWarning("SquadController: the squad has no members; this level runs without friends");
    canFollow = true;
}

void SquadController::ManualUpdate() {
    if (!SquadLevel()) return;
    const GameManager* gm = GameManager::Get();
    if (!hurdlesLearnt_) LearnHurdles();
    if (waitingForStart_ && gm->CanMove) {
        waitingForStart_ = false;
        UpdateAnim("Idle", false);
    }
    if (gm->CanMove && canFollow) transform().SetPosition(gm->Player->transform().position() + offset);
    else if (rb) rb->velocity = glm::vec3(0.0f);
}

void SquadController::UpdateSquadCount(int count) {
    if (!SquadLevel()) return;
    const int n = static_cast<int>(SquadPlayers.size());
    if (count > n && !warnedOversize_) {
        warnedOversize_ = true;
        world().LogWarning("SquadController: the level asks for " + std::to_string(count) +
                           " friends but the squad has " + std::to_string(n) + "; all of them run");
    }
    const int clamped = eng::Mathf::Clamp(count, 0, n);
    for (int i = 0; i < n; ++i) SquadPlayers[static_cast<size_t>(i)]->Follow(i < clamped);
    if (clamped != count_) {
        count_ = clamped;
        if (eng::Trace::enabled()) eng::Trace::Emit("squad", {{"count", clamped}});
    }
}

void SquadController::GoToFinal() {
    if (!SquadLevel()) return;
    for (SquadPlayer* m : SquadPlayers) m->FinalPoses();
}

void SquadController::UpdateAnim(const std::string& anim, bool action) {
    if (!SquadLevel()) return;
    for (SquadPlayer* m : SquadPlayers) m->UpdateAnimation(anim, action);
}

void SquadController::UpdateSquadRotate(bool action) {
    if (!SquadLevel()) return;
    for (SquadPlayer* m : SquadPlayers) m->canRotate = action;
}

void SquadController::HopOver(float wallZ) {
    if (!SquadLevel()) return;
    for (int i = 0; i < wallCount_; ++i)
        if (walls_[i] == wallZ) return;
    // The oldest wall makes room: the group is long past it.
    if (wallCount_ == kWalls) {
        for (int i = 1; i < kWalls; ++i) walls_[i - 1] = walls_[i];
        --wallCount_;
    }
    walls_[wallCount_++] = wallZ;
}

void SquadController::LearnHurdles() {
    const GameManager* gm = GameManager::Get();
    const LevelProperties* level = gm ? gm->_LevelProperties() : nullptr;
    if (!level || !level->obj) return;  // the level's content is still loading
    hurdlesLearnt_ = true;
    std::vector<Pickable*> pickups;
    level->obj->GetComponentsInChildren(pickups, true);
    for (const Pickable* p : pickups) {
        if (p->PickType != PickableType::hurrdle && p->PickType != PickableType::CrossingHurrdle) continue;
        std::vector<eng::MeshRenderer*> parts;
        p->gameObject().GetComponentsInChildren(parts, true);
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const eng::MeshRenderer* r : parts) {
            glm::vec3 a, b;
            if (!r->WorldBounds(a, b)) continue;
            lo = glm::min(lo, a);
            hi = glm::max(hi, b);
        }
        if (lo.x > hi.x) continue;  // nothing drawn: nothing to hop
        hurdles_.push_back({eng::Weak<eng::GameObject>(&p->gameObject()), lo.x, hi.x, (lo.z + hi.z) * 0.5f, hi.y});
    }
}

namespace {
// A friend leaves the ground kReach before an obstacle's middle, is at full height kRise later
// (clear of its top and her skirt clear of its face), and lands as far past it.
constexpr float kReach = 1.3f, kRise = 0.6f;
constexpr float kWallHeight = 1.05f;
constexpr float kClearance = 0.07f;  // above a hurdle's top
// A hurdle stands in one lane: a friend within kSide of its ends hops it at full height, and
// one further out less and less, so a friend steered past its end never pops up or drops.
constexpr float kSide = 0.3f, kSideFade = 0.3f;

float HopAlong(float z, float middle) {
    const float s = eng::Mathf::Clamp01((kReach - std::fabs(z - middle)) / kRise);
    return std::sin(s * 1.5707964f);
}
}  // namespace

float SquadController::HopHeightAt(float x, float z) const {
    float h = 0.0f;
    for (int i = 0; i < wallCount_; ++i) h = std::max(h, kWallHeight * HopAlong(z, walls_[i]));
    for (const Hurdle& u : hurdles_) {
        if (std::fabs(z - u.z) >= kReach) continue;
        const eng::GameObject* standing = u.object.Get();
        if (!standing || !standing->activeInHierarchy()) continue;
        const float out = std::max(u.x0 - x, x - u.x1);  // how far beyond its nearer end
        const float side = eng::Mathf::Clamp01((kSide + kSideFade - out) / kSideFade);
        h = std::max(h, (u.top + kClearance) * side * HopAlong(z, u.z));
    }
    return h;
}

void SquadController::FollowAgain() {
    if (!SquadLevel()) return;
    StartRoutine(CatchUp());
}

eng::Routine SquadController::CatchUp() {
    const GameManager* gm = GameManager::Get();
    if (!gm) co_return;
    const glm::vec3 from = transform().position() - gm->Player->transform().position();
    offset = from;
    canFollow = true;
    for (float t = 0.0f; t < 1.0f;) {
        t += world().time().deltaTime();
        offset = eng::Mathf::Lerp(from, glm::vec3(0.0f), t);
        co_await eng::NextFrame();
    }
}
