#include "engine/core/object/Object.h"

#include "engine/core/object/SceneArena.h"

namespace eng {

namespace {
uint32_t g_nextId = 1;
}

Object::Object() : id_(g_nextId++) {}

Object::~Object() { MarkDead(); }

const std::shared_ptr<bool>& Object::AliveToken() const {
    if (!token_) {
        // The token outlives its object (every Weak holds it), so never in a scene's arena, even
        // when the object was copied into one: a tween or a service may hold it past the scene.
        SceneArena::Scope heap(nullptr);
        token_ = std::make_shared<bool>(!destroyed_);
    }
    return token_;
}

void Object::MarkDead() {
    destroyed_ = true;
    if (token_) *token_ = false;
}

}  // namespace eng
