// The top floor of the core: the world's assembly (it makes every system), its frame loop and
// the cloning of object trees. The rest of World (objects, lifecycle, destruction) is in
// object/World.cpp and knows none of the systems above the object floor.
#include "engine/core/object/World.h"

#include <algorithm>
#include <cassert>
#include <functional>

#include "engine/core/content/CloneMap.h"
#include "engine/core/content/ResourceStore.h"
#include "engine/core/content/SceneManager.h"
#include "engine/core/math/Random.h"
#include "engine/core/object/Component.h"
#include "engine/core/object/ComponentRegistry.h"
#include "engine/core/object/SceneArena.h"
#include "engine/core/physics/PhysicsWorld.h"
#include "engine/core/platform/LogSink.h"
#include "engine/core/platform/Services.h"
#include "engine/core/tween/TweenSystem.h"
#include "engine/core/ui/Input.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/world/EngineComponents.h"

namespace eng {

namespace detail {
extern const Time* g_clock;
extern World* g_currentWorld;
}  // namespace detail

World::World(const WorldConfig& config) : routines_(time_), services_(config.services), prefs_(config.prefs) {
    assert(services_ && prefs_);
    detail::g_currentWorld = this;
    detail::g_clock = &time_;
    Random::Global().Seed(config.seed);
    physics_ = std::make_unique<PhysicsWorld>(*this);
    tweens_ = std::make_unique<TweenSystem>(*this);
    input_ = std::make_unique<Input>();
    ui_ = std::make_unique<UiSystem>(*this);
    resources_ = std::make_unique<ResourceStore>(*this, config.contentDir, config.assets);
    RegisterCoreAssetLoaders(*resources_);
    scenes_ = std::make_unique<SceneManager>(*this);
    active_ = std::make_unique<Scene>("", -1);
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    updateList_.reserve(1024);
    fixedList_.reserve(256);
    lateList_.reserve(256);
    startList_.reserve(1024);
    pendingDestroy_.reserve(256);           // objects destroyed mid-run (passed pickups) queue without allocating
    pendingComponentDestroy_.reserve(256);  // and components (the spin of every diamond a magnet pulls)
    timedDestroy_.reserve(64);              // and timed removals (walkers setting out)
}

World::~World() {
    detail::g_currentWorld = this;
    DestroySceneObjects(*active_);
    DestroySceneObjects(*persistent_);
    keptArenas_.clear();
    routines_.Clear();
    scenes_.reset();
    resources_.reset();  // templates hold components; go before the systems they use
    if (detail::g_currentWorld == this) detail::g_currentWorld = nullptr;
    if (detail::g_clock == &time_) detail::g_clock = nullptr;
}

Random& World::random() { return Random::Global(); }

void World::Log(std::string_view text) { services_->log->Info(text); }
void World::LogWarning(std::string_view text) { services_->log->Warning(text); }
void World::LogError(std::string_view text) { services_->log->Error(text); }

// ---------------------------------------------------------------- cloning

// Copies trees object by object, then their fields, with one map from originals to copies.
class TreeCopier {
public:
    explicit TreeCopier(World& world) : world_(world) {
        if (world_.copyListsTaken_) return;
        world_.copyListsTaken_ = owns_ = true;
        map_.SwapStorage(world_.copySources_);
        pairs_.swap(world_.copyPairs_);
    }
    ~TreeCopier() {
        if (!owns_) return;
        map_.SwapStorage(world_.copySources_);
        pairs_.clear();
        pairs_.swap(world_.copyPairs_);
        world_.copyListsTaken_ = false;
    }
    TreeCopier(const TreeCopier&) = delete;
    TreeCopier& operator=(const TreeCopier&) = delete;

    std::unique_ptr<GameObject> Copy(const GameObject& src) {
        EnsureRoom(1 + src.components_.size());
        auto dst = std::make_unique<GameObject>(world_, src.name_);
        map_.Add(&src, dst.get());
        dst->tag_ = src.tag_;
        dst->activeSelf_ = src.activeSelf_;
        dst->transform_->localPosition_ = src.transform_->localPosition_;
        dst->transform_->localRotation_ = src.transform_->localRotation_;
        dst->transform_->localScale_ = src.transform_->localScale_;
        dst->components_.reserve(src.components_.size());
        for (const auto& c : src.components_) {
            if (!GameObject::IsComponentLive(c.get()) || !c->type_) continue;
            auto nc = c->type_->create();
            nc->type_ = c->type_;
            nc->enabled_ = c->enabled_;
            Component* raw = nc.get();
            map_.Add(c.get(), raw);
            pairs_.emplace_back(c.get(), raw);
            dst->Attach(std::move(nc));
        }
        dst->children_.reserve(src.children_.size());
        for (const auto& ch : src.children_) {
            if (ch->pendingDestroy_) continue;
            dst->AppendChild(Copy(*ch));
        }
        return dst;
    }
    // The lists grow on the heap, never in the arena a copy is made in: they outlive the copy.
    // They are the world's and keep their room, so once warm a copy makes them no longer.
    void EnsureRoom(size_t entries) {
        if (map_.room() >= entries && pairs_.capacity() - pairs_.size() >= entries) return;
        SceneArena::Scope heap(nullptr);
        const size_t want = std::max<size_t>({map_.size() * 2, map_.size() + entries, 256});
        map_.Reserve(want);
        pairs_.reserve(want);
    }
    // Once every tree is copied: the fields, references remapped into the copies.
    void CopyFields() {
        for (const auto& [src, dst] : pairs_)
            for (const FieldInfo& f : src->type_->fields) f.copy(src, dst, map_);
    }

private:
    World& world_;
    CloneMap map_;
    std::vector<std::pair<const Component*, Component*>> pairs_;
    bool owns_ = false;  // the lists are the world's, given back at the end
};

// The copier's own lists grow on the heap (EnsureRoom): they end with the copy, not the scene.
std::unique_ptr<GameObject> World::CloneTree(const GameObject& original, SceneArena* arena) {
    TreeCopier copier(*this);
    SceneArena::Scope into(arena);
    auto root = copier.Copy(original);
    copier.CopyFields();
    return root;
}

std::vector<std::unique_ptr<GameObject>> World::CloneTrees(const std::vector<std::unique_ptr<GameObject>>& originals,
                                                           SceneArena* arena) {
    TreeCopier copier(*this);
    std::vector<std::unique_ptr<GameObject>> out;
    out.reserve(originals.size());
    SceneArena::Scope into(arena);
    for (const auto& o : originals) out.push_back(copier.Copy(*o));
    copier.CopyFields();
    return out;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    auto clone = CloneTree(original, ArenaForCopiesInto(parent ? parent->gameObject().scene_ : active_.get()));
    GameObject* raw = clone.get();
    if (parent) {
        GameObject& p = parent->gameObject();
        p.AppendChild(std::move(clone));
        SetSceneRecursive(*raw, p.scene_);
        raw->transform_->dirty_ = false;
        raw->transform_->MarkDirty();
        ActivateTree(*raw);
        return raw;
    }
    return AdoptRoot(std::move(clone), *active_);
}

GameObject* World::Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
    auto clone = CloneTree(original, ArenaForCopiesInto(parent ? parent->gameObject().scene_ : active_.get()));
    GameObject* raw = clone.get();
    Scene* scene = active_.get();
    if (parent) {
        GameObject& p = parent->gameObject();
        p.AppendChild(std::move(clone));
        scene = p.scene_;
    } else {
        active_->roots_.push_back(std::move(clone));
    }
    SetSceneRecursive(*raw, scene);
    raw->transform_->dirty_ = false;
    raw->transform_->MarkDirty();
    raw->transform_->SetPosition(position);
    raw->transform_->SetRotation(rotation);
    ActivateTree(*raw);
    return raw;
}

// A move in the hierarchy is an object matter, but the physics hears of it: its colliders may
// now belong to another body.
void World::Reparent(GameObject& object, GameObject* newParent) {
    std::unique_ptr<GameObject> holder;
    DetachFromParent(object, holder);
    if (!holder) return;
    Scene* scene = newParent ? newParent->scene_ : (object.scene_ ? object.scene_ : active_.get());
    if (newParent) newParent->AppendChild(std::move(holder));
    else if (scene) scene->roots_.push_back(std::move(holder));
    SetSceneRecursive(object, scene);
    object.transform_->dirty_ = false;
    object.transform_->MarkDirty();
    if (scene) object.RefreshActiveInHierarchy(newParent ? newParent->activeInHierarchy_ : true);
    physics_->HierarchyChanged();  // its colliders may now belong to another body
}

// ---------------------------------------------------------------- the frame

void World::Frame(float realDeltaSeconds) {
    if (appPaused_) return;  // in the background: the clocks stand still
    detail::g_currentWorld = this;
    detail::g_clock = &time_;
    inFrame_ = true;
    const float real = realDeltaSeconds < 0.0f ? 0.0f : realDeltaSeconds;
    const float unscaled = std::min(real, time_.maximumDeltaTime_);
    time_.frameCount_ += 1;
    time_.realTime_ += real;
    time_.unscaledDeltaTime_ = unscaled;
    time_.unscaledTime_ += unscaled;
    time_.deltaTime_ = unscaled * time_.timeScale_;
    time_.time_ += time_.deltaTime_;

    // 1. input
    input_->BeginFrame();
    ui_->ProcessPointer();

    // 2. physics steps
    time_.fixedAccumulator_ += time_.deltaTime_;
    int steps = 0;
    while (time_.fixedAccumulator_ + 1e-7 >= time_.fixedDeltaTime_ && steps < 16) {
        time_.inFixedStep_ = true;
        RunPendingStarts();
        RunList(fixedList_, &Component::FixedUpdate);
        physics_->Step(time_.fixedDeltaTime_);
        routines_.ResumeFixed();
        time_.fixedTime_ += time_.fixedDeltaTime_;
        time_.fixedAccumulator_ -= time_.fixedDeltaTime_;
        time_.inFixedStep_ = false;
        ++steps;
    }
    if (steps == 16) time_.fixedAccumulator_ = 0.0;

    // 3. updates
    RunPendingStarts();
    RunList(updateList_, &Component::Update);

    // 4. routines and tweens
    routines_.ResumeFrame();
    tweens_->Update(time_.deltaTime_, time_.unscaledDeltaTime_);

    // 5. late updates
    RunList(lateList_, &Component::LateUpdate);

    // 6. destruction
    if (!timedDestroy_.empty()) {
        for (size_t i = 0; i < timedDestroy_.size();) {
            if (!timedDestroy_[i].object) {
                timedDestroy_.erase(timedDestroy_.begin() + static_cast<long>(i));
            } else if (time_.time_ >= timedDestroy_[i].at) {
                GameObject* o = timedDestroy_[i].object.Get();
                timedDestroy_.erase(timedDestroy_.begin() + static_cast<long>(i));
                Destroy(o);
            } else {
                ++i;
            }
        }
    }
    while (!pendingComponentDestroy_.empty()) {
        Component* c = pendingComponentDestroy_.back();
        pendingComponentDestroy_.pop_back();
        DestroyComponentNow(*c);
    }
    while (!pendingDestroy_.empty()) {
        GameObject* o = pendingDestroy_.back();
        DestroyNow(*o);  // removes itself (and its subtree) from the list
    }

    // 7. scene loads (a scene that started last frame has had its first frame)
    if (active_->arenaFrames_ > 0) --active_->arenaFrames_;
    scenes_->EndOfFrame();

    CompactLists();
    input_->EndFrame();
    inFrame_ = false;
}

}  // namespace eng
