#include "game/finale/AutoRotate.h"

#include "engine/core/object/World.h"

void AutoRotate::Update() {
    const float dt = world().time().deltaTime();
    transform().SetEulerAngles(transform().eulerAngles() + Axis * speed * dt);
    if (UpDown) {
        const glm::vec3 p = transform().position();
        const float clock = static_cast<float>(world().time().time());
        transform().SetPosition(glm::vec3(p.x, initPos.y + behavior.Evaluate(clock / 5.0f) / 3.0f, p.z));
    }
}
