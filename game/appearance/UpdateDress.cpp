#include "game/appearance/UpdateDress.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/math/Mathf.h"
#include "engine/core/object/World.h"
#include "engine/core/prefs/PreferenceStore.h"
#include "game/flow/GameData.h"
#include "game/flow/Splash.h"
#include "game/presentation/Haptics.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/SoundManager.h"
#include "game/runner/PlayerMovement.h"

int UpdateDress::dressIndex = 0;
int UpdateDress::hairsIndex = 0;
int UpdateDress::shoesIndex = 0;
int UpdateDress::bouquetIndex = 0;
int UpdateDress::CrownIndex = 0;
eng::Material* UpdateDress::dressMat = nullptr;
eng::Material* UpdateDress::hairsMat = nullptr;
eng::Material* UpdateDress::shoesMat = nullptr;

namespace {
void GoodOrBadSound(float score) {
    if (score > 0.0f) SoundManager::Play(SoundType::PickGoodObj, 1.0f);
    else if (score < 0.0f) SoundManager::Play(SoundType::PickBadObj, 1.0f);
}
}  // namespace

void UpdateDress::Describe(eng::TypeBuilder<UpdateDress>& t) {
    t.Field("Crown", &UpdateDress::Crown)
        .Method("Update_Crown", &UpdateDress::Update_Crown)
        .Method("Update_Fat", &UpdateDress::Update_Fat)
        .Method("loadSplash_Previous", &UpdateDress::loadSplash_Previous)
        .Method("loadPrevious", &UpdateDress::loadPrevious);
}

void UpdateDress::ChangeEffect(ParticleType type) {
    if (Splash::LowEnd) return;
    ParticleManager::Spawn(type, transform().position(), glm::vec3(0.0f), &transform());
}

void UpdateDress::Update_Dress(int index, eng::Material* mat, float Score) {
    if (Score != 0.0f) ChangeEffect(ParticleType::ChangeCloth);
    Haptics::Vibrate(40);
    GoodOrBadSound(Score);
    dressIndex = index;
    dressMat = mat;
}

void UpdateDress::Update_Hairs(int index, float Score, eng::Material* mat) {
    if (Score != 0.0f) ChangeEffect(ParticleType::ChangeHair);
    Haptics::Vibrate(40);
    GoodOrBadSound(Score);
    hairsIndex = index;
    hairsMat = mat;
}

void UpdateDress::Update_Shoes(int index, float Score, eng::Material* mat, bool CanSpawnParticles) {
    if (CanSpawnParticles) ChangeEffect(ParticleType::ChangeShoes);
    if (index >= 1) {
        Haptics::Vibrate(40);
        GoodOrBadSound(Score);
    }
    shoesIndex = index < 0 ? 0 : index;
    shoesMat = mat;
}

void UpdateDress::Update_bouquet(int index, float Score) {
    Haptics::Vibrate(40);
    // Reversed on purpose: a bouquet that smells good to her sounds like a bad pick.
    if (Score < 0.0f) SoundManager::Play(SoundType::PickGoodObj, 1.0f);
    else if (Score > 0.0f) SoundManager::Play(SoundType::PickBadObj, 0.3f);
    bouquetIndex = index < 1 ? 1 : index;
}

void UpdateDress::Update_Crown(int index) {
    for (eng::GameObject* c : Crown)
        if (c) c->SetActive(false);
    const int clamped = eng::Mathf::Clamp(index, 0, static_cast<int>(Crown.size()));
    if (clamped >= 1 && Crown[static_cast<size_t>(clamped - 1)]) Crown[static_cast<size_t>(clamped - 1)]->SetActive(true);
    CrownIndex = clamped;
}

void UpdateDress::Update_Fat(float value) {
    if (PlayerMovement* runner = gameObject().GetComponent<PlayerMovement>())
        runner->FatLevel = eng::Mathf::Clamp(runner->FatLevel + value, 0.0f, 1.0f);
    if (!Splash::LowEnd)
        ParticleManager::Spawn(value < 0.0f ? ParticleType::PickFit : ParticleType::PickFat,
                               transform().position() + glm::vec3(0.0f, 0.5f, 1.0f), glm::vec3(0.0f), nullptr);
    Haptics::Vibrate(value < 0.0f ? 20 : 40);
    if (value > 0.0f) SoundManager::Play(SoundType::PickGoodObj, 1.0f);
    else if (value < 0.0f) SoundManager::Play(SoundType::PickBadObj, 1.0f);
}

void UpdateDress::loadSplash_Previous() {
    eng::PreferenceStore& prefs = world().prefs();
    if (prefs.GetInt(GameData::Keys::DressChange, 0) != 1) return;
    world().Log("Comeeeee Dresss");
    Update_Dress(prefs.GetInt(GameData::Keys::DressNum, 0), nullptr, 0.0f);
    world().Log("Comeeeee Hairs");
    Update_Hairs(prefs.GetInt(GameData::Keys::HairsNum, 0), 0.0f, nullptr);
    world().Log("Comeeeee Shoes");
    Update_Shoes(prefs.GetInt(GameData::Keys::ShoesNum, 0), 0.0f, nullptr, false);
    world().Log("Comeeeee BouqeNum");
    if (prefs.GetInt(GameData::Keys::BouqeClick, 0) == 1) Update_bouquet(prefs.GetInt(GameData::Keys::BouqeNum, 0), 0.0f);
}

void UpdateDress::loadPrevious() {
    Update_Dress(dressIndex, dressMat, 0.0f);
    Update_Hairs(hairsIndex, 0.0f, hairsMat);
    Update_Shoes(shoesIndex, 0.0f, shoesMat, true);
    if (world().prefs().GetInt(GameData::Keys::BouqeClick, 0) == 1) Update_bouquet(bouquetIndex, 0.0f);
    Update_Crown(CrownIndex);
}
