#pragma once
#include <string>

#include "engine/core/ui/Graphic.h"

namespace eng {

// A UI picture: a sprite (a procedural UI shape or texture named by path; empty: a plain
// rectangle) tinted by its colour, optionally filled only partly (bars, timers).
class Image final : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;
    // Where a horizontal fill starts: 0 the left edge, 1 the right edge (a bar that grows leftwards).
    int fillOrigin = 0;
    bool preserveAspect = false;

    static void Describe(TypeBuilder<Image>& t);

    friend const EnumInfo& DescribeEnum(Type*) {
        static const EnumInfo e{{"Simple", 0}, {"Sliced", 1}, {"Filled", 2}};
        return e;
    }
    friend const EnumInfo& DescribeEnum(FillMethod*) {
        static const EnumInfo e{{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}};
        return e;
    }
};

}  // namespace eng
