#include "game/level/BreakableGlass.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/math/Mathf.h"
#include "engine/core/object/World.h"
#include "engine/core/physics/Collider.h"
#include "engine/core/physics/Rigidbody.h"
#include "engine/core/render/MeshRenderer.h"
#include "engine/core/render/ParticleSystem.h"
#include "engine/core/animation/Animator.h"
#include "game/flow/GameManager.h"
#include "game/presentation/SoundManager.h"
#include "game/runner/PlayerMovement.h"

namespace {
constexpr float kHeavy = 0.5f;       // above this FatLevel the runner counts as heavy
constexpr float kDropScale = 0.97f;  // a sagging floor drops her once its pieces are smaller
}  // namespace

void BreakableGlass::Describe(eng::TypeBuilder<BreakableGlass>& t) {
    t.Field("Prefeb", &BreakableGlass::Prefeb)
        .Field("side", &BreakableGlass::side)
        .Field("canWork", &BreakableGlass::canWork)
        .Field("IsWall", &BreakableGlass::IsWall)
        .Field("temp", &BreakableGlass::temp)
        .Method("SwitchSide", &BreakableGlass::SwitchSide);
}

eng::Transform* BreakableGlass::MakePieces(eng::GameObject& pane, const eng::GameObject* templ,
                                           std::vector<eng::Transform*>& parts) {
    parts.clear();
    if (!templ) {
        pane.world().LogError("Glass \"" + pane.name() + "\" has no pieces template (Prefeb); it never breaks");
        return nullptr;
    }
    eng::Transform& t = pane.transform();
    eng::GameObject* pieces = pane.world().Instantiate(*templ, t.position(), t.rotation(), t.parent());
    if (!pieces) return nullptr;
    eng::Transform& root = pieces->transform();
    root.SetLocalScale(t.localScale());
    // Switched on and off once now, so the pieces' bodies and renderers have been through their
    // first start-up before the pane ever breaks.
    pieces->SetActive(true);
    pieces->SetActive(false);
    for (int i = 0; i < root.childCount(); ++i) {
        parts.push_back(root.GetChild(i));
        // Contacts hand the piece out by weak reference; its life token is made now, not in the
        // step where it first touches her.
        const eng::Weak<eng::GameObject> warm(&root.GetChild(i)->gameObject());
    }
    if (parts.empty()) pane.world().LogWarning("Glass \"" + pane.name() + "\": its pieces template has no pieces");
    return &root;
}

void BreakableGlass::ShowSide(eng::GameObject& pane, eng::Transform* pieces, bool action) {
    if (eng::MeshRenderer* r = pane.GetComponent<eng::MeshRenderer>()) r->SetEnabled(!action);
    if (pieces) pieces->gameObject().SetActive(action);
}

namespace {
// `pieces` is the pane's own child: it lives as long as the pane, whose routine this is.
eng::Routine HideFallen(eng::Transform* pieces, std::vector<eng::Transform*>::size_type count) {
    co_await eng::Seconds(1.0);
    // Only the pieces that were let go (a staged pane may have made a fresh set meanwhile).
    for (int i = 0; i < pieces->childCount() && static_cast<size_t>(i) < count; ++i)
        pieces->GetChild(i)->gameObject().SetActive(false);
}
}  // namespace

void BreakableGlass::Shatter(eng::Component& host, eng::Transform* pieces, const std::vector<eng::Transform*>& parts) {
    for (eng::Transform* piece : parts) {
        if (!piece) continue;
        piece->SetLocalScale(glm::vec3(1.1f));
        eng::GameObject& o = piece->gameObject();
        if (eng::Collider* c = o.GetComponent<eng::Collider>()) c->isTrigger = false;
        if (eng::Rigidbody* rb = o.GetComponent<eng::Rigidbody>()) rb->isKinematic = false;
    }
    if (pieces && !parts.empty()) host.StartRoutine(HideFallen(pieces, parts.size()));
}

void BreakableGlass::Start() {
    BrakeAbleParent = MakePieces(gameObject(), Prefeb, BreakAbleParts);
    SwitchSide(false);
    canWork = true;
}

void BreakableGlass::SwitchSide(bool action) {
    side = action;
    ShowSide(gameObject(), BrakeAbleParent, action);
    if (action) SoundManager::Play(SoundType::GlassBreak, 1.0f);
}

void BreakableGlass::OnTriggerStay(eng::Collider& other) {
    if (!canWork || other.gameObject().tag() != "Player") return;
    GameManager* gm = GameManager::Get();
    PlayerMovement* runner = gm ? gm->Player : nullptr;
    if (!runner) return;
    const float fat = runner->FatLevel;

    if (IsWall) {
        if (fat > kHeavy) {
            if (!side) SwitchSide(true);
            Shatter(*this, BrakeAbleParent, BreakAbleParts);  // she runs on through
            BreakAbleParts.clear();
            // A burst of shards flies off the pane as it goes.
            if (eng::ParticleSystem* shards = gameObject().GetComponentInChildren<eng::ParticleSystem>())
                shards->Play();
        } else {
            // A pane that holds only cracks: its pieces show, but it does not break, so it must not
            // sound as if it did (the runner's bump says she failed).
            if (!side) {
                side = true;
                ShowSide(gameObject(), BrakeAbleParent, true);
            }
            runner->StartRoutine(runner->GlassWall("GAIN WEIGHT TO BREAK WALL NEXT TIME"));
            canWork = false;
        }
        return;
    }

    if (fat > kHeavy) {
        if (!side) SwitchSide(true);
        temp = 1.0f - (fat - kHeavy) / 7.0f;
        const float k = 2.0f * world().time().fixedDeltaTime();
        for (eng::Transform* piece : BreakAbleParts)
            if (piece) piece->SetLocalScale(eng::Mathf::Lerp(piece->localScale(), glm::vec3(temp), k));
        if (!BreakAbleParts.empty() && BreakAbleParts[0] && BreakAbleParts[0]->localScale().x < kDropScale) {
            runner->StartRoutine(runner->GlassFall());
            Shatter(*this, BrakeAbleParent, BreakAbleParts);
            if (eng::ParticleSystem* shards = gameObject().GetComponentInChildren<eng::ParticleSystem>())
                shards->Play();
            canWork = false;
        }
    }
    if (runner->anim) runner->anim->SetBool("CareWalk", true);
}

void BreakableGlass::OnTriggerExit(eng::Collider& other) {
    if (IsWall || !canWork || other.gameObject().tag() != "Player") return;
    GameManager* gm = GameManager::Get();
    if (PlayerMovement* runner = gm ? gm->Player : nullptr; runner && runner->anim)
        runner->anim->SetBool("CareWalk", false);
}
