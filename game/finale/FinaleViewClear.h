#pragma once
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/object/Object.h"

// Keeps a finale camera's view of the couple clear: while its rig is on, the onlookers and
// walking bystanders standing within `Radius` metres of the rig's point (where the rig's camera
// circles) are hidden, and they come back when the rig is switched off.
class FinaleViewClear : public eng::Component {
public:
    float Radius = 7.0f;

    static void Describe(eng::TypeBuilder<FinaleViewClear>& t);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void HideNear(eng::GameObject& o);
    std::vector<eng::Weak<eng::GameObject>> hidden_;
};
