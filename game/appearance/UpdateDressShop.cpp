/*
 * Dresses one model slot by slot: an update hides every item of its slot, shows the chosen one,
 * paints it where the slot has paints, gives feedback and stores the choice. The stored choice
 * lives in class statics that are written together with the runner's UpdateDress statics, so both
 * classes restore the same look. AutoDress builds a look from saved preferences or from random
 * picks, and loadPrevious replays the statics; both go through the same slot updates with Score 0.
 * Dresses change in a routine after the call returns, the other slots at once.
 */
#include "game/appearance/UpdateDressShop.h"

#include <string>

#include "engine/core/content/MathFieldTraits.h"
#include "engine/core/content/TypeBuilder.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/math/Random.h"
#include "engine/core/object/StaticState.h"
#include "engine/core/object/World.h"
#include "engine/core/prefs/PreferenceStore.h"
#include "engine/core/render/Material.h"
#include "engine/core/render/MeshRenderer.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/flow/Splash.h"
#include "game/presentation/Haptics.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/SoundManager.h"

// With these starting values loadPrevious shows the first dress and hair style in the texture they
// already have, and no shoes, bouquet or crown.
AISLE_STATIC(UpdateDressShop::dressIndex, 0);
AISLE_STATIC(UpdateDressShop::hairsIndex, 0);
AISLE_STATIC(UpdateDressShop::shoesIndex, 0);
AISLE_STATIC(UpdateDressShop::bouquetIndex, 0);
AISLE_STATIC(UpdateDressShop::CrownIndex, 0);
AISLE_STATIC(UpdateDressShop::dressMat, nullptr);
AISLE_STATIC(UpdateDressShop::hairsMat, nullptr);
AISLE_STATIC(UpdateDressShop::shoesMat, nullptr);

namespace {
// Signed on purpose: for an empty list Count(0) - 1 is -1, where size_t would wrap to a huge
// number.
int Count(size_t n) { return static_cast<int>(n); }

// Copies only the main texture into the model's own material, so the source paint stays unchanged.
// A null paint leaves the model as it looks now.
void Paint(eng::GameObject* model, const eng::Material* mat) {
    if (!model || !mat) return;
    if (eng::MeshRenderer* r = model->GetComponent<eng::MeshRenderer>()) r->material()->CopyMainTextureFrom(*mat);
}

// A score of 0 is silent, which is how restores and default looks avoid a pick sound.
void GoodOrBadSound(float score) {
    if (score > 0.0f) SoundManager::Play(SoundType::PickGoodObj, 1.0f);
    else if (score < 0.0f) SoundManager::Play(SoundType::PickBadObj, 1.0f);
}
}  // namespace

void UpdateDressShop::Describe(eng::TypeBuilder<UpdateDressShop>& t) {
    t.Field("Dress", &UpdateDressShop::Dress)
        .Field("Hairs", &UpdateDressShop::Hairs)
        .Field("Bouquet", &UpdateDressShop::Bouquet)
        .Field("shoes", &UpdateDressShop::shoes)
        .Field("Crown", &UpdateDressShop::Crown)
        .Field("BlendShapedObjs", &UpdateDressShop::BlendShapedObjs)
        .Field("FatCurve", &UpdateDressShop::FatCurve)
        .Field("tempFatValue", &UpdateDressShop::tempFatValue)
        .Method("Reset", &UpdateDressShop::Reset)
        .Method("AutoDress", &UpdateDressShop::AutoDress)
        .Method("Update_Crown", &UpdateDressShop::Update_Crown)
        .Method("loadPrevious", &UpdateDressShop::loadPrevious);
}

// ---- the class state, mirrored into the runner's ----

void UpdateDressShop::StoreDress(int i, eng::Material* m) {
    // Both classes must get the same value: UpdateDress::loadPrevious reads its own statics, so a
    // write to this class alone would not reach the runner.
    dressIndex = UpdateDress::dressIndex = i;
    dressMat = UpdateDress::dressMat = m;
}
void UpdateDressShop::StoreHairs(int i, eng::Material* m) {
    hairsIndex = UpdateDress::hairsIndex = i;
    hairsMat = UpdateDress::hairsMat = m;
}
void UpdateDressShop::StoreShoes(int i, eng::Material* m) {
    shoesIndex = UpdateDress::shoesIndex = i;
    shoesMat = UpdateDress::shoesMat = m;
}
void UpdateDressShop::StoreBouquet(int i) { bouquetIndex = UpdateDress::bouquetIndex = i; }
void UpdateDressShop::StoreCrown(int i) { CrownIndex = UpdateDress::CrownIndex = i; }

void UpdateDressShop::Effect(ParticleType type) {
    // The shop has one dummy on screen: its effects play on every device.
    ParticleManager::Spawn(type, transform().position(), glm::vec3(0.0f), &transform());
}

// ---- the slots ----

void UpdateDressShop::Update_Dress(int index, eng::Material* mat, float Score) {
    // A pick (Score not 0) waits 0.15 seconds so the effect started below covers the swap; a
    // restore has no such wait.
    StartRoutine(DressSwap(index, mat, Score != 0.0f ? 0.15f : 0.0f));
    if (Score != 0.0f) Effect(ParticleType::ChangeCloth);
    Haptics::Vibrate(40);
    GoodOrBadSound(Score);
    // Stored at once and as passed in, while the model changes later in DressSwap, which clamps
    // its own copy. Until then shownDress still reports the old dress.
    StoreDress(index, mat);
}

eng::Routine UpdateDressShop::DressSwap(int index, eng::Material* mat, float wait) {
    co_await eng::Seconds(wait);
    if (Dress.empty()) co_return;
    // Hiding the whole list first keeps at most one dress visible, whatever was active before.
    for (const MakeOver& m : Dress)
        if (m.Object) m.Object->SetActive(false);
    const int i = eng::Mathf::Clamp(index, 0, Count(Dress.size()) - 1);
    if (eng::GameObject* model = Dress[static_cast<size_t>(i)].Object) {
        model->SetActive(true);
        Paint(model, mat);
    }
}

void UpdateDressShop::Update_Hairs(int index, float Score, eng::Material* mat) {
    for (const MakeOver& m : Hairs)
        if (m.Object) m.Object->SetActive(false);
    // An empty list is handled apart because its upper bound would be -1; index 0 is then stored.
    const int i = Hairs.empty() ? 0 : eng::Mathf::Clamp(index, 0, Count(Hairs.size()) - 1);
    if (!Hairs.empty())
        if (eng::GameObject* model = Hairs[static_cast<size_t>(i)].Object) {
            model->SetActive(true);
            Paint(model, mat);
        }
    if (Score != 0.0f) Effect(ParticleType::ChangeHair);
    Haptics::Vibrate(40);
    GoodOrBadSound(Score);
    StoreHairs(i, mat);
}

void UpdateDressShop::Update_Shoes(int index, float Score, eng::Material* mat, bool CanSpawnParticles) {
    for (const MakeOver2& set : shoes)
        for (eng::MeshRenderer* r : set.Object)
            if (r) r->gameObject().SetActive(false);
    // Shoe indices are one higher than list positions: 0 is barefoot and, with 3 sets, 3 shows
    // shoes[2]. The upper bound is therefore the count, not the count less one.
    const int i = eng::Mathf::Clamp(index, 0, Count(shoes.size()));
    if (i >= 1)
        for (eng::MeshRenderer* r : shoes[static_cast<size_t>(i - 1)].Object) {
            if (!r) continue;
            r->gameObject().SetActive(true);
            // Shoes take the whole material, unlike Paint, which copies a texture; null keeps the
            // current one.
            if (mat) r->sharedMaterial = mat;
        }
    // The effect follows the flag, not Score, so loadPrevious, which passes true, plays it even at
    // Score 0.
    if (CanSpawnParticles) Effect(ParticleType::ChangeShoes);
    if (i >= 1) {
        Haptics::Vibrate(40);
        GoodOrBadSound(Score);
    }
    StoreShoes(i, mat);
}

void UpdateDressShop::Update_bouquet(int index, float Score) {
    for (const MakeOver& m : Bouquet)
        if (m.Object) m.Object->SetActive(false);
    // Bouquet index - 1 shows, as the runner holds it in play; 0 (none chosen yet) is the empty hand.
    const int i = eng::Mathf::Clamp(index, 0, Count(Bouquet.size()));
    if (i >= 1)
        if (eng::GameObject* model = Bouquet[static_cast<size_t>(i - 1)].Object) model->SetActive(true);
    Haptics::Vibrate(40);
    // The signs are the reverse of GoodOrBadSound, matching the runner's Update_bouquet.
    if (Score < 0.0f) SoundManager::Play(SoundType::PickGoodObj, 1.0f);
    else if (Score > 0.0f) SoundManager::Play(SoundType::PickBadObj, 0.3f);
    StoreBouquet(i);
}

void UpdateDressShop::Update_Crown(int index) {
    for (eng::GameObject* c : Crown)
        if (c) c->SetActive(false);
    const int i = eng::Mathf::Clamp(index, 0, Count(Crown.size()));
    // Index 0 fails the first test, so no crown shows and Crown[-1] is never read.
    if (i >= 1 && Crown[static_cast<size_t>(i - 1)]) Crown[static_cast<size_t>(i - 1)]->SetActive(true);
    StoreCrown(i);
}

// ---- whole looks ----

void UpdateDressShop::Reset() {
    // AutoDress does not touch the crown, so an earlier one would stay on without this call.
    Update_Crown(0);
    AutoDress();
}

void UpdateDressShop::AutoDress() {
    eng::Random& rnd = world().random();
    // Without a level controller (the shop is a scene of its own) the boot's switch and the
    // level type of the last gameplay scene stand in for it.
    const GameManager* gm = GameManager::Get();
    const bool scenario2 =
        gm ? gm->ABTest2Scenerio == GameManager::ABTest2::Scenario2 : Splash::GameScenerio2 == "true";
    // This branch shows the saved choices; a key never saved reads as 0, giving the first dress
    // and hair style, no shoes and an empty hand.
    if (scenario2) {
        world().Log("Without Fat");
        eng::PreferenceStore& prefs = world().prefs();
        // A saved index beyond the lists (content changed since it was saved) shows the nearest
        // item; the stored value is left alone.
        auto clampSaved = [this](const char* key, int v, int lo, int hi) {
            if (hi < lo) return lo;
            const int c = eng::Mathf::Clamp(v, lo, hi);
            if (c != v)
                world().LogWarning(std::string("Shop: saved ") + key + " " + std::to_string(v) + " is outside 0.." +
                                   std::to_string(hi) + "; showing " + std::to_string(c));
            return c;
        };
        if (!Dress.empty()) {
            const int d = clampSaved(GameData::Keys::DressNum, prefs.GetInt(GameData::Keys::DressNum, 0), 0,
                                     Count(Dress.size()) - 1);
            const auto& mats = Dress[static_cast<size_t>(d)].cleanMat;
            Update_Dress(d, mats.empty() ? nullptr : mats.front(), 0.0f);
        }
        if (!Hairs.empty()) {
            const int h = clampSaved(GameData::Keys::HairsNum, prefs.GetInt(GameData::Keys::HairsNum, 0), 0,
                                     Count(Hairs.size()) - 1);
            const auto& mats = Hairs[static_cast<size_t>(h)].cleanMat;
            // A paint from 0..count - 2: the last paint of a hair style is kept for pickups.
            const int k = mats.size() > 1 ? rnd.Range(0, Count(mats.size()) - 1) : 0;
            Update_Hairs(h, 0.0f, mats.empty() ? nullptr : mats[static_cast<size_t>(k)]);
        }
        // The upper bound is the full count because 0 means no shoes; with 3 sets a saved 5
        // becomes 3.
        const int s =
            clampSaved(GameData::Keys::ShoesNum, prefs.GetInt(GameData::Keys::ShoesNum, 0), 0, Count(shoes.size()));
        eng::Material* shoeMat = nullptr;
        if (s >= 1 && !shoes[static_cast<size_t>(s - 1)].cleanMat.empty())
            shoeMat = shoes[static_cast<size_t>(s - 1)].cleanMat.front();
        Update_Shoes(s, 0.0f, shoeMat, false);
        Update_bouquet(prefs.GetInt(GameData::Keys::BouqeNum, 0), 0.0f);
        return;
    }
    // From here on only dress and hair are chosen; shoes, bouquet and crown stay as they are.
    const bool fatLevel = gm ? gm->LevelType == LevelProperties::EndingBasedOn::Fat
                             : GameManager::LastLevelType == LevelProperties::EndingBasedOn::Fat;
    // Both ends are included, hence hi + 1; a range too short to draw from gives lo.
    auto upTo = [&rnd](int lo, int hi) { return hi < lo ? lo : rnd.Range(lo, hi + 1); };
    auto paint = [&](const MakeOver& m) -> eng::Material* {
        if (m.cleanMat.empty()) return nullptr;
        return m.cleanMat[static_cast<size_t>(
            eng::Mathf::Clamp(upTo(0, Count(m.cleanMat.size()) - 2), 0, Count(m.cleanMat.size()) - 1))];
    };
    if (!Dress.empty()) {
        // With 5 dresses a fat level draws 1..3. With one dress upTo(1, -1) returns 1, and the
        // clamp brings it back to 0.
        const int d = eng::Mathf::Clamp(fatLevel ? upTo(1, Count(Dress.size()) - 2) : 0, 0, Count(Dress.size()) - 1);
        Update_Dress(d, paint(Dress[static_cast<size_t>(d)]), 0.0f);
    }
    if (!Hairs.empty()) {
        const int h = eng::Mathf::Clamp(upTo(1, Count(Hairs.size()) - 2), 0, Count(Hairs.size()) - 1);
        Update_Hairs(h, 0.0f, paint(Hairs[static_cast<size_t>(h)]));
    }
}

// Each update writes back the value it was given, clamped except for the dress, so repeating the
// call gives the same look.
void UpdateDressShop::loadPrevious() {
    Update_Dress(dressIndex, dressMat, 0.0f);
    Update_Hairs(hairsIndex, 0.0f, hairsMat);
    Update_Shoes(shoesIndex, 0.0f, shoesMat, true);
    Update_bouquet(bouquetIndex, 0.0f);
    Update_Crown(CrownIndex);
}

// ---- what shows ----

int UpdateDressShop::Shown(const std::vector<MakeOver>& list) {
    // Reads the models themselves rather than the stored indices, so it tells what is really
    // switched on; -1 means nothing is.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Object && list[i].Object->activeSelf()) return static_cast<int>(i);
    return -1;
}
int UpdateDressShop::shownDress() const { return Shown(Dress); }
int UpdateDressShop::shownHair() const { return Shown(Hairs); }
// A list position, one less than the stored index: bouquetIndex 2 gives 1 here, and an empty hand
// gives -1.
int UpdateDressShop::shownBouquet() const { return Shown(Bouquet); }
int UpdateDressShop::shownShoes() const {
    // One active renderer is enough to count a set as worn; the result is a list position, as for
    // bouquets.
    for (size_t i = 0; i < shoes.size(); ++i)
        for (const eng::MeshRenderer* r : shoes[i].Object)
            if (r && r->gameObject().activeSelf()) return static_cast<int>(i);
    return -1;
}
