/*
 * After the frame's updates, closes part of the remaining gap to Target, five times the frame
 * time: a tenth at 0.02 s. Without a Target the object stays put.
 */
#include "game/finale/SmoothPos.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/math/Mathf.h"
#include "engine/core/object/World.h"

void SmoothPos::LateUpdate() {
    if (!Target) return;
    const float k = 5.0f * world().time().deltaTime();
    transform().SetPositionAndRotation(eng::Mathf::Lerp(transform().position(), Target->position(), k),
                                       eng::Mathf::Lerp(transform().rotation(), Target->rotation(), k));
}

void SmoothPos::Describe(eng::TypeBuilder<SmoothPos>& t) { t.Field("Target", &SmoothPos::Target); }
