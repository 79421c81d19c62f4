#pragma once
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// The points of a rewarded shortcut, in riding order.
class ExtraPath : public eng::Component {
public:
    std::vector<eng::Transform*> points;
    static void Describe(eng::TypeBuilder<ExtraPath>& t);
};
