#pragma once
#include "engine/core/animation/Animator.h"
#include "engine/core/content/TypeBuilder.h"
#include "engine/core/object/Component.h"

// The staged monster fight: while active, the bride fights the monster, it falls, and after a
// pause everything starts again.
class CamMonsterAnim : public eng::Component {
public:
    eng::Animator* Monster = nullptr;
    eng::Animator* Bride = nullptr;

    static void Describe(eng::TypeBuilder<CamMonsterAnim>& t) {
        t.Field("Monster", &CamMonsterAnim::Monster).Field("Bride", &CamMonsterAnim::Bride);
    }

    void OnEnable() override { StartRoutine(Fighting()); }
    eng::Routine Fighting();
};
