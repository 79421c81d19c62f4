/*
 * Makes a real camera follow the live virtual camera, late in each frame. A change of live camera
 * records the current placement and lens as the start of a blend, and later frames move from that
 * start towards the live camera's pose.
 */
#include "engine/core/render/CameraBrain.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/content/MathFieldTraits.h"

#include <algorithm>

#include "engine/core/object/World.h"
#include "engine/core/render/Camera.h"
#include "engine/core/render/VirtualCamera.h"
#include "engine/core/math/PortableMath.h"

namespace eng {

void CameraBrain::Describe(TypeBuilder<CameraBrain>& t) { t.Field("blendTime", &CameraBrain::blendTime); }

void CameraBrain::LateUpdate() {
    VirtualCamera* live = VirtualCamera::Live(world());
    if (!live) return;
    Camera* cam = gameObject().GetComponent<Camera>();
    Transform& t = transform();
    if (live != active_.Get()) {
        // The first camera is taken as it is; later switches blend from where we are.
        if (active_.Get() || blending_) {
            // A switch during a blend starts again from the half-blended pose, so the view does
            // not jump. A blendTime of zero or less makes the switch a cut.
            blending_ = blendTime > 0.0f;
            blendT_ = 0.0f;
            fromPos_ = t.position();
            fromRot_ = t.rotation();
            fromFov_ = cam ? cam->fieldOfView : live->fieldOfView;
            fromFar_ = cam ? cam->farClipPlane : live->farClipPlane;
        }
        active_ = live;
    }
    glm::vec3 pos;
    glm::quat rot;
    // The target is computed anew each frame, so a blend lands on a camera that is itself moving.
    live->ComputePose(pos, rot);
    float fov = live->fieldOfView, farClip = live->farClipPlane;
    if (blending_) {
        blendT_ = std::min(1.0f, blendT_ + world().time().deltaTime() / blendTime);
        // At a quarter of the time e is 0.0625 * 2.5 = 0.156.
        const float e = blendT_ * blendT_ * (3.0f - 2.0f * blendT_);  // ease in and out
        pos = glm::mix(fromPos_, pos, e);
        rot = portable::slerp(fromRot_, rot, e);
        fov = fromFov_ + (fov - fromFov_) * e;
        farClip = fromFar_ + (farClip - fromFar_) * e;
        if (blendT_ >= 1.0f) blending_ = false;
    }
    t.SetPositionAndRotation(pos, rot);
    if (cam) {
        cam->fieldOfView = fov;
        cam->farClipPlane = farClip;
        // The near plane is not blended; it takes the live camera's value at once.
        cam->nearClipPlane = live->nearClipPlane;
    }
}

}  // namespace eng
