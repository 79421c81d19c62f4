#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/physics/Collider.h"

namespace eng {

class World;
class Rigidbody;

// Moves rigid bodies and reports trigger contacts, one fixed step at a time.
// Each step: integrate bodies, compute world bounds of every collider, test every collider
// that belongs to a body against all others (bounds first, then the exact shapes), and
// compare the touching pairs with the previous step to send enter, stay and exit.
class PhysicsWorld {
public:
    explicit PhysicsWorld(World&) {
        colliders_.reserve(1024);
        current_.reserve(256);
        next_.reserve(256);
        events_.reserve(256);
        // Moving colliders come and go with a level (glass pieces switched on when a pane
        // breaks): room for a busy level so the step that takes them in does not grow the list.
        moving_.reserve(256);
    }

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& b);
    void Remove(Rigidbody& b);
    void Step(float dt);
    // An object moved in the hierarchy: which body each collider belongs to is looked up again.
    void HierarchyChanged() { bodiesDirty_ = true; }

    size_t colliderCount() const { return liveColliders_; }
    size_t touchingPairs() const { return current_.size(); }

private:
    struct Entry {
        Collider* collider = nullptr;
        uint32_t id = 0;
        Rigidbody* body = nullptr;
        Aabb bounds;
        bool trigger = false;  // the collider's isTrigger, read each step
        WorldShape shape;      // recomputed only when the transform or the shape values changed
        bool shapeValid = false;
        uint32_t transformChanges = 0;
        Collider::ShapeKey key;
    };
    struct Pair {
        uint64_t key;
        int32_t a, b;  // slots
        uint32_t idA, idB;
        bool operator<(const Pair& o) const { return key < o.key; }
    };
    enum class EventKind : uint8_t { Enter, Stay, Exit };
    struct Event {
        EventKind kind;
        int32_t a, b;
        uint32_t idA, idB;
    };
    bool Live(int32_t slot, uint32_t id) const {
        return slot >= 0 && static_cast<size_t>(slot) < entries_.size() &&
               entries_[static_cast<size_t>(slot)].collider && entries_[static_cast<size_t>(slot)].id == id;
    }
    void Dispatch(const Event& e);
    void RefreshBodies();

    std::vector<Collider*> colliders_;  // slot -> collider (null when removed)
    std::vector<Entry> entries_;
    std::vector<Aabb> bounds_;  // slot -> world bounds of this step, packed for the pair search
    std::vector<int32_t> freeSlots_;
    std::vector<Rigidbody*> bodies_;
    std::vector<int32_t> moving_;
    std::vector<Pair> current_, next_;
    std::vector<Event> events_;
    size_t liveColliders_ = 0;
    bool bodiesDirty_ = true;
};

}  // namespace eng
