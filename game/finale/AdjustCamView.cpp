/*
 * Turns the screen's aspect ratio into a base offset for the run camera, measured from that
 * camera's world position.
 */
#include "game/finale/AdjustCamView.h"
#include "engine/core/content/TypeBuilder.h"

#include "engine/core/object/World.h"
#include "engine/core/ui/Input.h"
#include "game/finale/CamStepBack.h"

void AdjustCamView::Describe(eng::TypeBuilder<AdjustCamView>& t) {
    t.Field("script", &AdjustCamView::script).Method("adjustHeight", &AdjustCamView::adjustHeight);
}

void AdjustCamView::adjustHeight() {
    if (!script) {
        world().LogWarning("AdjustCamView: no run camera set; nothing to adjust");
        return;
    }
    const glm::ivec2 screen = world().input().screenSize();
    const float aspect = screen.y > 0 ? static_cast<float>(screen.x) / static_cast<float>(screen.y) : 0.5625f;
    const glm::vec3 own = transform().localPosition();
    // x and y come from this object's local position, z from the aspect: 0.5625 gives about -0.99
    // before the camera's position is subtracted.
    script->Offset = glm::vec3(own.x, own.y, aspect * 5.696582f - 4.198381f) - script->transform().position();
}
