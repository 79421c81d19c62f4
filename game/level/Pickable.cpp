#include "game/level/Pickable.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/object/World.h"
#include "engine/core/prefs/PreferenceStore.h"
#include "engine/core/physics/Collider.h"
#include "engine/core/render/MeshRenderer.h"
#include "game/appearance/UpdateDress.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/presentation/ParticleManager.h"
#include "game/runner/ExtraPath.h"
#include "game/runner/PlayerMovement.h"

bool Pickable::CanEdit = false;

void Pickable::Describe(eng::TypeBuilder<Pickable>& t) {
    t.Field("PickType", &Pickable::PickType)
        .Field("index", &Pickable::index)
        .Field("Score", &Pickable::Score)
        .Field("ShowParticles", &Pickable::ShowParticles)
        .Field("CanChangeTexture", &Pickable::CanChangeTexture)
        .Method("SetMaterial", &Pickable::SetMaterial)
        .Method("toggleEdit", &Pickable::toggleEdit);
}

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
        if (Score > 0.0f) {
            ParticleManager::Spawn(ParticleType::ThumbUp, pos, rot, &transform());
        } else if (Score < 0.0f) {
            ParticleManager::Spawn(ParticleType::ThumbDown, pos, rot, &transform());
            if (PickType != PickableType::Fit && PickType != PickableType::Fat) {
                const float lift = PickType == PickableType::Hairs ? 0.2f : PickType == PickableType::bouquet ? 0.5f : 0.0f;
                ParticleManager::Spawn(ParticleType::SmellClouds, pos + glm::vec3(0.0f, lift, 0.0f), rot, &transform());
            }
        }
    }
    if (CanChangeTexture) SetMaterial();
}

void Pickable::SetMaterial() {
    // Clean and soiled looks come from the outfit model's material lists, which land with the
    // outfit models; until then every pickup keeps its template material.
}

void Pickable::OnTriggerEnter(eng::Collider& other) {
    const std::string& tag = other.gameObject().tag();
    if (tag == "Player") TouchedByRunner();
    if (tag == "MagnetCol" && PickType == PickableType::diamond)
        if (GameManager* gm = GameManager::Get()) gm->MagneticDiamond(&gameObject());
    if (tag == "DestCol") world().Destroy(&gameObject());
}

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
            const eng::MeshRenderer* first = gameObject().GetComponentInChildren<eng::MeshRenderer>();
            if (dress) dress->Update_Shoes(index, Score, first ? first->sharedMaterial : nullptr, true);
            break;
        }
        case PickableType::Hairs:
            if (dress) dress->Update_Hairs(index, Score, ownMaterial);
            break;
        case PickableType::bouquet:
            if (dress) dress->Update_bouquet(index, Score);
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
        case PickableType::CrossingHurrdle:
            break;
        case PickableType::extraPath:
            if (runner) runner->ExtraPath(gameObject().GetComponentInChildren<ExtraPath>());
            break;
        case PickableType::Fit:
        case PickableType::Fat:
            if (dress) dress->Update_Fat(Score / -10.0f);
            break;
        case PickableType::WallToJump:
            if (runner) runner->StartRoutine(runner->WallToJump());
            break;
        case PickableType::Magnet:
            if (eng::Transform* badge = transform().GetChild(0)) badge->gameObject().SetActive(false);
            if (world().prefs().GetInt(GameData::Keys::FreeMagnert, 0) == 0) {
                if (runner) runner->MagnetDetect(true);
            } else {
                // Later magnets cost a rewarded video, which comes with the rewarded-video flow.
                world().Log("Magnet offered; no rewarded video available");
            }
            break;
        case PickableType::Key:
            gm->pickKey(&gameObject());
            break;
    }

    if (KeepsStanding(PickType)) {
        if (eng::Collider* c = gameObject().GetComponent<eng::Collider>()) c->SetEnabled(false);
    } else {
        gameObject().SetActive(false);
    }
    gm->Update_Score(Score);
}
