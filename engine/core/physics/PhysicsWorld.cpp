/*
 * Keeps colliders and bodies in slot tables and turns overlaps into trigger callbacks. Adding or
 * removing either kind marks the body links dirty, and the next step rebuilds them before it moves
 * anything. A step then integrates bodies, refreshes cached shapes, gathers touching pairs, merges
 * them with the previous step's sorted list and dispatches the resulting events last. Slots get
 * reused, so pairs and events carry instance ids beside slot numbers, and both must match before a
 * callback goes out.
 */
#include "engine/core/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/object/World.h"
#include "engine/core/physics/Rigidbody.h"

namespace eng {

void PhysicsWorld::Add(Collider& c) {
    if (c.physicsSlot >= 0) return;
    int32_t slot;
    // Reusing a freed slot keeps the tables from growing; bounds_ grows together with entries_
    // because both are indexed by slot.
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<int32_t>(entries_.size());
        entries_.emplace_back();
        bounds_.emplace_back();
        // Room for every slot to come free, so that removing a collider mid-run never allocates.
        if (freeSlots_.capacity() < entries_.capacity()) freeSlots_.reserve(entries_.capacity());
    }
    Entry& e = entries_[static_cast<size_t>(slot)];
    // A reused slot still holds its former owner's data. The reset clears shapeValid, which forces
    // a fresh shape on the next step.
    e = Entry{};
    e.collider = &c;
    e.id = c.InstanceId();
    c.physicsSlot = slot;
    ++liveColliders_;
    bodiesDirty_ = true;
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.physicsSlot < 0) return;
    // The entry stays in place, so slot numbers held by other colliders, moving_ and current_ keep
    // their meaning.
    entries_[static_cast<size_t>(c.physicsSlot)].collider = nullptr;
    freeSlots_.push_back(c.physicsSlot);
    c.physicsSlot = -1;
    --liveColliders_;
    bodiesDirty_ = true;
    // Its pairs vanish without an exit, as with a destroyed or disabled volume.
}

void PhysicsWorld::Add(Rigidbody& b) {
    if (b.physicsSlot >= 0) return;
    b.physicsSlot = static_cast<int>(bodies_.size());
    bodies_.push_back(&b);
    bodiesDirty_ = true;
}

void PhysicsWorld::Remove(Rigidbody& b) {
    if (b.physicsSlot < 0) return;
    // Nulling instead of erasing keeps the other bodies' slots valid until RefreshBodies compacts
    // the list.
    bodies_[static_cast<size_t>(b.physicsSlot)] = nullptr;
    b.physicsSlot = -1;
    bodiesDirty_ = true;
}

void PhysicsWorld::RefreshBodies() {
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), nullptr), bodies_.end());
    // Compaction shifts bodies, so slots are renumbered: with slot 1 removed from three, the body
    // in slot 2 moves to slot 1.
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->physicsSlot = static_cast<int>(i);
    moving_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.collider) continue;
        e.body = e.collider->attachedRigidbody();
        if (e.body) moving_.push_back(static_cast<int32_t>(i));
    }
    bodiesDirty_ = false;
}

void PhysicsWorld::Step(float dt) {
    if (bodiesDirty_) RefreshBodies();
    for (Rigidbody* b : bodies_)
        if (b) b->Integrate(dt, gravity);

    // Runs after integration so that shapes follow this step's positions. A shape is rebuilt only
    // if the slot is new, the transform's change count differs or the collider's own values
    // differ.
    for (size_t k = 0; k < entries_.size(); ++k) {
        Entry& e = entries_[k];
        if (!e.collider) {
            bounds_[k] = Aabb{glm::vec3(1e30f), glm::vec3(-1e30f)};  // an empty slot meets nothing
            continue;
        }
        const uint32_t changes = e.collider->transform().changeCount();
        const Collider::ShapeKey key = e.collider->Key();
        if (!e.shapeValid || changes != e.transformChanges || !(key == e.key)) {
            e.shape = e.collider->ComputeShape();
            e.bounds = Collider::Bounds(e.shape);
            e.transformChanges = changes;
            e.key = key;
            e.shapeValid = true;
        }
        bounds_[k] = e.bounds;
        e.trigger = e.collider->isTrigger;
    }

    next_.clear();
    const size_t n = entries_.size();
    // Only colliders with a body start a search, so two static volumes are not tested against each
    // other.
    for (const int32_t ms : moving_) {
        const Entry& m = entries_[static_cast<size_t>(ms)];
        if (!m.collider) continue;
        for (size_t j = 0; j < n; ++j) {
            // Bounds first, from their own tight array: most pairs end here.
            if (!m.bounds.Overlaps(bounds_[j])) continue;
            const Entry& o = entries_[j];
            if (!o.collider || static_cast<int32_t>(j) == ms) continue;
            if (!m.trigger && !o.trigger) continue;
            if (o.body == m.body) continue;  // parts of one body never touch each other
            // A pair of two moving colliders is tested once, from the lower slot.
            if (o.body && static_cast<int32_t>(j) < ms) continue;
            if (!ShapesOverlap(m.shape, o.shape)) continue;
            const bool mFirst = m.id < o.id;
            Pair p;
            p.a = mFirst ? ms : static_cast<int32_t>(j);
            p.b = mFirst ? static_cast<int32_t>(j) : ms;
            p.idA = entries_[static_cast<size_t>(p.a)].id;
            p.idB = entries_[static_cast<size_t>(p.b)].id;
            // The smaller id goes in the high half, so a pair gets the same key whichever side
            // found it: ids 12 and 7 give (7 << 32) | 12.
            p.key = (static_cast<uint64_t>(p.idA) << 32) | p.idB;
            next_.push_back(p);
        }
    }
    std::sort(next_.begin(), next_.end());

    // Compare with the previous step: merge two sorted lists.
    events_.clear();
    size_t i = 0, j = 0;
    // Previous keys {3, 5} against new keys {5, 9} give Exit for 3, Stay for 5 and Enter for 9.
    // Both lists must be sorted and free of duplicates.
    while (i < current_.size() || j < next_.size()) {
        if (j == next_.size() || (i < current_.size() && current_[i].key < next_[j].key)) {
            const Pair& p = current_[i++];
            // Old pairs may name slots that were freed or reused since the last step, hence the id
            // check.
            if (Live(p.a, p.idA) && Live(p.b, p.idB)) events_.push_back(Event{EventKind::Exit, p.a, p.b, p.idA, p.idB});
        } else if (i == current_.size() || next_[j].key < current_[i].key) {
            const Pair& p = next_[j++];
            events_.push_back(Event{EventKind::Enter, p.a, p.b, p.idA, p.idB});
        } else {
            const Pair& p = next_[j++];
            ++i;
            events_.push_back(Event{EventKind::Stay, p.a, p.b, p.idA, p.idB});
        }
    }
    // Swapped before dispatch, so touchingPairs() called from a callback already counts this
    // step's pairs.
    std::swap(current_, next_);
    for (const Event& e : events_) Dispatch(e);
}

void PhysicsWorld::Dispatch(const Event& e) {
    // Callbacks may disable or destroy either side; check before each delivery.
    auto deliverTo = [&](GameObject& obj, int32_t selfSlot, uint32_t selfId, int32_t otherSlot, uint32_t otherId) {
        // Indexing with the size read again each round allows for a callback that changes the
        // component list.
        for (size_t k = 0; k < obj.components().size(); ++k) {
            if (!Live(selfSlot, selfId) || !Live(otherSlot, otherId)) return;
            // Looked up anew each round, since a callback that adds a collider can reallocate
            // entries_.
            Collider* other = entries_[static_cast<size_t>(otherSlot)].collider;
            Component* c = obj.components()[k].get();
            if (!c->isActiveAndEnabled()) continue;
            switch (e.kind) {
                case EventKind::Enter:
                    c->OnTriggerEnter(*other);
                    break;
                case EventKind::Stay:
                    c->OnTriggerStay(*other);
                    break;
                case EventKind::Exit:
                    c->OnTriggerExit(*other);
                    break;
            }
        }
    };
    // Each side hears it on the collider's object, and on its body's object when the
    // collider sits on a child of the body.
    auto deliver = [&](int32_t selfSlot, uint32_t selfId, int32_t otherSlot, uint32_t otherId) {
        if (!Live(selfSlot, selfId) || !Live(otherSlot, otherId)) return;
        const Entry& self = entries_[static_cast<size_t>(selfSlot)];
        GameObject* colliderObject = &self.collider->gameObject();
        GameObject* bodyObject = self.body ? &self.body->gameObject() : nullptr;
        // The first delivery may destroy the body's object, so a weak handle is tested before the
        // second. Comparing the two objects prevents double delivery when the collider sits on the
        // body itself.
        Weak<GameObject> bodyAlive(bodyObject);
        deliverTo(*colliderObject, selfSlot, selfId, otherSlot, otherId);
        if (bodyObject && bodyObject != colliderObject && bodyAlive && Live(selfSlot, selfId))
            deliverTo(*bodyObject, selfSlot, selfId, otherSlot, otherId);
    };
    deliver(e.a, e.idA, e.b, e.idB);
    deliver(e.b, e.idB, e.a, e.idA);
}

}  // namespace eng
