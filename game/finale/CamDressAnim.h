#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {
class Animator;
}

// The staged dress pose: its bride plays her own loop; nothing to drive.
class CamDressAnim : public eng::Component {
public:
    eng::Animator* Bride = nullptr;
    static void Describe(eng::TypeBuilder<CamDressAnim>& t);
};
