#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/object/Object.h"

namespace eng {

class Camera;
class VirtualCamera;

// Sits on the real camera's object. Each frame, after everything moved, it takes the live
// virtual camera (highest priority) and drives the camera's placement, field of view and far
// clip from it; when the live one changes it blends from where the camera was over
// blendTime seconds, easing in and out.
class CameraBrain final : public Component {
public:
    float blendTime = 1.0f;

    CameraBrain() { Listen(kLateUpdate); }
    static void Describe(TypeBuilder<CameraBrain>& t);

    void LateUpdate() override;

    VirtualCamera* activeCamera() const { return active_.Get(); }
    bool isBlending() const { return blending_; }
    // 0..1 progress of the running blend (1 when none).
    float blendProgress() const { return blending_ ? blendT_ : 1.0f; }

private:
    Weak<VirtualCamera> active_;
    bool blending_ = false;
    float blendT_ = 1.0f;
    glm::vec3 fromPos_{0.0f};
    glm::quat fromRot_{1.0f, 0.0f, 0.0f, 0.0f};
    float fromFov_ = 60.0f;
    float fromFar_ = 1000.0f;
};

}  // namespace eng
