#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// Authoring tool: puts a copy of `obj` where each child of this object stands (for instance
// to turn a row of marker objects into diamonds). Nothing in the game calls it.
class FixObj : public eng::Component {
public:
    std::vector<eng::Transform*> childs;
    std::vector<glm::vec3> position;
    eng::GameObject* obj = nullptr;

    static void Describe(eng::TypeBuilder<FixObj>& t);

    // childs = the direct children of this object.
    void Collect();
    // position = their world positions; one copy of obj at each, unrotated, under this object.
    // The old children stay where they are.
    void Fix();
};
