#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {
class Animator;
}

// The staged monster fight: while active, the bride fights the monster, it falls, and after a
// pause everything starts again.
class CamMonsterAnim : public eng::Component {
public:
    eng::Animator* Monster = nullptr;
    eng::Animator* Bride = nullptr;

    static void Describe(eng::TypeBuilder<CamMonsterAnim>& t);

    void OnEnable() override { StartRoutine(Fighting()); }
    eng::Routine Fighting();
};
