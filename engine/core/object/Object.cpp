#include "engine/core/object/Object.h"

namespace eng {

namespace {
uint32_t g_nextId = 1;
}

Object::Object() : id_(g_nextId++) {}

Object::~Object() { MarkDead(); }

const std::shared_ptr<bool>& Object::AliveToken() const {
    if (!token_) token_ = std::make_shared<bool>(!destroyed_);
    return token_;
}

void Object::MarkDead() {
    destroyed_ = true;
    if (token_) *token_ = false;
}

}  // namespace eng
