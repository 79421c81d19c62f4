#include "game/appearance/UpdateDress.h"

#include <algorithm>
#include <cmath>

#include <string>

#include "engine/core/content/MathFieldTraits.h"
#include "engine/core/content/TypeBuilder.h"
#include "engine/core/diag/Trace.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/math/Random.h"
#include "engine/core/object/StaticState.h"
#include "engine/core/object/World.h"
#include "engine/core/prefs/PreferenceStore.h"
#include "engine/core/render/Material.h"
#include "engine/core/render/MeshRenderer.h"
#include "engine/core/render/ParticleSystem.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/flow/Splash.h"
#include "game/presentation/Haptics.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/SoundManager.h"
#include "game/runner/PlayerMovement.h"

AISLE_STATIC(UpdateDress::dressIndex, 0);
AISLE_STATIC(UpdateDress::hairsIndex, 0);
AISLE_STATIC(UpdateDress::shoesIndex, 0);
AISLE_STATIC(UpdateDress::bouquetIndex, 0);
AISLE_STATIC(UpdateDress::CrownIndex, 0);
AISLE_STATIC(UpdateDress::dressMat, nullptr);
AISLE_STATIC(UpdateDress::hairsMat, nullptr);
AISLE_STATIC(UpdateDress::shoesMat, nullptr);

namespace {
void GoodOrBadSound(float score) {
    if (score > 0.0f) SoundManager::Play(SoundType::PickGoodObj, 1.0f);
    else if (score < 0.0f) SoundManager::Play(SoundType::PickBadObj, 1.0f);
}

int Count(size_t n) { return static_cast<int>(n); }
}  // namespace

void UpdateDress::MakeOver::Describe(eng::TypeBuilder<MakeOver>& t) {
    t.Field("Object", &MakeOver::Object).Field("cleanMat", &MakeOver::cleanMat).Field("badMat", &MakeOver::badMat);
}

void UpdateDress::MakeOver2::Describe(eng::TypeBuilder<MakeOver2>& t) {
    t.Field("Object", &MakeOver2::Object).Field("cleanMat", &MakeOver2::cleanMat).Field("badMat", &MakeOver2::badMat);
}

void UpdateDress::Describe(eng::TypeBuilder<UpdateDress>& t) {
    t.Field("Dress", &UpdateDress::Dress)
        .Field("Hairs", &UpdateDress::Hairs)
        .Field("Bouquet", &UpdateDress::Bouquet)
        .Field("shoes", &UpdateDress::shoes)
        .Field("Crown", &UpdateDress::Crown)
        .Field("BlendShapedObjs", &UpdateDress::BlendShapedObjs)
        .Field("FatCurve", &UpdateDress::FatCurve)
        .Field("tempFatValue", &UpdateDress::tempFatValue)
        .Method("Update_Crown", &UpdateDress::Update_Crown)
        .Method("Update_Fat", &UpdateDress::Update_Fat)
        .Method("loadSplash_Previous", &UpdateDress::loadSplash_Previous)
        .Method("loadPrevious", &UpdateDress::loadPrevious)
        .Method("Reset", &UpdateDress::Reset)
        .Method("AutoDress", &UpdateDress::AutoDress);
}

void UpdateDress::Awake() {
    // Every dress and hair model gets its own material now, while the level loads, with room for
    // any texture name: a pick in the middle of a run then only copies characters.
    for (const std::vector<MakeOver>* list : {&Dress, &Hairs})
        for (const MakeOver& m : *list)
            if (m.Object)
                if (eng::MeshRenderer* r = m.Object->GetComponent<eng::MeshRenderer>())
                    r->material()->mainTexture.reserve(96);
    // Every model a bad pick can leave smelly gets room for the smell, which follows the model:
    // taking it in never grows the model's list of children in the middle of a run.
    const auto roomForSmell = [](eng::GameObject* model) {
        if (model) model->ReserveChildren(model->children().size() + 1);
    };
    for (const std::vector<MakeOver>* list : {&Dress, &Hairs, &Bouquet})
        for (const MakeOver& m : *list) roomForSmell(m.Object);
    for (const MakeOver2& set : shoes)
        if (!set.Object.empty() && set.Object.front()) roomForSmell(&set.Object.front()->gameObject());
}

void UpdateDress::Twirl(bool showShoes) {
    if (!model_) model_ = transform().Find("Model");
    if (!model_) return;
    if (!skirt_ && (skirt_ = model_->Find("Hips/DressSlot"))) skirtRest_ = skirt_->localScale();
    StopRoutine(twirl_);
    if (skirt_) skirt_->SetLocalScale(skirtRest_);  // a twirl cut short by the next one lands first
    twirl_ = StartRoutine(TwirlRoutine(model_, showShoes ? skirt_ : nullptr, showShoes ? 1.1f : 0.7f));
}

eng::Routine UpdateDress::TwirlRoutine(eng::Transform* model, eng::Transform* skirt, float seconds) {
    // One turn, easing in and out; the model and the dress slot are her own children and live as
    // long as she does. A flared skirt rises quickly, holds through the turn and falls back.
    for (float t = 0.0f; t < 1.0f;) {
        t = std::min(1.0f, t + world().time().deltaTime() / seconds);
        const float eased = t * t * (3.0f - 2.0f * t);
        model->SetLocalEulerAngles(glm::vec3(0.0f, 360.0f * eased, 0.0f));
        if (skirt) {
            const float lift = std::min(1.0f, 2.5f * std::sin(3.1415927f * t));
            skirt->SetLocalScale(skirtRest_ * glm::vec3(1.0f + 0.15f * lift, 1.0f - 0.5f * lift, 1.0f + 0.15f * lift));
        }
        co_await eng::NextFrame();
    }
    model->SetLocalEulerAngles(glm::vec3(0.0f));
    if (skirt) skirt->SetLocalScale(skirtRest_);
}

// ---- feedback helpers ----

void UpdateDress::ChangeEffect(ParticleType type) {
    if (Splash::LowEnd) return;
    ParticleManager::Spawn(type, transform().position(), glm::vec3(0.0f), &transform());
}

void UpdateDress::Paint(eng::GameObject* model, const eng::Material* mat) {
    if (!model || !mat) return;
    if (eng::MeshRenderer* r = model->GetComponent<eng::MeshRenderer>()) r->material()->CopyMainTextureFrom(*mat);
}

bool UpdateDress::Smells(eng::GameObject* model) const {
    if (!model) return false;
    const eng::ParticleSystem* ps = model->GetComponentInChildren<eng::ParticleSystem>(true);
    return ps && !ps->gameObject().pendingDestroy();
}

eng::GameObject* UpdateDress::SmellToggle(eng::GameObject& model, ParticleType type, bool canSpawn, bool& removed) {
    removed = false;
    if (eng::ParticleSystem* ps = model.GetComponentInChildren<eng::ParticleSystem>(true);
        ps && !ps->gameObject().pendingDestroy()) {
        // Any later pick of a smelly item cleans it, whatever its score; the effect goes back to
        // the effect pool for the next smell.
        if (&ps->gameObject() == &model) world().Destroy(ps);
        else if (ParticleManager* pm = ParticleManager::Get()) pm->Recycle(type, &ps->gameObject());
        else world().Destroy(&ps->gameObject());
        removed = true;
        return nullptr;
    }
    if (!canSpawn || Splash::LowEnd) return nullptr;
    return ParticleManager::Spawn(type, model.transform().position(), model.transform().eulerAngles(),
                                  &model.transform());
}

void UpdateDress::TraceLook(const char* slot, int index, bool smell) {
    if (!eng::Trace::enabled()) return;
    eng::Trace::Emit("look", {{"slot", slot}, {"index", index}, {"smell", smell}});
}

// ---- the five slots ----

void UpdateDress::Update_Dress(int index, eng::Material* mat, float Score) {
    // The swap waits a moment after a pick so the change effect covers it; a restore (Score 0)
    // swaps on the next routine step, never inside this call.
    const float wait = Score != 0.0f ? 0.15f : 0.0f;
    if (!StartRoutine(DressSwap(index, mat, Score, wait))) {
        world().Log(" Error ex : the runner is not active; the dress swap is dropped");
        return;
    }
    if (Score != 0.0f) ChangeEffect(ParticleType::ChangeCloth);
    Haptics::Vibrate(40);
    GoodOrBadSound(Score);
    dressIndex = index;
    dressMat = mat;
}

// The controller's delay written out here, so a pick needs no boxed callback.
eng::Routine UpdateDress::DressSwap(int index, eng::Material* mat, float Score, float wait) {
    // `mat` belongs to the resource store, which outlives every routine of the world.
    co_await eng::Seconds(wait);
    if (Dress.empty()) {
        world().Log(" Error ex : the outfit model has no dresses");
        co_return;
    }
    for (const MakeOver& m : Dress)
        if (m.Object) m.Object->SetActive(false);
    const int i = eng::Mathf::Clamp(index, 0, Count(Dress.size()) - 1);
    shownDress_ = i;
    eng::GameObject* model = Dress[static_cast<size_t>(i)].Object;
    if (!model) co_return;
    model->SetActive(true);
    Paint(model, mat);
    bool removed = false;
    eng::GameObject* smell = SmellToggle(*model, ParticleType::SmellClouds, Score < 0.0f, removed);
    TraceLook("dress", i, smell != nullptr);
}

void UpdateDress::Update_Hairs(int index, float Score, eng::Material* mat) {
    if (!Hairs.empty()) {
        for (const MakeOver& m : Hairs)
            if (m.Object) m.Object->SetActive(false);
        const int i = eng::Mathf::Clamp(index, 0, Count(Hairs.size()) - 1);
        shownHair_ = i;
        hairsIndex = i;
        if (eng::GameObject* model = Hairs[static_cast<size_t>(i)].Object) {
            model->SetActive(true);
            Paint(model, mat);
            bool removed = false;
            eng::GameObject* smell = SmellToggle(*model, ParticleType::SmellCloudsTrail, Score < 0.0f, removed);
            if (smell) smell->transform().SetLocalScale(glm::vec3(0.5f));
            TraceLook("hair", i, smell != nullptr);
        }
    } else {
        world().Log(" Error ex : the outfit model has no hair styles");
    }
    if (Score != 0.0f) ChangeEffect(ParticleType::ChangeHair);
    Haptics::Vibrate(40);
    GoodOrBadSound(Score);
    hairsMat = mat;
}

void UpdateDress::Update_Shoes(int index, float Score, eng::Material* mat, bool CanSpawnParticles) {
    for (const MakeOver2& set : shoes)
        for (eng::MeshRenderer* r : set.Object)
            if (r) r->gameObject().SetActive(false);
    const int i = eng::Mathf::Clamp(index, 0, Count(shoes.size()));
    bool smelly = false;
    if (i >= 1) {
        const MakeOver2& set = shoes[static_cast<size_t>(i - 1)];
        for (eng::MeshRenderer* r : set.Object) {
            if (!r) continue;
            r->gameObject().SetActive(true);
            if (mat) r->sharedMaterial = mat;
        }
        if (!set.Object.empty() && set.Object.front()) {
            bool removed = false;
            eng::GameObject* smell = SmellToggle(set.Object.front()->gameObject(), ParticleType::SmellCloudsTrail,
                                                 Score < 0.0f && CanSpawnParticles, removed);
            if (smell) smell->transform().SetLocalScale(glm::vec3(0.5f));
            smelly = smell != nullptr;
        }
    }
    TraceLook("shoes", i, smelly);
    if (CanSpawnParticles) ChangeEffect(ParticleType::ChangeShoes);
    if (i >= 1) {
        Haptics::Vibrate(40);
        GoodOrBadSound(Score);
    }
    shoesIndex = i;
    shoesMat = mat;
}

void UpdateDress::Update_bouquet(int index, float Score) {
    for (const MakeOver& m : Bouquet)
        if (m.Object) m.Object->SetActive(false);
    // One bouquet is always in her hand: index 0 is raised to the first.
    const int i = eng::Mathf::Clamp(index, 1, Count(Bouquet.size()));
    if (!Bouquet.empty()) {
        if (eng::GameObject* model = Bouquet[static_cast<size_t>(i - 1)].Object) {
            model->SetActive(true);
            bool removed = false;
            eng::GameObject* smell = SmellToggle(*model, ParticleType::SmellCloudsTrail, Score < 0.0f, removed);
            if (smell) {
                eng::Transform& t = smell->transform();
                t.SetLocalScale(glm::vec3(0.5f));
                t.SetLocalPosition(t.localPosition() + glm::vec3(0.0f, 0.5f, 0.0f));
            }
            TraceLook("bouquet", i, smell != nullptr);
        }
    } else {
        world().Log(" Error ex : the outfit model has no bouquets");
    }
    Haptics::Vibrate(40);
    // Reversed on purpose: a bouquet that smells good to her sounds like a bad pick.
    if (Score < 0.0f) SoundManager::Play(SoundType::PickGoodObj, 1.0f);
    else if (Score > 0.0f) SoundManager::Play(SoundType::PickBadObj, 0.3f);
    bouquetIndex = i;
}

void UpdateDress::Update_Crown(int index) {
    for (eng::GameObject* c : Crown)
        if (c) c->SetActive(false);
    const int i = eng::Mathf::Clamp(index, 0, Count(Crown.size()));
    if (i >= 1 && Crown[static_cast<size_t>(i - 1)]) Crown[static_cast<size_t>(i - 1)]->SetActive(true);
    // The controller calls this on every score change; only a different crown is news.
    if (i != shownCrown_) TraceLook("crown", i, false);
    shownCrown_ = i;
    CrownIndex = i;
}

// ---- body ----

void UpdateDress::Update_Fat(float value) {
    PlayerMovement* runner = gameObject().GetComponent<PlayerMovement>();
    if (runner) {
        runner->FatLevel = eng::Mathf::Clamp(runner->FatLevel + value, 0.0f, 1.0f);
        if (eng::Trace::enabled()) eng::Trace::Emit("fat", {{"value", runner->FatLevel}});
    }
    StopRoutine(FatRoutine);
    if (!Splash::LowEnd)
        ParticleManager::Spawn(value < 0.0f ? ParticleType::PickFit : ParticleType::PickFat,
                               transform().position() + glm::vec3(0.0f, 0.5f, 1.0f), glm::vec3(0.0f), nullptr);
    Haptics::Vibrate(value < 0.0f ? 20 : 40);
    // By the sign of the change: putting on weight is what she wants here.
    if (value > 0.0f) SoundManager::Play(SoundType::PickGoodObj, 1.0f);
    else if (value < 0.0f) SoundManager::Play(SoundType::PickBadObj, 1.0f);
    FatRoutine = StartRoutine(FatAnim(runner ? runner->FatLevel : 0.5f));
}

eng::Routine UpdateDress::FatAnim(float target) {
    const eng::MeshRenderer* first = BlendShapedObjs.empty() ? nullptr : BlendShapedObjs.front();
    const float start = first ? first->GetBlendShapeWeight(0) : 0.0f;
    float t = 0.0f;
    for (;;) {
        t += world().time().deltaTime() * 3.0f;
        // Unclamped on purpose: a curve that overshoots 1 bounces past the target.
        const float w = start + (target * 100.0f - start) * FatCurve.Evaluate(t);
        for (eng::MeshRenderer* r : BlendShapedObjs)
            if (r) r->SetBlendShapeWeight(0, w);
        tempFatValue = w;
        co_await eng::NextFrame();
        if (t >= 1.0f) break;
    }
}

// ---- restoring a look ----

void UpdateDress::loadSplash_Previous() {
    eng::PreferenceStore& prefs = world().prefs();
    if (prefs.GetInt(GameData::Keys::DressChange, 0) != 1) return;  // keeps the authored look

    // A saved index outside the lists stops the restore where it fails: the slots before it are
    // worn, the rest keep the authored look.
    auto fail = [this](const std::string& what) { world().Log(" Error ex : " + what); };

    world().Log("Comeeeee Dresss");
    const int d = prefs.GetInt(GameData::Keys::DressNum, 0);
    if (d < 0 || d >= Count(Dress.size()) || Dress[static_cast<size_t>(d)].cleanMat.empty())
        return fail("saved DressNum " + std::to_string(d) + " is not one of the " + std::to_string(Dress.size()) +
                    " dresses");
    Update_Dress(d, Dress[static_cast<size_t>(d)].cleanMat.front(), 0.0f);

    world().Log("Comeeeee Hairs");
    const int h = prefs.GetInt(GameData::Keys::HairsNum, 0);
    if (h < 0 || h >= Count(Hairs.size()) || Hairs[static_cast<size_t>(h)].cleanMat.empty())
        return fail("saved HairsNum " + std::to_string(h) + " is not one of the " + std::to_string(Hairs.size()) +
                    " hair styles");
    const std::vector<eng::Material*>& hairMats = Hairs[static_cast<size_t>(h)].cleanMat;
    const int k = world().random().Range(0, Count(hairMats.size()) - 1);
    Update_Hairs(h, 0.0f, hairMats[static_cast<size_t>(k)]);

    world().Log("Comeeeee Shoes");
    const int s = prefs.GetInt(GameData::Keys::ShoesNum, 0);
    if (s < 0 || s > Count(shoes.size()) || (s >= 1 && shoes[static_cast<size_t>(s - 1)].cleanMat.empty()))
        return fail("saved ShoesNum " + std::to_string(s) + " is not 0 or one of the " + std::to_string(shoes.size()) +
                    " shoe sets");
    Update_Shoes(s, 0.0f, s >= 1 ? shoes[static_cast<size_t>(s - 1)].cleanMat.front() : nullptr, false);

    world().Log("Comeeeee BouqeNum");
    if (prefs.GetInt(GameData::Keys::BouqeClick, 0) == 1)
        Update_bouquet(prefs.GetInt(GameData::Keys::BouqeNum, 0), 0.0f);
}

void UpdateDress::loadPrevious() {
    // The dress shop keeps its choice in this same class state, so one restore serves both.
    if (world().prefs().GetInt(GameData::Keys::DressChange, 0) == 1 && !GameManager::IsCommingAgain)
        world().Log("loadPrevious");
    Update_Dress(dressIndex, dressMat, 0.0f);
    Update_Hairs(hairsIndex, 0.0f, hairsMat);
    Update_Shoes(shoesIndex, 0.0f, shoesMat, true);
    if (world().prefs().GetInt(GameData::Keys::BouqeClick, 0) == 1) Update_bouquet(bouquetIndex, 0.0f);
    Update_Crown(CrownIndex);
}

void UpdateDress::Reset() { AutoDress(); }

void UpdateDress::AutoDress() {
    eng::Random& rnd = world().random();
    Update_Crown(0);
    Update_Shoes(0, 0.0f, nullptr, false);
    const GameManager* gm = GameManager::Get();
    const bool fatLevel = gm && gm->LevelType == LevelProperties::EndingBasedOn::Fat;
    // Inclusive ranges: 1..count-2 for the dress of a fat level, a clean paint 0..count-2.
    auto upTo = [&rnd](int lo, int hi) { return hi < lo ? lo : rnd.Range(lo, hi + 1); };
    if (!Dress.empty()) {
        const int d = fatLevel ? upTo(1, Count(Dress.size()) - 2) : 0;
        const MakeOver& m = Dress[static_cast<size_t>(eng::Mathf::Clamp(d, 0, Count(Dress.size()) - 1))];
        eng::Material* mat = m.cleanMat.empty()
                                 ? nullptr
                                 : m.cleanMat[static_cast<size_t>(eng::Mathf::Clamp(
                                       upTo(0, Count(m.cleanMat.size()) - 2), 0, Count(m.cleanMat.size()) - 1))];
        Update_Dress(d, mat, 0.0f);
    }
    if (!Hairs.empty()) {
        const int h = eng::Mathf::Clamp(upTo(1, Count(Hairs.size()) - 2), 0, Count(Hairs.size()) - 1);
        const MakeOver& m = Hairs[static_cast<size_t>(h)];
        eng::Material* mat = m.cleanMat.empty()
                                 ? nullptr
                                 : m.cleanMat[static_cast<size_t>(eng::Mathf::Clamp(
                                       upTo(0, Count(m.cleanMat.size()) - 2), 0, Count(m.cleanMat.size()) - 1))];
        Update_Hairs(h, 0.0f, mat);
    }
}
