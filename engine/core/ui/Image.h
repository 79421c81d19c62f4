#pragma once
#include <string>

#include "engine/core/ui/Graphic.h"

namespace eng {

// A UI picture: a sprite (a procedural UI shape or texture named by path; empty: a plain
// rectangle) tinted by its colour, optionally filled only partly (bars, timers).
class Image final : public Graphic {
public:
    AISLE_NESTED_ENUM(Type, int, Simple, Sliced, Filled)
    AISLE_NESTED_ENUM(FillMethod, int, Horizontal, Vertical, Radial360)

    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;
    // Where a horizontal fill starts: 0 the left edge, 1 the right edge (a bar that grows leftwards).
    int fillOrigin = 0;
    bool preserveAspect = false;

    static void Describe(TypeBuilder<Image>& t);
};

}  // namespace eng
