/*
 * Turns a camera's fields and its object's transform into view and projection matrices and screen
 * positions, and picks the main camera. OnEnable and OnDisable keep one list shared by all worlds,
 * which main() filters each time it is asked. WorldToScreenPoint chains ViewMatrix and
 * ProjectionMatrix, then maps the result to pixels.
 */
#include "engine/core/render/Camera.h"
#include "engine/core/math/PortableMath.h"

#include "engine/core/render/Material.h"

#include "engine/core/content/MathFieldTraits.h"

#include "engine/core/content/TypeBuilder.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/object/World.h"
#include "engine/core/ui/Input.h"

namespace eng {

namespace {
// Enabled cameras in the order they were enabled; cameras are few, so a plain list does.
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> list;
    return list;
}
}  // namespace

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView, 1.0f, 179.0f)
        .Field("nearClipPlane", &Camera::nearClipPlane, 0.001f, 10000.0f)
        .Field("farClipPlane", &Camera::farClipPlane, 0.01f, 1000000.0f)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("screenEffect", &Camera::screenEffect);
}

void Camera::OnEnable() { Enabled().push_back(this); }

void Camera::OnDisable() {
    auto& l = Enabled();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

Camera* Camera::main() {
    if (!World::HasCurrent()) return nullptr;
    World* w = &World::Current();
    Camera* tagged = nullptr;
    Camera* first = nullptr;
    for (Camera* c : Enabled()) {
        // The list spans worlds, so cameras of another world must be skipped here.
        if (&c->world() != w || !c->isActiveAndEnabled()) continue;
        if (!first) first = c;
        // The strict comparison lets the camera enabled earlier win a tie: tagged depths 0, 2, 2
        // pick the second.
        if (c->gameObject().CompareTag("MainCamera") && (!tagged || c->depth > tagged->depth)) tagged = c;
    }
    return tagged ? tagged : first;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    const glm::vec3 p = t.position();
    // Left-handed like the rest of the world: +x right, +y up, +z forward.
    return glm::lookAtLH(p, p + t.forward(), t.up());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    // The limits keep the matrix finite: the half-angle stays below 90 degrees and far stays
    // beyond near, so near 5 with far 2 gives far 5.01.
    const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    const float n = std::max(0.001f, nearClipPlane);
    const float f = std::max(n + 0.01f, farClipPlane);
    return eng::portable::perspectiveLH_NO(glm::radians(fov), std::max(0.01f, aspect), n, f);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::ivec2 screen = World::Current().input().screenSize();
    const float aspect = static_cast<float>(screen.x) / static_cast<float>(screen.y);
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix(aspect) * view;
    // clip.w is the depth along the view, so it nears zero in the camera's own plane, where the
    // divide below would blow up.
    if (std::abs(clip.w) < 1e-6f) return glm::vec3(0.0f, 0.0f, view.z);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // NDC y points up but pixel y points down, hence the flip: y = 1 gives row 0, y = -1 the full
    // height.
    return glm::vec3((ndc.x * 0.5f + 0.5f) * static_cast<float>(screen.x),
                     (0.5f - ndc.y * 0.5f) * static_cast<float>(screen.y), view.z);
}

}  // namespace eng
