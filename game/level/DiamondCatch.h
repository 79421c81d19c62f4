#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// A marker that level content may put on objects near diamond lines; nothing reads it.
class DiamondCatch : public eng::Component {
public:
    static void Describe(eng::TypeBuilder<DiamondCatch>&) {}
};
