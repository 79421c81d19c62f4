/*
 * Reads the direct children of this object into lists and uses their world positions as places for
 * copies. Fix gathers the positions itself, so Collect need not run first.
 */
#include "game/level/FixObj.h"

#include "engine/core/content/MathFieldTraits.h"
#include "engine/core/content/TypeBuilder.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/object/Transform.h"
#include "engine/core/object/World.h"

void FixObj::Describe(eng::TypeBuilder<FixObj>& t) {
    t.Field("childs", &FixObj::childs)
        .Field("position", &FixObj::position)
        .Field("obj", &FixObj::obj)
        .Method("Collect", &FixObj::Collect)
        .Method("Fix", &FixObj::Fix);
}

void FixObj::Collect() {
    childs.clear();
    for (int i = 0; i < transform().childCount(); ++i) childs.push_back(transform().GetChild(i));
}

void FixObj::Fix() {
    // All positions are taken before the first copy is made, because the copies become children
    // too and would otherwise extend the loop. Three markers leave six children after one run, so
    // another run would place six more.
    position.clear();
    const int n = transform().childCount();
    for (int i = 0; i < n; ++i) position.push_back(transform().GetChild(i)->position());
    if (!obj) {
        world().LogError("FixObj \"" + gameObject().name() + "\" has no object to place");
        return;
    }
    // The quaternion is given with w first, so 1, 0, 0, 0 means no rotation.
    for (const glm::vec3& p : position) world().Instantiate(*obj, p, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &transform());
}
