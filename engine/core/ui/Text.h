#pragma once
#include <string>

#include "engine/core/ui/Graphic.h"

namespace eng {

// A UTF-8 label drawn with a TrueType font.
class Text final : public Graphic {
public:
    enum class Alignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

    std::string text;
    std::string font;  // empty: the game's default font
    float fontSize = 48.0f;
    Alignment alignment = Alignment::MiddleCenter;
    bool bold = false;
    bool outline = false;

    static void Describe(TypeBuilder<Text>& t);

    friend const EnumInfo& DescribeEnum(Alignment*) {
        static const EnumInfo e{{"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
                                {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                                {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};
        return e;
    }
};

}  // namespace eng
