#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/object/Transform.h"

namespace eng {

class GameObject;

// Where a world's transforms live: blocks of 512 side by side, handed out in order and reused
// as objects go. Objects made together (a scene, a template copy) get neighbouring transforms,
// so the frame's moves and world-matrix walks read dense memory instead of one scattered
// object after another. A transform never moves while its object lives.
class TransformStore {
public:
    TransformStore() = default;
    ~TransformStore();
    TransformStore(const TransformStore&) = delete;
    TransformStore& operator=(const TransformStore&) = delete;

    Transform* Make(GameObject& owner);
    void Release(Transform* t) noexcept;

    size_t liveCount() const { return live_; }
    size_t capacity() const { return blocks_.size() * kPerBlock; }

    static constexpr size_t kPerBlock = 512;  // 64 KiB a block

private:
    union Slot {
        Slot* next;
        alignas(Transform) std::byte bytes[sizeof(Transform)];
    };
    std::vector<std::unique_ptr<Slot[]>> blocks_;
    Slot* free_ = nullptr;
    size_t usedInLast_ = kPerBlock;  // slots of the last block handed out at least once
    size_t live_ = 0;
};

}  // namespace eng
