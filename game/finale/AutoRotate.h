#pragma once
#include <glm/glm.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/math/Curve.h"
#include "engine/core/object/Component.h"

// Spins its object at a constant rate and can bob it up and down (diamonds and keys on the
// ramp; finale camera rigs, authored switched off until the finale turns them on).
class AutoRotate : public eng::Component {
public:
    glm::vec3 Axis{0.0f, 1.0f, 0.0f};
    bool UpDown = false;
    eng::Curve behavior;
    float speed = 1.0f;
    glm::vec3 initPos{0.0f};

    AutoRotate() { Listen(kUpdate); }
    static void Describe(eng::TypeBuilder<AutoRotate>& t);

    void Start() override { initPos = transform().position(); }
    void Update() override;
};
