/*
 * Works out where a virtual camera stands and looks, and which one is live in a world. Enabled
 * cameras sit in a shared list that Live searches; LateUpdate advances the orbit angle that
 * ComputePose reads.
 */
#include "engine/core/render/VirtualCamera.h"
#include "engine/core/math/PortableMath.h"

#include "engine/core/content/TypeBuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/object/World.h"

namespace eng {

namespace {
// The list does not own its cameras, so OnDisable must take each one out before it is destroyed.
std::vector<VirtualCamera*>& Enabled() {
    static std::vector<VirtualCamera*> list;
    return list;
}
uint64_t g_stamp = 0;
}  // namespace

void VirtualCamera::Describe(TypeBuilder<VirtualCamera>& t) {
    t.Field("priority", &VirtualCamera::priority)
        .Field("follow", &VirtualCamera::follow)
        .Field("lookAt", &VirtualCamera::lookAt)
        .Field("followOffset", &VirtualCamera::followOffset)
        .Field("extensionOffset", &VirtualCamera::extensionOffset)
        .Field("autoRotateSpeed", &VirtualCamera::autoRotateSpeed)
        .Field("fieldOfView", &VirtualCamera::fieldOfView)
        .Field("nearClipPlane", &VirtualCamera::nearClipPlane)
        .Field("farClipPlane", &VirtualCamera::farClipPlane);
}

void VirtualCamera::OnEnable() {
    // A fresh stamp on each enable lets Live prefer the camera enabled last.
    stamp_ = ++g_stamp;
    Enabled().push_back(this);
}

void VirtualCamera::OnDisable() {
    auto& l = Enabled();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void VirtualCamera::LateUpdate() {
    if (follow && autoRotateSpeed != 0.0f) {
        orbit_ += autoRotateSpeed * world().time().deltaTime();
        // Keeps the angle small over long runs without a visible jump; the sign stays, so 365
        // becomes 5 and -365 becomes -5.
        if (orbit_ >= 360.0f || orbit_ <= -360.0f) orbit_ = std::fmod(orbit_, 360.0f);
    }
}

void VirtualCamera::ComputePose(glm::vec3& position, glm::quat& rotation) const {
    const Transform& own = transform();
    position = own.position();
    rotation = own.rotation();
    if (follow && follow->gameObject().IsAlive()) {
        const glm::quat orbit = eng::portable::angleAxis(glm::radians(orbit_), glm::vec3(0, 1, 0));
        // The offset turns around the world's vertical axis: at 90 degrees (0, 0, 5) becomes (5,
        // 0, 0).
        position = follow->position() + orbit * followOffset;
    }
    if (lookAt && lookAt->gameObject().IsAlive()) {
        const glm::vec3 d = lookAt->position() - position;
        // Normalizing a near-zero vector gives no usable direction, so the camera's own rotation
        // is kept.
        if (glm::length(d) > 1e-5f) rotation = LookRotation(glm::normalize(d));
    } else if (follow && autoRotateSpeed != 0.0f) {
        // With no living lookAt target, an orbiting camera faces what it follows.
        const glm::vec3 d = follow->position() - position;
        if (glm::length(d) > 1e-5f) rotation = LookRotation(glm::normalize(d));
    }
    // Added last, along the camera's own axes, so it shifts the view without changing the aim.
    position += rotation * extensionOffset;
}

VirtualCamera* VirtualCamera::Live(const World& world) {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : Enabled()) {
        if (&v->world() != &world || !v->isActiveAndEnabled()) continue;
        // Highest priority wins and the later stamp breaks ties: with priorities 10, 10 and 5, the
        // 10 enabled last is chosen.
        if (!best || v->priority > best->priority || (v->priority == best->priority && v->stamp_ > best->stamp_))
            best = v;
    }
    return best;
}

}  // namespace eng
