#pragma once
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {

// A camera placement the camera brain can blend to. With a follow target it sits at
// follow + followOffset (world axes, turned by the auto-rotation orbit); without one it sits
// where its own object is. With a look-at target it faces it; otherwise it keeps its own
// rotation. extensionOffset is then added in the camera's own axes (right, up, forward).
// The highest-priority active virtual camera is the live one.
class VirtualCamera final : public Component {
public:
    int priority = 10;
    Transform* follow = nullptr;
    Transform* lookAt = nullptr;
    glm::vec3 followOffset{0.0f, 3.0f, -6.0f};
    glm::vec3 extensionOffset{0.0f};
    float autoRotateSpeed = 0.0f;  // degrees per second around the follow target
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    VirtualCamera() { Listen(kLateUpdate); }
    static void Describe(TypeBuilder<VirtualCamera>& t);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // The placement it asks for now.
    void ComputePose(glm::vec3& position, glm::quat& rotation) const;
    float orbitAngle() const { return orbit_; }
    // Order of activation, to let the latest of equal priorities win.
    uint64_t activationStamp() const { return stamp_; }

    // The live virtual camera of a world: highest priority, the latest activated on ties.
    static VirtualCamera* Live(const World& world);

private:
    float orbit_ = 0.0f;
    uint64_t stamp_ = 0;
};

}  // namespace eng
