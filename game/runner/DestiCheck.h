/*
 * Holds the objects that Start deactivates, without destroying them, on a low-end device; null
 * entries are allowed.
 */
#pragma once
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// Removes decorations on low-end devices.
class DestiCheck : public eng::Component {
public:
    std::vector<eng::GameObject*> FalseObjs;
    static void Describe(eng::TypeBuilder<DestiCheck>& t);
    void Start() override;
};
