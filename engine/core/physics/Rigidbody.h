#pragma once
#include <glm/glm.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {

// Bits of Rigidbody::constraints, laid out like the editor's: freezing position y and
// rotation z is 4 + 64 = 68.
enum RigidbodyConstraints : int {
    kFreezeNone = 0,
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezePosition = 14,
    kFreezeRotation = 112,
    kFreezeAll = 126,
};

// A body the physics step moves by its velocity (unless kinematic). Its colliders, and those
// of its children, take part in trigger detection as moving colliders.
class Rigidbody : public Component {
public:
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};  // radians per second, world axes
    float mass = 1.0f;
    float drag = 0.0f;
    bool isKinematic = false;
    bool useGravity = true;
    int constraints = kFreezeNone;

    static void Describe(TypeBuilder<Rigidbody>& t);

    void OnEnable() override;
    void OnDisable() override;

    // Moves the body now (kinematic bodies are moved this way by code).
    void MovePosition(const glm::vec3& p) { transform().SetPosition(p); }

    // One integration step: gravity, drag, constraints, position and rotation.
    void Integrate(float dt, const glm::vec3& gravity);
    int physicsSlot = -1;
};

}  // namespace eng
