/*
 * Projects a world point through the main camera each frame and writes the resulting place, box
 * size and font size to its RectTransform and Label. Hiding only sets the box size to zero and
 * leaves the component running, so a later frame can bring the label back.
 */
#include "game/level/WorldLabel.h"
#include "engine/core/math/PortableMath.h"
#include "engine/core/content/MathFieldTraits.h"
#include "engine/core/content/TypeBuilder.h"

#include <cmath>

#include "engine/core/object/World.h"
#include "engine/core/render/Camera.h"
#include "engine/core/ui/Canvas.h"
#include "engine/core/ui/Input.h"
#include "engine/core/ui/RectTransform.h"
#include "engine/core/ui/Text.h"

void WorldLabel::Describe(eng::TypeBuilder<WorldLabel>& t) {
    t.Field("Target", &WorldLabel::Target)
        .Field("Offset", &WorldLabel::Offset)
        .Field("Height", &WorldLabel::Height)
        .Field("BaseSize", &WorldLabel::BaseSize)
        .Field("BaseFont", &WorldLabel::BaseFont)
        .Field("MinHeight", &WorldLabel::MinHeight)
        .Field("MaxHeight", &WorldLabel::MaxHeight)
        .Field("Label", &WorldLabel::Label);
}

void WorldLabel::Hide() {
    if (rect_) rect_->sizeDelta = glm::vec2(0.0f);
}

void WorldLabel::LateUpdate() {
    if (!rect_) rect_ = gameObject().GetComponent<eng::RectTransform>();
    const eng::Camera* cam = eng::Camera::main();
    const eng::Canvas* canvas = gameObject().GetComponentInParent<eng::Canvas>();
    const glm::ivec2 screen = world().input().screenSize();
    if (!rect_ || !cam || !canvas || !Target || screen.x <= 0 || screen.y <= 0) return Hide();
    if (Label && !Label->enabled()) return Hide();

    const glm::vec3 p = Target->position() + Offset;
    const eng::Transform& ct = cam->transform();
    // Distance along the camera's forward axis, not straight to the point, so a label keeps its
    // size when it moves sideways across the view.
    const float depth = glm::dot(p - ct.position(), ct.forward());
    if (depth < cam->nearClipPlane) return Hide();
    const float scale = canvas->ScaleFactor(screen);
    // Pixels per metre at depth 1. For a screen 1000 high and a 90 degree view it is 500; a Height
    // of 0.4 at depth 5 is then 40 pixels, or 20 canvas units at scale 2, which is under the
    // default MinHeight of 26 and hidden.
    const float focal = 0.5f * static_cast<float>(screen.y) / eng::portable::tan(glm::radians(cam->fieldOfView) * 0.5f);
    const float boxHeight = Height * focal / depth / scale;  // canvas units
    if (boxHeight < MinHeight || (MaxHeight > 0.0f && boxHeight > MaxHeight)) return Hide();

    const glm::vec3 s = cam->WorldToScreenPoint(p);
    // Box and font share one factor so the text keeps fitting: a height of 50 against the default
    // 100 gives 0.5, a box of 120 by 50 and font size 32.
    const float k = boxHeight / BaseSize.y;
    rect_->anchorMin = rect_->anchorMax = glm::vec2(0.0f);
    rect_->anchoredPosition = glm::vec2(s.x, static_cast<float>(screen.y) - s.y) / scale;
    rect_->sizeDelta = BaseSize * k;
    if (Label) Label->fontSize = BaseFont * k;
}
