#pragma once
#include <string>

#include "engine/core/ui/Graphic.h"

namespace eng {

// A UTF-8 label drawn with a TrueType font.
class Text final : public Graphic {
public:
    AISLE_NESTED_ENUM(Alignment, int, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                      LowerLeft, LowerCenter, LowerRight)

    std::string text;
    std::string font;  // empty: the game's default font
    float fontSize = 48.0f;
    Alignment alignment = Alignment::MiddleCenter;
    bool bold = false;
    bool outline = false;

    static void Describe(TypeBuilder<Text>& t);
};

}  // namespace eng
