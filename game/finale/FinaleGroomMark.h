#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// On a finale set where the groom waits (the kiss and the staircase): the mark he is moved to
// when the level starts. Named in content, so the set's children can be arranged freely.
class FinaleGroomMark : public eng::Component {
public:
    static constexpr const char* kTypeName = "FinaleGroomMark";
    eng::Transform* GroomPos = nullptr;  // required

    static void Describe(eng::TypeBuilder<FinaleGroomMark>& t);
};
