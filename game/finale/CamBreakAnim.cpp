/*
 * Starts the bride's walk when enabled and passes two named callbacks on to the glass; unset
 * references are skipped.
 */
#include "game/finale/CamBreakAnim.h"

#include "engine/core/animation/Animator.h"
#include "engine/core/content/TypeBuilder.h"
#include "game/level/BreakableGlass_Anim.h"

void CamBreakAnim::Describe(eng::TypeBuilder<CamBreakAnim>& t) {
    t.Field("Bride", &CamBreakAnim::Bride)
        .Field("_BreakableGlass_Anim", &CamBreakAnim::_BreakableGlass_Anim)
        .Method("glassReset", &CamBreakAnim::glassReset)
        .Method("GlassBreak", &CamBreakAnim::GlassBreak);
}

// Sent on every enable, not once in Start, so switching the scene on again sends the walk trigger
// again.
void CamBreakAnim::OnEnable() {
    if (!Bride) return;
    Bride->SetTrigger("Walking");
    Bride->SetFloat("Confidence", 10.0f);
}

void CamBreakAnim::glassReset() {
    if (_BreakableGlass_Anim) _BreakableGlass_Anim->Reset();
}

void CamBreakAnim::GlassBreak() {
    if (_BreakableGlass_Anim) _BreakableGlass_Anim->Breaked();
}
