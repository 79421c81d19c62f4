#pragma once
#include "engine/core/content/TypeBuilder.h"
#include "engine/core/object/Component.h"

namespace eng {
class Animator;
}

// The staged glass-breaking scene: the bride walks into a pane in a loop; the loop's animation
// events reset and break the glass.
class CamBreakAnim : public eng::Component {
public:
    eng::Animator* Bride = nullptr;
    // The pane's object; its breakable-glass component is called by name, so the staged scene
    // works with whatever glass the level kit provides.
    eng::GameObject* _BreakableGlass_Anim = nullptr;

    static void Describe(eng::TypeBuilder<CamBreakAnim>& t);

    void OnEnable() override;
    void glassReset();
    void GlassBreak();

private:
    void CallGlass(const char* method);
};
