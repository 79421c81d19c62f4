/*
 * Places and paints the bar in two passes a frame. Update reads the runner's Confidence through
 * GameManager, moves this object over her and derives colour, fills and word from that one value.
 * LateUpdate projects the object's position onto the screen and puts the panel there, so it builds
 * on the position Update has set. Start picks the word list and which of the two bars shows.
 */
#include "game/runner/BarOnHead.h"

#include "engine/core/animation/Animator.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/content/MathFieldTraits.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object/World.h"
#include "engine/core/render/Camera.h"
#include "engine/core/ui/Canvas.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Input.h"
#include "engine/core/ui/RectTransform.h"
#include "engine/core/ui/Text.h"
#include "game/SceneRefs.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/runner/PlayerMovement.h"

void BarOnHead::Describe(eng::TypeBuilder<BarOnHead>& t) {
    t.Field("offset", &BarOnHead::offset)
        .Field("clr", &BarOnHead::clr)
        .Field("bar", &BarOnHead::bar)
        .Field("left", &BarOnHead::left)
        .Field("right", &BarOnHead::right)
        .Field("text", &BarOnHead::text)
        .Field("Bar_A", &BarOnHead::Bar_A)
        .Field("Bar_B", &BarOnHead::Bar_B)
        .Field("WordsList", &BarOnHead::WordsList)
        .Field("panel", &BarOnHead::panel)
        .Field("climbAnim", &BarOnHead::climbAnim);
}

int BarOnHead::WordIndex(float c, int words) {
    if (words <= 0) return -1;
    // With 4 words c = 0.5 gives 1.5, rounded to 2; with 6 words it gives 2.5, also rounded to 2.
    const float k = std::nearbyint(c * static_cast<float>(words - 1));  // ties to even (default rounding mode)
    // A confidence outside 0 to 1 would give an index outside the list; it gets the first or last
    // word instead.
    return std::clamp(static_cast<int>(k), 0, words - 1);
}

void BarOnHead::Start() {
    const GameManager* gm = GameManager::Get();
    if (!gm) return;
    // The word list of the catalogue entry at "LevelNo" (wrapped into the catalogue like the level itself).
    if (const LevelProperties* level = gm->_LevelProperties()) WordsList = level->List;
    SwitchBar(gm->LevelType);
}

void BarOnHead::SwitchBar(LevelProperties::EndingBasedOn lvlType) {
    const bool confidence = lvlType == LevelProperties::EndingBasedOn::Confidance;
    world().Log(std::string("Level Type : ") + (confidence ? "Confidance" : "Fat"));
    Show(Bar_A, confidence);
    Show(Bar_B, !confidence);
}

void BarOnHead::Update() {
    const GameManager* gm = GameManager::Get();
    const PlayerMovement* runner = gm ? gm->Player : nullptr;
    if (!runner) return;
    const float c = runner->Confidence;
    transform().SetPosition(runner->transform().position() + offset);
    // Takes the camera's rotation instead of looking at its position, so the bar stays parallel to
    // the screen even at its edge.
    if (gm->UICamera) transform().SetRotation(gm->UICamera->transform().rotation());

    const eng::Color colour = clr.Evaluate(c);
    if (bar) {
        bar->fillAmount = c;
        bar->color = colour;
    }
    if (left) left->color = colour;
    if (right) right->color = colour;
    // Maps 0..1 to -1..1, with the sign choosing the side: c = 0.75 gives 0.5 and fills half of
    // right, c = 0.25 gives -0.5 and fills half of left.
    tempValue = 2.0f * c - 1.0f;
    // The check for an empty list also keeps WordIndex's -1 from being used as an index.
    if (gm->CanMove && text && !WordsList.empty()) {
        const std::string& word = WordsList[static_cast<size_t>(WordIndex(c, static_cast<int>(WordsList.size())))];
        if (text->text != word) text->text = word;
    }
    if (right) right->fillAmount = tempValue >= 0.0f ? tempValue : 0.0f;
    if (left) left->fillAmount = tempValue >= 0.0f ? 0.0f : -tempValue;
}

void BarOnHead::LateUpdate() {
    if (!panel) return;
    const eng::Camera* cam = eng::Camera::main();
    const eng::Canvas* canvas = panel->gameObject().GetComponentInParent<eng::Canvas>();
    if (!cam || !canvas) return;
    const glm::ivec2 screen = world().input().screenSize();
    const glm::vec3 p = cam->WorldToScreenPoint(transform().position());
    const float scale = canvas->ScaleFactor(screen);
    if (scale <= 0.0f) return;
    // Behind the camera there is nothing to place; the panel stays where it was.
    const eng::Transform& eye = cam->transform();
    if (glm::dot(transform().position() - eye.position(), eye.forward()) <= 0.0f) return;
    // Anchored at the canvas's bottom-left corner, in canvas units (y up).
    panel->anchorMin = panel->anchorMax = glm::vec2(0.0f);
    // The y from the camera counts down from the top, hence the flip: on a screen 1920 high at
    // scale 2, p.y = 480 becomes (1920 - 480) / 2 = 720 units above the bottom.
    panel->anchoredPosition = glm::vec2(p.x, static_cast<float>(screen.y) - p.y) / scale;
}
