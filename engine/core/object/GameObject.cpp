/*
 * Builds the object tree, passes activity changes down it and routes messages to components. Being
 * active in the hierarchy needs the object's own flag, an active parent and no pending
 * destruction; a change goes to the world first, then to the children. Components added to an
 * active object are enabled through the world at once.
 */
#include "engine/core/object/GameObject.h"

#include "engine/core/object/ComponentRegistry.h"
#include "engine/core/object/Component.h"
#include "engine/core/object/World.h"

namespace eng {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(world.transforms_.Make(*this)) {}

GameObject::~GameObject() {
    // Children first, then components, mirroring creation.
    children_.clear();
    components_.clear();
    // Released last: children and components hold pointers to this transform until they are gone.
    world_->transforms_.Release(transform_);
}

void GameObject::AppendChild(std::unique_ptr<GameObject> child) {
    child->parent_ = this;
    child->transform_->parent_ = transform_;
    children_.push_back(std::move(child));
    transform_->hasChildren_ = true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    // A root has no parent to ask, so being in a scene counts as an active parent.
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ != nullptr);
    if (scene_) RefreshActiveInHierarchy(parentActive);
    world_->NotifyActiveChanged(*this, value);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_ && !pendingDestroy_;
    if (now == activeInHierarchy_) {
        // Still walk down when newly placed trees need their first activation.
        if (!now || awoken_) return;
    }
    activeInHierarchy_ = now;
    world_->OnHierarchyActiveChanged(*this, now);
    // A callback may have switched this object off again: the children follow what it is now.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActiveInHierarchy(activeInHierarchy_);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    raw->transform_ = transform_;
    // Already set when the registry made the component; one made by AddComponent is looked up by
    // its dynamic type and stays null if unregistered.
    if (!raw->type_) raw->type_ = ComponentRegistry::Instance().Find(typeid(*raw));
    components_.push_back(std::move(c));
    if (activeInHierarchy_) {
        world_->EnableComponent(*raw);  // Awake, OnEnable, Start pending
    }
}

Component* GameObject::AddComponentByType(std::string_view typeName) {
    auto c = ComponentRegistry::Instance().Create(typeName);
    if (!c) return nullptr;
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

bool GameObject::IsComponentLive(const Component* c) { return !c->pendingDestroy_ && !c->destroyed_; }

GameObject* GameObject::FindChild(std::string_view n) const {
    for (const auto& c : children_)
        if (c->name_ == n && !c->pendingDestroy_) return c.get();
    return nullptr;
}

GameObject* GameObject::FindDescendant(std::string_view path) const {
    const GameObject* cur = this;
    while (cur && !path.empty()) {
        const size_t slash = path.find('/');
        // For "a/b", slash is 1: the first pass finds "a" and leaves "b"; then slash is npos,
        // substr takes the rest and the loop ends.
        cur = cur->FindChild(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    // An empty path leaves cur at this, which gives null rather than the object itself.
    return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

bool GameObject::SendMessage(std::string_view method) {
    bool any = false;
    // By index, since a handler may add components and reallocate the list.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!IsComponentLive(c) || !c->type_) continue;
        if (const MethodInfo* m = c->type_->FindMethod(method); m && m->arg == MethodInfo::Arg::None) {
            m->call(c, MethodArg{});
            any = true;
        }
    }
    return any;
}

}  // namespace eng
