#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {
class RectTransform;
}

// A button that sinks while pressed: its image moves to `val` on pointer down and back up on release.
class BtnClickAnim : public eng::Component {
public:
    eng::RectTransform* BtnImg = nullptr;
    float val = 0.0f;
    float StrtVal = 0.0f;
    bool Anim = false;

    static void Describe(eng::TypeBuilder<BtnClickAnim>& t);
    void OnEnable() override;
    void On_Down();
    void On_Up();
};
