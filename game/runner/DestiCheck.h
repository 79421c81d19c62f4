#pragma once
#include <vector>

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/object/Component.h"

// Removes decorations on low-end devices.
class DestiCheck : public eng::Component {
public:
    std::vector<eng::GameObject*> FalseObjs;
    static void Describe(eng::TypeBuilder<DestiCheck>& t) { t.Field("FalseObjs", &DestiCheck::FalseObjs); }
    void Start() override;
};
