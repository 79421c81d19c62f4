#include "game/finale/CamMonsterAnim.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/animation/Animator.h"

namespace {
// Back to the default state with the fight's own parameters cleared.
void ResetToDefault(eng::Animator* a) {
    if (!a) return;
    for (const char* flag : {"Fight2", "Die2"}) a->SetBool(flag, false);
    a->ResetTrigger("Fight");
    if (a->controller && !a->controller->layers.empty()) {
        const auto& layer = a->controller->layers[0];
        if (layer.defaultState >= 0 && layer.defaultState < static_cast<int>(layer.states.size()))
            a->Play(layer.states[static_cast<size_t>(layer.defaultState)].name);
    }
}
}  // namespace

eng::Routine CamMonsterAnim::Fighting() {
    // Runs while the object is active: the engine ends it when the object is switched off.
    for (;;) {
        ResetToDefault(Monster);
        ResetToDefault(Bride);
        if (Monster) Monster->SetBool("Fight2", true);
        if (Bride) Bride->SetTrigger("Fight");
        co_await eng::Seconds(3.0);
        if (Monster) Monster->SetBool("Die2", true);
        co_await eng::Seconds(3.0);
    }
}

void CamMonsterAnim::Describe(eng::TypeBuilder<CamMonsterAnim>& t) {
    t.Field("Monster", &CamMonsterAnim::Monster).Field("Bride", &CamMonsterAnim::Bride);
}
