/*
 * Sets up how a pickup looks and carries out what it does when touched. Start adds particles by
 * the sign of Score and may paint the pickup from the runner's wardrobe; after that it waits for a
 * trigger. OnTriggerEnter goes by the other object's tag, and TouchedByRunner passes the effect to
 * the runner, her UpdateDress or the GameManager, then retires the pickup and hands in its score.
 * PickType, index and Score steer both halves, so they have to be set before Start runs.
 */
#include "game/level/Pickable.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/object/StaticState.h"
#include "engine/core/object/World.h"
#include "engine/core/prefs/PreferenceStore.h"
#include "engine/core/physics/Collider.h"
#include "engine/core/content/EnumInfo.h"
#include "engine/core/math/Random.h"
#include "engine/core/render/MeshRenderer.h"
#include "engine/core/render/ParticleSystem.h"
#include "game/appearance/UpdateDress.h"
#include "game/flow/GameData.h"
#include "game/finale/SquadController.h"
#include "game/flow/GameManager.h"
#include "game/level/MagnetAD.h"
#include "game/monetisation/RewardedVideoButton.h"
#include "game/presentation/ParticleManager.h"
#include "game/runner/ExtraPath.h"
#include "game/runner/PlayerMovement.h"

AISLE_STATIC(Pickable::CanEdit, false);

void Pickable::Describe(eng::TypeBuilder<Pickable>& t) {
    t.Field("PickType", &Pickable::PickType)
        .Field("index", &Pickable::index)
        .Field("Score", &Pickable::Score)
        .Field("ShowParticles", &Pickable::ShowParticles)
        .Field("CanChangeTexture", &Pickable::CanChangeTexture)
        .Method("SetMaterial", &Pickable::SetMaterial)
        .Method("toggleEdit", &Pickable::toggleEdit);
}

// Tells which types stay active after the runner touches them and lose just their collider. A type
// not listed here is switched off whole, which would hide a diamond or key that still has to fly
// to its counter.
bool Pickable::KeepsStanding(PickableType type) {
    switch (type) {
        case PickableType::diamond:
        case PickableType::hurrdle:
        case PickableType::WallToJump:
        case PickableType::Magnet:
        case PickableType::Key:
            return true;
        default:
            return false;
    }
}

void Pickable::Start() {
    if (ShowParticles) {
        const glm::vec3 pos = transform().position();
        const glm::vec3 rot = transform().eulerAngles();
        // A score of exactly 0 gets neither thumb.
        if (Score > 0.0f) {
            ParticleManager::Spawn(ParticleType::ThumbUp, pos, rot, &transform());
        } else if (Score < 0.0f) {
            ParticleManager::Spawn(ParticleType::ThumbDown, pos, rot, &transform());
            if (PickType != PickableType::Fit && PickType != PickableType::Fat) {
                // Raises the clouds for the two types that need it: a bouquet at height 1.0 has
                // them at 1.5, a dress at its own position.
                const float lift = PickType == PickableType::Hairs     ? 0.2f
                                   : PickType == PickableType::bouquet ? 0.5f
                                                                       : 0.0f;
                ParticleManager::Spawn(ParticleType::SmellClouds, pos + glm::vec3(0.0f, lift, 0.0f), rot, &transform());
            }
        }
    }
    if (CanChangeTexture) SetMaterial();
    // Taken, a diamond or a key flies to its counter, and a magnet pulls a diamond to her:
    // those routines watch the pickup through a weak reference. Its liveness token is made
    // here, at set-up, so the frame she takes it does not have to.
    if (PickType == PickableType::diamond || PickType == PickableType::Key) (void)gameObject().AliveToken();
}

// Paints the pickup with a random material from the wardrobe entry that index names. For dresses
// and hair, TouchedByRunner later reads the material back from the renderer and passes it to
// UpdateDress, so what is set here also reaches the runner.
void Pickable::SetMaterial() {
    if (PickType != PickableType::Dress && PickType != PickableType::Hairs && PickType != PickableType::Shoes) return;
    const GameManager* gm = GameManager::Get();
    const UpdateDress* dress = gm ? gm->Player->_UpdateDress : nullptr;
    if (!dress) return;  // no runner to dress: the template's look stays
    // This is the world's shared source, not the PairRandom stream of LevelReferences, so painting
    // does not shift the pairs a seed gives.
    eng::Random& rnd = world().random();
    // An empty list gives null, and the callers then leave the template's material in place. The
    // upper bound is exclusive: 3 materials draw 0, 1 or 2.
    auto anyOf = [&rnd](const std::vector<eng::Material*>& list) -> eng::Material* {
        return list.empty() ? nullptr : list[static_cast<size_t>(rnd.Range(0, static_cast<int>(list.size())))];
    };
    auto outside = [this](const char* what, size_t count) {
        world().LogError("Pickable \"" + gameObject().name() + "\": " + eng::EnumName(PickType) + " index " +
                         std::to_string(index) + " is not one of the " + std::to_string(count) + " " + what +
                         "; it keeps its template material");
    };

    if (PickType == PickableType::Shoes) {
        // Shoes count from 1: pickup index k is the runner's shoe set k - 1.
        if (index < 1 || index > static_cast<int>(dress->shoes.size()))
            return outside("shoe sets", dress->shoes.size());
        // Shoes draw from cleanMat whatever their score; only dresses and hair have a bad look
        // chosen by sign.
        eng::Material* mat = anyOf(dress->shoes[static_cast<size_t>(index - 1)].cleanMat);
        if (!mat) return;
        renderers_.clear();
        gameObject().GetComponentsInChildren(renderers_, true);
        // Objects that carry a particle system are passed over, so effects beneath the pickup keep
        // their own material.
        for (eng::MeshRenderer* r : renderers_)
            if (!r->gameObject().GetComponent<eng::ParticleSystem>()) r->sharedMaterial = mat;
        return;
    }
    // Zero belongs to neither the clean nor the bad list, and hair with a negative score keeps its
    // template look. Both leave before the index is checked, so a wrong index goes unreported for
    // them.
    if (Score == 0.0f || (PickType == PickableType::Hairs && Score < 0.0f)) return;
    const std::vector<UpdateDress::MakeOver>& list = PickType == PickableType::Dress ? dress->Dress : dress->Hairs;
    // Unlike shoes, these count from 0: with 3 entries, 0 to 2 are valid and 3 is refused.
    if (index < 0 || index >= static_cast<int>(list.size()))
        return outside(PickType == PickableType::Dress ? "dresses" : "hair styles", list.size());
    const UpdateDress::MakeOver& item = list[static_cast<size_t>(index)];
    eng::Material* mat = anyOf(Score > 0.0f ? item.cleanMat : item.badMat);
    eng::MeshRenderer* own = gameObject().GetComponent<eng::MeshRenderer>();
    if (!own) {
        world().LogError("Pickable \"" + gameObject().name() + "\" has no renderer; it keeps no look of its own");
        return;
    }
    if (mat) own->sharedMaterial = mat;
}

// The magnet's collider acts on diamonds alone. DestCol removes a pickup of any type without
// scoring it.
void Pickable::OnTriggerEnter(eng::Collider& other) {
    const std::string& tag = other.gameObject().tag();
    if (tag == "Player") TouchedByRunner();
    if (tag == "MagnetCol" && PickType == PickableType::diamond)
        if (GameManager* gm = GameManager::Get()) gm->MagneticDiamond(&gameObject());
    if (tag == "DestCol") world().Destroy(&gameObject());
}

// Without a manager nothing happens and the pickup stays live. Otherwise the order is effect,
// retirement, score.
void Pickable::TouchedByRunner() {
    GameManager* gm = GameManager::Get();
    if (!gm) return;
    PlayerMovement* runner = gm->Player;
    UpdateDress* dress = runner ? runner->_UpdateDress : nullptr;
    const eng::MeshRenderer* renderer = gameObject().GetComponent<eng::MeshRenderer>();
    eng::Material* ownMaterial = renderer ? renderer->sharedMaterial : nullptr;

    switch (PickType) {
        case PickableType::Dress:
            if (dress) dress->Update_Dress(index, ownMaterial, Score);
            break;
        case PickableType::Shoes: {
            // Looks through the children as well, since SetMaterial paints shoes on every renderer
            // below the pickup.
            const eng::MeshRenderer* first = gameObject().GetComponentInChildren<eng::MeshRenderer>();
            if (dress) {
                dress->Update_Shoes(index, Score, first ? first->sharedMaterial : nullptr, true);
                dress->Twirl();
            }
            break;
        }
        case PickableType::Hairs:
            if (dress) dress->Update_Hairs(index, Score, ownMaterial);
            break;
        case PickableType::bouquet:
            if (dress) {
                dress->Update_bouquet(index, Score);
                dress->Twirl();
            }
            break;
        case PickableType::diamond:
            gm->pickDimond(&gameObject());
            break;
        case PickableType::hurrdle:
            if (runner) runner->Fall();
            break;
        case PickableType::Finish:
            gm->FinishLine();
            break;
        // No effect of its own, but it is still switched off and scored below.
        case PickableType::CrossingHurrdle:
            break;
        case PickableType::extraPath:
            if (runner) runner->ExtraPath(gameObject().GetComponentInChildren<ExtraPath>());
            break;
        case PickableType::Fit:
        case PickableType::Fat:
            // The sign flips: a slimming item worth +1.5 passes -0.15, and food worth -1.5 passes
            // +0.15.
            if (dress) dress->Update_Fat(Score / -10.0f);
            break;
        case PickableType::WallToJump:
            // Her friends hop it after her (a wall she is turned back by is never reached by them).
            if (gm->Squad) gm->Squad->HopOver(transform().position().z);
            // The routine is started on the runner, so it belongs to her and not to this pickup.
            if (runner) runner->StartRoutine(runner->WallToJump());
            break;
        case PickableType::Magnet:
            // The model goes at the touch, before it is known whether the magnet is free or needs
            // a video.
            if (const MagnetAD* magnet = gameObject().GetComponent<MagnetAD>()) magnet->Model->SetActive(false);
            if (world().prefs().GetInt(GameData::Keys::FreeMagnert, 0) == 0) {
                if (runner) runner->MagnetDetect(true);
            } else if (RewardedVideoButton* button = gameObject().GetComponent<RewardedVideoButton>()) {
                // A paid magnet: its button's success list switches the magnet on (MagnetAD).
                button->CallRewardedVideo();
            } else {
                world().LogError("Magnet \"" + gameObject().name() + "\" has no rewarded-video button; it stays off");
            }
            break;
        case PickableType::Key:
            gm->pickKey(&gameObject());
            break;
    }

    // Either way the trigger is out of play, so she cannot take the same pickup twice.
    if (KeepsStanding(PickType)) {
        if (eng::Collider* c = gameObject().GetComponent<eng::Collider>()) c->SetEnabled(false);
    } else {
        gameObject().SetActive(false);
    }
    // Reached by every type, after its effect: at the finish, FinishLine has already run when this
    // score arrives.
    gm->Update_Score(Score);
}
