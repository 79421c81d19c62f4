#pragma once
#include <glm/glm.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/math/Color.h"
#include "engine/core/object/Component.h"

namespace eng {

class Material;

// A perspective view of the scene. The main camera is the active one tagged "MainCamera"
// with the highest depth, or else the first active camera. Cameras look along their +z.
class Camera final : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.75f, 0.86f, 0.98f, 1.0f};
    float depth = 0.0f;
    // A screen effect: the camera's image is drawn through this material after the scene, before
    // the UI. Its keywords choose what it does: ENABLE_RED_CHANNEL, ENABLE_GREEN_CHANNEL and
    // ENABLE_BLUE_CHANNEL keep those colour channels (a channel not named is dropped); the colour
    // tints the image. Null: no effect.
    Material* screenEffect = nullptr;

    static void Describe(TypeBuilder<Camera>& t);

    void OnEnable() override;
    void OnDisable() override;

    // The main camera of the current world, or null.
    static Camera* main();

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    // World point to screen pixels (origin top-left, z = distance along the view); uses the
    // current screen size.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
};

}  // namespace eng
