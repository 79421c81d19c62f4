#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/content/EnumInfo.h"
#include "engine/core/math/Color.h"
#include "engine/core/object/Component.h"

namespace eng {

// Something a canvas draws: a colour and whether it catches the pointer.
class Graphic : public Component {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    template <typename T>
    static void DescribeGraphic(TypeBuilder<T>& t) {
        t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    }
};

}  // namespace eng
