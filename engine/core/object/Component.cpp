/*
 * Forwards a component's memory requests to the pool, and its enable switches and routines to the
 * world of its object.
 */
#include "engine/core/object/Component.h"

#include "engine/core/object/ComponentPool.h"
#include "engine/core/object/World.h"

namespace eng {

Component::~Component() = default;

void* Component::operator new(std::size_t bytes) { return ComponentPool::Allocate(bytes); }
// The virtual destructor makes bytes the full size of the derived type, so Free finds the pool
// Allocate used.
void Component::operator delete(void* p, std::size_t bytes) noexcept { ComponentPool::Free(p, bytes); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (!owner_ || !owner_->activeInHierarchy()) return;
    if (value) owner_->world().EnableComponent(*this);
    else owner_->world().DisableComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Also covers a missing owner, which world() would dereference.
    if (!isActiveAndEnabled() || destroyed_ || pendingDestroy_) return {};
    return world().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (handle && owner_) world().routines().Stop(handle);
    handle = {};
}

void Component::StopAllRoutines() {
    if (owner_) world().routines().StopAll(this);
}

}  // namespace eng
