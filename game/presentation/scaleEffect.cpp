/*
 * Starts one endless yoyo tween on enable, aimed at the x and y scale of that moment minus
 * `RangeEffect`: from 1.0, the default 0.05 swings it between 1.0 and 0.95.
 */
#include "game/presentation/scaleEffect.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/object/World.h"
#include "engine/core/tween/TweenSystem.h"

void scaleEffect::Describe(eng::TypeBuilder<scaleEffect>& t) {
    t.Field("RangeEffect", &scaleEffect::RangeEffect, -100.0f, 100.0f)
        .Field("_Time", &scaleEffect::_Time, 0.01f, 3600.0f);
}

void scaleEffect::OnEnable() {
    const glm::vec3 s = transform().localScale();
    // UI objects are flat: the target's depth is 0.
    world()
        .tweens()
        .Scale(transform(), glm::vec3(s.x - RangeEffect, s.y - RangeEffect, 0.0f), _Time)
        .SetLoops(-1, eng::LoopType::Yoyo)
        .SetEase(eng::Ease::InOutSine);
}
