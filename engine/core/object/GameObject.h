#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object/Object.h"
#include "engine/core/object/Transform.h"

namespace eng {

class Component;
class Scene;
class World;

// A node of a scene: a name, a tag, an active flag, a transform, children and components.
// A game object owns its children and its components. Creation and destruction go through
// the World so that the lifecycle callbacks run in their documented order.
class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    // Survives scene loads (only meaningful on a root object; re-rooted if needed).
    bool persistent() const { return persistent_; }

    // Components.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* AddComponentByType(std::string_view typeName);  // through the component registry
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsComponentLive(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsComponentLive(c.get())) out.push_back(t);
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& ch : children_)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        ForEachComponentInChildren<T>([&out](T& t) { out.push_back(&t); }, includeInactive);
    }
    // Calls f(T&) for each live T here and below, depth first, without collecting them first (so
    // it allocates nothing). f must not change the hierarchy or add or remove components.
    template <typename T, typename F>
    void ForEachComponentInChildren(F&& f, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsComponentLive(c.get())) f(*t);
        for (const auto& ch : children_) ch->ForEachComponentInChildren<T>(f, includeInactive);
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // Room for `count` children in all: an object that takes children mid-run (an effect that
    // follows it) is given the room while its scene is built, so the frame that takes them in
    // does not grow the list.
    void ReserveChildren(size_t count) { children_.reserve(count); }
    GameObject* FindChild(std::string_view name) const;       // direct child by name
    GameObject* FindDescendant(std::string_view path) const;  // "a/b/c"

    // Calls every live component's message handler of that name (registered by its type).
    // Returns whether any handler ran.
    bool SendMessage(std::string_view method);

    bool pendingDestroy() const { return pendingDestroy_; }

private:
    friend class World;
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend class ObjectReader;
    friend class SceneManager;
    friend class TreeCopier;

    void Attach(std::unique_ptr<Component> c);
    // Takes `child` as the last child: its parent link and its transform's follow.
    void AppendChild(std::unique_ptr<GameObject> child);
    // Clears the parent links of an object that is now a root or detached.
    void ClearParent() {
        parent_ = nullptr;
        transform_->parent_ = nullptr;
    }
    static bool IsComponentLive(const Component* c);
    void RefreshActiveInHierarchy(bool parentActive);

    World* world_;
    Scene* scene_ = nullptr;
    std::string name_;
    std::string tag_;
    Transform* transform_;  // in the world's TransformStore
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // becomes true once placed in an active scene
    bool persistent_ = false;
    bool pendingDestroy_ = false;
    bool awoken_ = false;  // Awake has run on this object's components
};

}  // namespace eng
