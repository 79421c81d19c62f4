/*
 * Moves the camera's far clip plane from its value at the start to TargetFar, one step a frame on
 * unscaled time, and ends with a warning if the object has no virtual camera.
 */
#include "game/finale/GoingCamFarView.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/math/Mathf.h"
#include "engine/core/object/World.h"
#include "engine/core/render/VirtualCamera.h"

eng::Routine GoingCamFarView::LerpFarView() {
    eng::VirtualCamera* cam = gameObject().GetComponent<eng::VirtualCamera>();
    if (!cam) {
        world().LogWarning("GoingCamFarView: " + gameObject().name() + " has no virtual camera; nothing to widen");
        co_return;
    }
    const float f0 = cam->farClipPlane;
    // timer is a fraction of Duration, not seconds: with a Duration of 2, a frame of 0.1 s adds
    // 0.05.
    for (float timer = 0.0f; timer < 1.0f;) {
        // A zero duration gets there at once.
        timer += Duration > 0.0f ? world().time().unscaledDeltaTime() / Duration : 1.0f;
        cam->farClipPlane = eng::Mathf::Lerp(f0, TargetFar, timer);
        co_await eng::NextFrame();
    }
}

void GoingCamFarView::Describe(eng::TypeBuilder<GoingCamFarView>& t) {
    t.Field("Duration", &GoingCamFarView::Duration).Field("TargetFar", &GoingCamFarView::TargetFar);
}
