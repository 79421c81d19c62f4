#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/math/Gradient.h"
#include "engine/core/object/Component.h"
#include "game/level/LevelProperties.h"

namespace eng {
class Animator;
class Image;
class Text;
class RectTransform;
}  // namespace eng

// The bar over the runner's head: its fill and colour follow her confidence, a two-sided fill
// shows whether she is above or below the middle, and a word of the level's list says how she
// looks. The object follows her and faces the camera; its screen-space panel (`panel`) is put
// where that point shows on screen.
class BarOnHead : public eng::Component {
public:
    glm::vec3 offset{0.0f, 2.3f, 0.0f};
    eng::Gradient clr;
    eng::Image* bar = nullptr;
    eng::Image* left = nullptr;
    eng::Image* right = nullptr;
    eng::Text* text = nullptr;
    eng::GameObject* Bar_A = nullptr;
    eng::GameObject* Bar_B = nullptr;
    std::vector<std::string> WordsList;
    float tempValue = 0.0f;
    eng::RectTransform* panel = nullptr;  // the drawn bar, placed over her head on screen
    eng::Animator* climbAnim = nullptr;   // optional: the bar's own motion, switched on as she climbs the stairs

    BarOnHead() { Listen(kUpdate | kLateUpdate); }
    static void Describe(eng::TypeBuilder<BarOnHead>& t);

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void SwitchBar(LevelProperties::EndingBasedOn lvlType);

    // The word shown at confidence c: index c x (n - 1), rounded half to even; -1 for no words.
    static int WordIndex(float c, int words);
};
