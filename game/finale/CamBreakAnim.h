#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {
class Animator;
}
class BreakableGlass_Anim;

// The staged glass-breaking scene: the bride walks into a pane in a loop; the loop's animation
// events reset and break the glass.
class CamBreakAnim : public eng::Component {
public:
    eng::Animator* Bride = nullptr;
    BreakableGlass_Anim* _BreakableGlass_Anim = nullptr;

    static void Describe(eng::TypeBuilder<CamBreakAnim>& t);

    void OnEnable() override;
    void glassReset();
    void GlassBreak();
};
