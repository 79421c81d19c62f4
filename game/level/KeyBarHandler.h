#pragma once
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// Shows the keys saved towards the chest: one slot object per key.
class KeyBarHandler : public eng::Component {
public:
    std::vector<eng::GameObject*> Keys;

    static void Describe(eng::TypeBuilder<KeyBarHandler>& t);

    void Start() override;
};
