/*
 * Adds a turn along Axis each frame, scaled by frame time, and can also drive the height from a
 * curve.
 */
#include "game/finale/AutoRotate.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/content/MathFieldTraits.h"

#include "engine/core/object/World.h"

void AutoRotate::Describe(eng::TypeBuilder<AutoRotate>& t) {
    t.Field("Axis", &AutoRotate::Axis)
        .Field("UpDown", &AutoRotate::UpDown)
        .Field("behavior", &AutoRotate::behavior)
        .Field("speed", &AutoRotate::speed);
}

void AutoRotate::Update() {
    const float dt = world().time().deltaTime();
    transform().SetEulerAngles(transform().eulerAngles() + Axis * speed * dt);
    if (UpDown) {
        const glm::vec3 p = transform().position();
        const float clock = static_cast<float>(world().time().time());
        // The height is rebuilt from initPos rather than accumulated, so it cannot drift. At 10
        // seconds the curve is read at 2.
        transform().SetPosition(glm::vec3(p.x, initPos.y + behavior.Evaluate(clock / 5.0f) / 3.0f, p.z));
    }
}
