/*
 * Runs the dress shop screen. On enabling, it slides the item grid in, opens the items whose
 * unlock is saved, resets the preview figure and marks what is worn. Item buttons call the Change
 * methods by name with an index; these update the preview figure, save the choice and refresh the
 * marks. GetReward opens a lock for good by saving 1 under the overlay's own name. Awake has to
 * come first, since it records the grid's home position and the refused locks that later steps
 * rely on.
 */
#include "game/appearance/DressShopObj.h"

#include <algorithm>
#include <variant>

#include "engine/core/animation/Animator.h"
#include "engine/core/content/SceneManager.h"
#include "engine/core/content/TypeBuilder.h"
#include "engine/core/diag/Trace.h"
#include "engine/core/math/Random.h"
#include "engine/core/object/World.h"
#include "engine/core/prefs/PreferenceStore.h"
#include "engine/core/render/MeshRenderer.h"
#include "engine/core/tween/TweenSystem.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/RectTransform.h"
#include "engine/core/ui/UiSystem.h"
#include "game/appearance/UpdateDressShop.h"
#include "game/flow/GameData.h"
#include "game/presentation/SoundManager.h"

namespace {
void SetInteractable(eng::GameObject* button, bool on) {
    if (!button) return;
    if (eng::Button* b = button->GetComponent<eng::Button>()) b->interactable = on;
}
eng::GameObject* ParentOf(eng::GameObject* o) {
    eng::Transform* p = o ? o->transform().parent() : nullptr;
    return p ? &p->gameObject() : nullptr;
}
}  // namespace

// MarkChosen compares the names of the four Change methods as strings, so renaming one means
// changing it here, there and in content.
void DressShopObj::Describe(eng::TypeBuilder<DressShopObj>& t) {
    t.Field("CameraDressAnim", &DressShopObj::CameraDressAnim)
        .Field("ClickedObj", &DressShopObj::ClickedObj)
        .Field("DummyPlayer", &DressShopObj::DummyPlayer, eng::kRequired)
        .Field("VideoLockBtns", &DressShopObj::VideoLockBtns)
        .Field("mainGrid", &DressShopObj::mainGrid)
        .Field("BrideDummy", &DressShopObj::BrideDummy)
        .Field("AnimNames", &DressShopObj::AnimNames)
        .Field("loadingScreen", &DressShopObj::loadingScreen)
        .Method("ChangeDress", &DressShopObj::ChangeDress)
        .Method("ChangeShoes", &DressShopObj::ChangeShoes)
        .Method("ChangeHairs", &DressShopObj::ChangeHairs)
        .Method("ChangeBouqet", &DressShopObj::ChangeBouqet)
        .Method("GetReward", &DressShopObj::GetReward)
        .Method("OnGamePlay", &DressShopObj::OnGamePlay);
}

bool DressShopObj::UsableLockName(const std::string& name) { return !name.empty() && !GameData::IsReservedKey(name); }

void DressShopObj::Awake() {
    // Taken before OnEnable starts the slide, which moves the grid away from this position.
    if (mainGrid) gridHome_ = mainGrid->anchoredPosition;
    // A lock named like a saved key ("Coins", "PP") would overwrite that key when it opens: such
    // a lock is refused (its item stays locked, nothing is ever written under its name).
    for (eng::GameObject* lock : VideoLockBtns) {
        if (!lock || UsableLockName(lock->name())) continue;
        world().LogError("DressShopObj: the lock overlay \"" + lock->name() +
                         "\" is named like a saved key of the game; rename it (the lock stays shut)");
        refused_.push_back(lock);
    }
}

void DressShopObj::OnEnable() {
    if (CameraDressAnim) CameraDressAnim->SetActive(true);
    // Only x moves: a grid placed at (900, -40) ends at (0, -40).
    if (mainGrid) world().tweens().AnchorPos(*mainGrid, glm::vec2(0.0f, mainGrid->anchoredPosition.y), 0.3f);
    RefreshLocks();
    // No null test, because the field is described as required.
    DummyPlayer->Reset();
    MarkChosen();
}

void DressShopObj::OnDisable() {
    // Back where the scene placed it, to slide in again on the next visit.
    if (mainGrid) mainGrid->anchoredPosition = gridHome_;
    if (CameraDressAnim) CameraDressAnim->SetActive(false);
}

void DressShopObj::RefreshLocks() {
    eng::PreferenceStore& prefs = world().prefs();
    for (eng::GameObject* lock : VideoLockBtns) {
        if (!lock) continue;
        // Without this test a lock named "Coins" would open whenever the player had exactly 1
        // coin.
        const bool refused = std::find(refused_.begin(), refused_.end(), lock) != refused_.end();
        // A key that was never saved reads as 0, so the item stays shut.
        const bool open = !refused && prefs.GetInt(lock->name(), 0) == 1;
        SetInteractable(ParentOf(lock), open);
        if (open) lock->SetActive(false);
    }
}

// Works out what is worn from the buttons' own click calls, so the grid needs no separate item
// list. It compares with the shared indexes in UpdateDressShop, which is why the Change methods
// call it last.
void DressShopObj::MarkChosen() {
    if (!mainGrid) return;
    std::vector<eng::Button*> items;
    mainGrid->gameObject().GetComponentsInChildren(items, true);
    for (eng::Button* b : items) {
        eng::GameObject* mark = nullptr;
        eng::Transform& t = b->gameObject().transform();
        // Looks at direct children only and stops at the first match; a button without a mark is
        // skipped.
        for (int i = 0; i < t.childCount() && !mark; ++i)
            if (t.GetChild(i)->gameObject().name() == "Chosen") mark = &t.GetChild(i)->gameObject();
        if (!mark) continue;
        bool worn = false;
        for (const eng::Event::Call& c : b->onClick.calls()) {
            if (c.type != "DressShopObj" || !std::holds_alternative<int>(c.arg)) continue;
            const int index = std::get<int>(c.arg);
            // A button that calls ChangeDress with 3 is marked while dressIndex is 3.
            if (c.method == "ChangeDress") worn = index == UpdateDressShop::dressIndex;
            else if (c.method == "ChangeHairs") worn = index == UpdateDressShop::hairsIndex;
            else if (c.method == "ChangeShoes") worn = index == UpdateDressShop::shoesIndex;
            else if (c.method == "ChangeBouqet") worn = index == UpdateDressShop::bouquetIndex;
        }
        mark->SetActive(worn);
    }
}

// Relies on the clicked button being the UI's selected object, with its preview as first child.
// Gives null when nothing is selected or no renderer is found.
eng::Material* DressShopObj::ClickedMaterial(bool anywhereBelow) {
    ClickedObj = world().ui().selected();
    if (!ClickedObj || ClickedObj->transform().childCount() == 0) return nullptr;
    eng::GameObject& preview = ClickedObj->transform().GetChild(0)->gameObject();
    const eng::MeshRenderer* r = anywhereBelow ? preview.GetComponentInChildren<eng::MeshRenderer>(true)
                                               : preview.GetComponent<eng::MeshRenderer>();
    return r ? r->sharedMaterial : nullptr;
}

void DressShopObj::Pose() {
    if (!BrideDummy || AnimNames.empty()) return;
    const int pick = world().random().Range(0, 2);
    // With a single name, a pick of 1 falls back to entry 0.
    BrideDummy->SetTrigger(AnimNames[static_cast<size_t>(pick) < AnimNames.size() ? static_cast<size_t>(pick) : 0]);
}

void DressShopObj::TraceChoice(const char* slot, int index) {
    if (eng::Trace::enabled()) eng::Trace::Emit("shop", {{"slot", slot}, {"index", index}});
}

void DressShopObj::ChangeDress(int index) {
    eng::Material* mat = ClickedMaterial(false);
    DummyPlayer->Update_Dress(index, mat, 0.0f);
    world().prefs().SetInt(GameData::Keys::DressNum, index);
    Pose();
    SoundManager::Play(SoundType::PickGem, 1.0f);
    TraceChoice("dress", index);
    MarkChosen();
}

void DressShopObj::ChangeShoes(int index) {
    // Shoes search the whole preview for a renderer, switched off objects included; dress and hair
    // look only at the preview object itself.
    eng::Material* mat = ClickedMaterial(true);
    DummyPlayer->Update_Shoes(index, 0.0f, mat, true);
    world().prefs().SetInt(GameData::Keys::ShoesNum, index);
    Pose();
    SoundManager::Play(SoundType::OnClick, 1.0f);
    TraceChoice("shoes", index);
    MarkChosen();
}

void DressShopObj::ChangeHairs(int index) {
    eng::Material* mat = ClickedMaterial(false);
    DummyPlayer->Update_Hairs(index, 0.0f, mat);
    world().prefs().SetInt(GameData::Keys::HairsNum, index);
    Pose();
    SoundManager::Play(SoundType::PickGoodObj, 1.0f);
    TraceChoice("hair", index);
    MarkChosen();
}

void DressShopObj::ChangeBouqet(int index) {
    // Unlike the other three, this reads no material, so ClickedObj keeps its earlier value.
    world().prefs().SetInt(GameData::Keys::BouqeClick, 1);
    DummyPlayer->Update_bouquet(index, 0.0f);
    world().prefs().SetInt(GameData::Keys::BouqeNum, index);
    Pose();
    SoundManager::Play(SoundType::PickGem, 1.0f);
    TraceChoice("bouquet", index);
    MarkChosen();
}

// If two overlays share a name, the last one is opened now; the other follows at the next
// RefreshLocks, as both read the same key.
void DressShopObj::GetReward(const std::string& Lockbtn) {
    eng::GameObject* lock = nullptr;
    for (eng::GameObject* l : VideoLockBtns)
        if (l && l->name() == Lockbtn) lock = l;
    if (!lock) {
        world().LogError("DressShopObj: no lock overlay named \"" + Lockbtn + "\"");
        return;
    }
    // Has to come before the write, or the reward would overwrite a saved game value.
    if (std::find(refused_.begin(), refused_.end(), lock) != refused_.end()) return;
    world().prefs().SetInt(lock->name(), 1);
    SetInteractable(ParentOf(lock), true);
    lock->SetActive(false);
    if (eng::Trace::enabled()) eng::Trace::Emit("shop", {{"unlocked", lock->name()}});
}

// A loading screen, if set, is shown instead of loading the scene from here.
void DressShopObj::OnGamePlay() {
    if (loadingScreen) {
        loadingScreen->SetActive(true);
        return;
    }
    world().scenes().LoadScene("GamePlay");
}
