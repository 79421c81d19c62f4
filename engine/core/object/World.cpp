/*
 * Keeps a world's object trees and takes their components through waking, enabling, starting,
 * per-frame calls and destruction. Trees are owned by unique_ptr in a scene's roots or a parent's
 * children, so placing, moving and freeing an object come down to handing that pointer on and then
 * updating its scene and active state. Enabling a component enters it into the per-frame lists;
 * disabling only blanks its entry, and CompactLists closes the gaps later, so a callback may
 * switch components off in the middle of a walk. Destroying an object that is in a scene is
 * queued, or done at once through DestroyImmediate unless objects are waking.
 */
#include "engine/core/object/World.h"

#include <algorithm>
#include <cassert>

#include <functional>

#include "engine/core/object/Component.h"
#include "engine/core/object/SceneArena.h"

namespace eng {

// World's assembly (the systems), its frame loop and cloning are on the core's top floor,
// engine/core/world/WorldAssembly.cpp; this file is the object side: creation, lifecycle,
// lookup and destruction.

namespace detail {
// Not owning. Null means there is no current world, which is what HasCurrent tests.
World* g_currentWorld = nullptr;
}  // namespace detail

// The arena test is made for each object of the subtree, since a child may come from another arena
// than its parent. A null scene takes the tree out of any scene.
void World::SetSceneRecursive(GameObject& o, Scene* s) {
    // An object made in one scene's arena that moves to another scene (or out of any) must not
    // lose its memory when its first scene goes.
    if (o.scene_ != s)
        if (SceneArena* a = SceneArena::OwnerOf(&o); a && (!s || s->arena_.get() != a)) KeepArena(*a);
    // Written after the test above, which needs the old scene to tell a move from a repeat.
    o.scene_ = s;
    for (const auto& c : o.children()) SetSceneRecursive(*c, s);
}

// Needs a current world; code that may run without one asks HasCurrent first.
World& World::Current() {
    assert(detail::g_currentWorld);
    return *detail::g_currentWorld;
}
bool World::HasCurrent() { return detail::g_currentWorld != nullptr; }

// Drops every entry equal to `o`, so an observer added twice is gone after one call, and an
// unknown one changes nothing.
void World::RemoveObserver(WorldObserver* o) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

// ---------------------------------------------------------------- objects

SceneArena* World::ArenaForCopiesInto(const Scene* scene) {
    return scene && scene->arenaFrames_ > 0 ? scene->arena_.get() : nullptr;
}

// A moved tree calls this once for each object that leaves its arena, so the search keeps the
// arena listed once.
void World::KeepArena(SceneArena& arena) {
    for (const auto& kept : keptArenas_)
        if (kept.get() == &arena) return;
    // Shares ownership with whoever holds the arena already, so it must be held by a shared_ptr;
    // the scene can then drop its own share without freeing the memory.
    keptArenas_.push_back(arena.shared_from_this());
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    // Taken before the moves below empty `obj`. It stays valid because only the ownership moves,
    // not the object.
    GameObject* raw = obj.get();
    if (parent) {
        GameObject& p = parent->gameObject();
        p.AppendChild(std::move(obj));
        SetSceneRecursive(*raw, p.scene_);
        // Activation comes after the parent and the scene are set. Under a parent without a scene,
        // such as a template, it is skipped and the new object stays asleep.
        if (p.scene_) raw->RefreshActiveInHierarchy(p.activeInHierarchy_);
        return raw;
    }
    return AdoptRoot(std::move(obj), *active_);
}

GameObject* World::AdoptRoot(std::unique_ptr<GameObject> object, Scene& scene) {
    GameObject* raw = object.get();
    raw->ClearParent();
    scene.roots_.push_back(std::move(object));
    SetSceneRecursive(*raw, &scene);
    // The old world matrix no longer holds under the new placement. The flag is cleared first so
    // that MarkDirty meets a clean transform and not one already marked.
    raw->transform_->dirty_ = false;
    raw->transform_->MarkDirty();
    // Last, because Awake and OnEnable run from here and may ask for the object's scene or place.
    ActivateTree(*raw);
    return raw;
}

// An object counts as active only if every object above it does: below an active root, a child
// with activeSelf_ off gives false for itself and for all its descendants.
void World::MarkActiveTree(GameObject& root, bool parentActive) {
    const bool now = parentActive && root.activeSelf_ && !root.pendingDestroy_;
    // An object that has already woken keeps its flag, since its components were enabled or
    // disabled to match it; the walk still goes on below it.
    if (!root.awoken_) root.activeInHierarchy_ = now;
    for (const auto& c : root.children_) MarkActiveTree(*c, now);
}

void World::ActivateTree(GameObject& root) {
    if (!root.scene_) return;
    // A root has no parent to hold it back, so it is treated as if under an active one.
    const bool parentActive = root.parent_ ? root.parent_->activeInHierarchy_ : true;
    root.RefreshActiveInHierarchy(parentActive);
}

// Moves the owning pointer into `holder`, which then decides how long the object lives. `holder`
// stays empty if the object is in no list. scene_ is left as it was, for the caller to update.
void World::DetachFromParent(GameObject& object, std::unique_ptr<GameObject>& holder) {
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (object.parent_) list = &object.parent_->children_;
    else if (object.scene_) list = &object.scene_->roots_;
    if (!list) return;
    // From the back: a scene or a parent is emptied last first, so taking every object away
    // stays linear in their number.
    for (auto it = list->end(); it != list->begin();) {
        --it;
        if (it->get() == &object) {
            holder = std::move(*it);
            list->erase(it);
            // hasChildren_ mirrors whether the parent's list is empty, so it is refreshed right
            // after the erase.
            if (object.parent_) object.parent_->transform_->hasChildren_ = !list->empty();
            break;
        }
    }
    // Only now, since the steps above still reach the list through parent_.
    object.ClearParent();
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    object->persistent_ = true;
    // A child already in the persistent scene returns here and stays under its parent. One from
    // another scene is cut loose below and becomes a root.
    if (object->scene_ == persistent_.get()) return;
    std::unique_ptr<GameObject> holder;
    DetachFromParent(*object, holder);
    // An object with neither parent nor scene has no pointer to hand over, so only its persistent_
    // flag changes.
    if (!holder) return;
    persistent_->roots_.push_back(std::move(holder));
    SetSceneRecursive(*object, persistent_.get());
    object->transform_->dirty_ = false;
    object->transform_->MarkDirty();
}

GameObject* World::Find(std::string_view name) const {
    if (name.find('/') != std::string_view::npos) {
        // For "a/b/c" a root must be named "a" and is then asked for "b/c". A root without such a
        // descendant does not end the search, as a later one may share its name.
        const size_t slash = name.find('/');
        for (const Scene* s : {active_.get(), persistent_.get()})
            for (const auto& r : s->roots())
                if (r->activeInHierarchy() && r->name() == name.substr(0, slash))
                    if (GameObject* o = r->FindDescendant(name.substr(slash + 1)); o && o->activeInHierarchy())
                        return o;
        return nullptr;
    }
    std::function<GameObject*(GameObject&)> walk = [&](GameObject& o) -> GameObject* {
        // Everything below an inactive object is inactive too, so the whole branch is skipped.
        if (!o.activeInHierarchy()) return nullptr;
        if (o.name() == name) return &o;
        for (const auto& c : o.children())
            if (GameObject* f = walk(*c)) return f;
        return nullptr;
    };
    for (const Scene* s : {active_.get(), persistent_.get()})
        for (const auto& r : s->roots())
            if (GameObject* f = walk(*r)) return f;
    return nullptr;
}

// Appends to `out` without clearing it, parents before their children and the active scene before
// the persistent one.
void World::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        if (o.tag() == tag) out.push_back(&o);
        for (const auto& c : o.children()) walk(*c);
    };
    for (const Scene* s : {active_.get(), persistent_.get()})
        for (const auto& r : s->roots()) walk(*r);
}

// Gathers all matches and gives the first in that order, so it costs a full walk even when an
// early object matches.
GameObject* World::FindWithTag(std::string_view tag) const {
    std::vector<GameObject*> all;
    FindAllWithTag(tag, all);
    return all.empty() ? nullptr : all.front();
}

// ---------------------------------------------------------------- lifecycle

template <typename Entry>
void World::Enlist(std::vector<Entry>& list, int32_t& slot, Entry entry) {
    // The slot is the component's own index in the list, -1 when not listed. It prevents double
    // entries and lets Unlist work without a search.
    if (slot >= 0) return;
    slot = static_cast<int32_t>(list.size());
    list.push_back(entry);
}

template <typename Entry>
void World::Unlist(std::vector<Entry>& list, int32_t& slot, bool& dirty) {
    if (slot < 0) return;
    // Blanked, not erased, so the other slots and a walk in progress stay right: taking B out of
    // A, B, C leaves A, empty, C, and C keeps slot 2.
    list[static_cast<size_t>(slot)] = Entry{};
    slot = -1;
    dirty = true;
}

void World::OnHierarchyActiveChanged(GameObject& object, bool active) {
    if (active) {
        object.awoken_ = true;
        ++waking_;  // immediate destruction waits while objects wake (see DestroyImmediate)
        // Goes by index and reads the size each time, because an Awake may add components and make
        // the vector move.
        for (size_t i = 0; i < object.components_.size(); ++i) {
            if (!object.activeInHierarchy_) break;  // an Awake turned it off again
            Component& c = *object.components_[i];
            if (c.pendingDestroy_ || c.destroyed_) continue;
            EnableComponent(c);
        }
        // A count, not a flag: an Awake that creates objects starts a pass inside this one, and
        // only the outermost end allows immediate destruction again.
        --waking_;
    } else {
        for (size_t i = 0; i < object.components_.size(); ++i) DisableComponent(*object.components_[i]);
    }
}

// Awake runs once in a component's life, even if the component itself is switched off; OnEnable
// runs once for each time it is enabled.
void World::EnableComponent(Component& c) {
    if (c.destroyed_) return;
    if (!c.awoken_) {
        // Set before the call, so that coming back here from inside Awake does not run it again.
        c.awoken_ = true;
        c.Awake();
        // Awake may have turned its own object off; OnEnable then waits for the next activation.
        if (!c.owner_->activeInHierarchy_) return;
    }
    if (!c.enabled_ || c.enabledCalled_) return;
    c.enabledCalled_ = true;
    const Listed entry{&c, c.transform_};
    if (c.listens_ & Component::kUpdate) Enlist(updateList_, c.updateSlot_, entry);
    if (c.listens_ & Component::kFixedUpdate) Enlist(fixedList_, c.fixedSlot_, entry);
    if (c.listens_ & Component::kLateUpdate) Enlist(lateList_, c.lateSlot_, entry);
    // started_ is not reset on disabling, so a component enabled again after its Start does not
    // get a second one.
    if (!c.started_) Enlist(startList_, c.startSlot_, &c);
    // Called once all entries are in, so an OnEnable that disables the component again finds them
    // to take out.
    c.OnEnable();
}

void World::DisableComponent(Component& c) {
    // Pairs OnDisable with OnEnable: a component that was not enabled, or was disabled before,
    // gets no call.
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    Unlist(updateList_, c.updateSlot_, listsDirty_);
    Unlist(fixedList_, c.fixedSlot_, listsDirty_);
    Unlist(lateList_, c.lateSlot_, listsDirty_);
    Unlist(startList_, c.startSlot_, listsDirty_);
    c.OnDisable();
    routines_.StopAll(&c);
}

void World::RunPendingStarts() {
    // Start may enable further components; they are started in the same pass.
    for (size_t i = 0; i < startList_.size(); ++i) {
        Component* c = startList_[i];
        if (!c) continue;
        startList_[i] = nullptr;
        // Out of the list before Start runs, so that a disable from inside Start finds no slot to
        // blank.
        c->startSlot_ = -1;
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    // Every entry is empty by now, so no component is left holding a slot.
    startList_.clear();
}

void World::RunList(std::vector<Listed>& list, void (Component::*fn)()) {
    // Components live wherever their objects were made; with many of them the walk waits on
    // memory, so the component a few places ahead, and its transform's hot line, are asked
    // for while this one runs. Entries added meanwhile wait for the next frame.
    constexpr size_t kAhead = 8;
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        // With 20 entries the first turn fetches entry 8, and from entry 12 on nothing is left to
        // fetch.
        if (i + kAhead < n) {
            const Listed& ahead = list[i + kAhead];
            if (ahead.component) {
                // Its start (the virtual table pointer) and its transform and flags, which lie
                // on the next line when the component starts late in one.
                __builtin_prefetch(ahead.component);
                __builtin_prefetch(&ahead.component->started_);
                __builtin_prefetch(ahead.transform);
            }
        }
        // Read by index on each turn, since a callback may enable components and so make the list
        // grow and move.
        Component* c = list[i].component;
        // Skips blanked entries, and components enabled after the last pending Starts, which must
        // not be called before their own Start.
        if (c && c->started_) (c->*fn)();
    }
}

// Moves entries, so it must not run during a RunList walk. The start list is not included because
// RunPendingStarts empties it.
void World::CompactLists() {
    if (!listsDirty_) return;
    listsDirty_ = false;
    auto compact = [](std::vector<Listed>& list, int32_t Component::*slot) {
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (Component* c = list[r].component) {
                // `w` never passes `r`, so no unread entry is overwritten and the order is kept:
                // A, empty, C becomes A, C, and C's slot goes from 2 to 1.
                list[w] = list[r];
                c->*slot = static_cast<int32_t>(w);
                ++w;
            }
        }
        list.resize(w);
    };
    compact(updateList_, &Component::updateSlot_);
    compact(fixedList_, &Component::fixedSlot_);
    compact(lateList_, &Component::lateSlot_);
}

void World::NotifyActiveChanged(GameObject& o, bool active) {
    if (!o.scene_) return;
    for (WorldObserver* obs : observers_) obs->OnActiveChanged(o, active);
}

void World::NotifySceneActivated() {
    for (WorldObserver* obs : observers_) obs->OnSceneActivated(*active_);
}

// ---------------------------------------------------------------- destruction

void World::Destroy(GameObject* object) {
    if (!object || object->pendingDestroy_) return;
    if (!object->scene_) {  // a template or a detached object: nothing runs on it
        DestroyImmediate(object);
        return;
    }
    // The flag keeps a second request from queueing the object twice. It keeps its place in the
    // tree until the end of the frame.
    object->pendingDestroy_ = true;
    pendingDestroy_.push_back(object);
}

void World::Destroy(GameObject* object, float delaySeconds) {
    if (!object) return;
    if (delaySeconds <= 0.0f) {
        Destroy(object);
        return;
    }
    // A weak reference, as the object may be gone before its time. At game time 12 a delay of 2.5
    // is due at 14.5.
    timedDestroy_.push_back(TimedDestroy{Weak<GameObject>(object), time_.time() + delaySeconds});
}

void World::Destroy(Component* component) {
    if (!component || component->pendingDestroy_ || component->destroyed_) return;
    component->pendingDestroy_ = true;
    pendingComponentDestroy_.push_back(component);
}

void World::DestroyImmediate(Component* component) {
    if (!component || component->destroyed_) return;
    if (waking_ > 0) {
        // Asked from an Awake or OnEnable while objects wake: switch it off now, free it at
        // the end of the frame, so the waking code never touches freed memory.
        component->SetEnabled(false);
        Destroy(component);
        return;
    }
    // The queue holds plain pointers, so an earlier request has to leave it before the component
    // is freed.
    pendingComponentDestroy_.erase(
        std::remove(pendingComponentDestroy_.begin(), pendingComponentDestroy_.end(), component),
        pendingComponentDestroy_.end());
    DestroyComponentNow(*component);
}

void World::DestroyComponentNow(Component& c) {
    GameObject& owner = *c.owner_;
    DisableComponent(c);
    c.StopAllRoutines();
    if (c.awoken_ && !c.destroyed_) {
        // Set before OnDestroy, so a destroy request from inside it returns early. A component
        // that never woke gets no OnDestroy.
        c.destroyed_ = true;
        c.OnDestroy();
    }
    c.destroyed_ = true;
    c.MarkDead();
    for (auto it = owner.components_.begin(); it != owner.components_.end(); ++it) {
        if (it->get() == &c) {
            // Frees the component; `c` must not be used after this.
            owner.components_.erase(it);
            break;
        }
    }
}

void World::DestroyImmediate(GameObject* object) {
    if (!object) return;
    if (waking_ > 0 && object->scene_) {
        // As above: out of the hierarchy at once, freed at the end of the frame.
        object->pendingDestroy_ = true;
        if (object->activeInHierarchy_) object->RefreshActiveInHierarchy(false);
        // Marked only while the object is switched off. Destroy ignores an object already marked,
        // so without clearing this it would not reach the queue.
        object->pendingDestroy_ = false;
        Destroy(object);
        return;
    }
    DestroyNow(*object);
}

void World::DestroyNow(GameObject& object) {
    // Leave the active hierarchy first: OnDisable everywhere below.
    object.pendingDestroy_ = true;
    if (object.activeInHierarchy_) object.RefreshActiveInHierarchy(false);
    std::function<void(GameObject&)> finish = [&](GameObject& o) {
        // Children finish before the object's own components. Nothing in the tree is freed here,
        // so an OnDestroy can still reach memory of objects already finished.
        for (size_t i = 0; i < o.children_.size(); ++i) finish(*o.children_[i]);
        for (const auto& c : o.components_) {
            routines_.StopAll(c.get());
            if (c->awoken_ && !c->destroyed_) {
                c->destroyed_ = true;
                c->OnDestroy();
            }
            c->destroyed_ = true;
            c->MarkDead();
            if (c->pendingDestroy_)
                pendingComponentDestroy_.erase(
                    std::remove(pendingComponentDestroy_.begin(), pendingComponentDestroy_.end(), c.get()),
                    pendingComponentDestroy_.end());
        }
        // The queue holds plain pointers, so no object of the tree may stay in it once the memory
        // goes.
        if (o.pendingDestroy_)
            pendingDestroy_.erase(std::remove(pendingDestroy_.begin(), pendingDestroy_.end(), &o),
                                  pendingDestroy_.end());
        o.MarkDead();
    };
    finish(object);
    std::unique_ptr<GameObject> holder;
    DetachFromParent(object, holder);
    // Frees the whole tree at once, as each object owns its children and components.
    holder.reset();
}

// Looks at the list anew each time, so a root added to this scene by an OnDestroy is destroyed
// too.
void World::DestroySceneObjects(Scene& scene) {
    while (!scene.roots_.empty()) DestroyNow(*scene.roots_.back());
}

std::unique_ptr<Scene> World::SwapActiveScene(std::unique_ptr<Scene> next) {
    // Only the pointers change places: no callback runs, and the caller now owns the old scene
    // with its objects still in it.
    std::swap(active_, next);
    return next;
}

}  // namespace eng
