/*
 * Finds a scene's first root object with a given name, skipping roots already waiting to be
 * destroyed.
 */
#include "engine/core/object/Scene.h"

#include "engine/core/object/GameObject.h"

namespace eng {

Scene::~Scene() = default;

GameObject* Scene::FindRoot(const std::string& name) const {
    for (const auto& r : roots_)
        if (r->name() == name && !r->pendingDestroy()) return r.get();
    return nullptr;
}

}  // namespace eng
