#pragma once
#include <glm/glm.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/math/Curve.h"
#include "engine/core/object/Component.h"

namespace eng {
class VirtualCamera;
}

// The run camera: follows the runner at a fixed offset and steps back (and up) as the squad
// behind her grows; it also pulls back on narrow screens.
class CamStepBack : public eng::Component {
public:
    eng::VirtualCamera* cam = nullptr;
    eng::Curve PosBehavior = eng::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    glm::vec3 Offset{0.0f};
    glm::vec3 followOffset{0.0f};
    glm::vec3 DesirePos{0.0f};
    eng::Transform* Target = nullptr;
    bool CanFollow = false;
    eng::Transform* CamParent = nullptr;

    CamStepBack() { Listen(kLateUpdate); }
    static void Describe(eng::TypeBuilder<CamStepBack>& t);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    // steps 0..5 (score x 0.5): how far back the camera stands.
    void SetpBack(float steps);
    void adjustHeight();
};
