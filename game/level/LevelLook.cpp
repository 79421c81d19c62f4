/*
 * Copies a look's two sky colours into the scene's render settings once, when the look starts, and
 * warns when there are none to colour.
 */
#include "game/level/LevelLook.h"

#include "engine/core/content/MathFieldTraits.h"
#include "engine/core/content/TypeBuilder.h"

#include "engine/core/object/World.h"
#include "engine/core/render/RenderSettings.h"

void LevelLook::Describe(eng::TypeBuilder<LevelLook>& t) {
    t.Field("skyTopColor", &LevelLook::skyTopColor).Field("skyHorizonColor", &LevelLook::skyHorizonColor);
}

void LevelLook::Start() {
    if (!Apply())
        world().LogWarning("Level look \"" + gameObject().name() + "\": the scene has no render settings to colour");
}

// The colours being replaced are not kept, so nothing here can put the earlier sky back.
bool LevelLook::Apply() const {
    eng::RenderSettings* settings = world().FindObjectOfType<eng::RenderSettings>();
    if (!settings) return false;
    settings->skyTopColor = skyTopColor;
    settings->skyHorizonColor = skyHorizonColor;
    // The fog melts the far ramp into the horizon, so it takes the horizon's colour.
    settings->fogColor = skyHorizonColor;
    return true;
}
