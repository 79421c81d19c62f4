/*
 * Registers the body with the physics world while enabled and advances its velocity, position and
 * rotation once per physics step.
 */
#include "engine/core/physics/Rigidbody.h"
#include "engine/core/math/PortableMath.h"

#include "engine/core/content/TypeBuilder.h"

#include <glm/gtx/quaternion.hpp>

#include "engine/core/object/World.h"
#include "engine/core/physics/PhysicsWorld.h"

namespace eng {

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
    t.Field("velocity", &Rigidbody::velocity)
        .Field("angularVelocity", &Rigidbody::angularVelocity)
        .Field("mass", &Rigidbody::mass, 0.0f, 1000000.0f)
        .Field("drag", &Rigidbody::drag, 0.0f, 1000000.0f)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("constraints", &Rigidbody::constraints);
}

void Rigidbody::OnEnable() { world().physics().Add(*this); }
void Rigidbody::OnDisable() { world().physics().Remove(*this); }

void Rigidbody::Integrate(float dt, const glm::vec3& gravity) {
    // A kinematic body keeps its velocity values, but they do not move it here.
    if (isKinematic) return;
    if (useGravity) velocity += gravity * dt;
    // Dividing keeps the factor between 0 and 1 for any positive step, so drag cannot reverse the
    // motion: drag 2 at dt 0.5 halves the velocity.
    if (drag > 0.0f) velocity *= 1.0f / (1.0f + drag * dt);
    // Freezing comes after gravity and drag, so gravity cannot build up speed on a frozen axis.
    if (constraints & kFreezePositionX) velocity.x = 0.0f;
    if (constraints & kFreezePositionY) velocity.y = 0.0f;
    if (constraints & kFreezePositionZ) velocity.z = 0.0f;
    if (constraints & kFreezeRotationX) angularVelocity.x = 0.0f;
    if (constraints & kFreezeRotationY) angularVelocity.y = 0.0f;
    if (constraints & kFreezeRotationZ) angularVelocity.z = 0.0f;
    Transform& tr = transform();
    if (velocity != glm::vec3(0.0f)) tr.SetPosition(tr.position() + velocity * dt);
    const float w = glm::length(angularVelocity);
    // The threshold avoids dividing by a near-zero length. Multiplying on the left turns the body
    // about world axes.
    if (w > 1e-6f) tr.SetRotation(eng::portable::angleAxis(w * dt, angularVelocity / w) * tr.rotation());
}

}  // namespace eng
