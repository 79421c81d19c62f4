#pragma once
#include "engine/core/animation/Animator.h"
#include "engine/core/content/TypeBuilder.h"
#include "engine/core/object/Component.h"

// The staged dress pose: its bride plays her own loop; nothing to drive.
class CamDressAnim : public eng::Component {
public:
    eng::Animator* Bride = nullptr;
    static void Describe(eng::TypeBuilder<CamDressAnim>& t) { t.Field("Bride", &CamDressAnim::Bride); }
};
