#include "game/finale/CamBreakAnim.h"

#include <vector>

#include "engine/core/animation/Animator.h"
#include "engine/core/content/TypeInfo.h"
#include "engine/core/object/World.h"

void CamBreakAnim::Describe(eng::TypeBuilder<CamBreakAnim>& t) {
    t.Field("Bride", &CamBreakAnim::Bride)
        .Field("_BreakableGlass_Anim", &CamBreakAnim::_BreakableGlass_Anim)
        .Method("glassReset", &CamBreakAnim::glassReset)
        .Method("GlassBreak", &CamBreakAnim::GlassBreak);
}

void CamBreakAnim::OnEnable() {
    if (!Bride) return;
    Bride->SetTrigger("Walking");
    Bride->SetFloat("Confidence", 10.0f);
}

void CamBreakAnim::glassReset() { CallGlass("Reset"); }
void CamBreakAnim::GlassBreak() { CallGlass("Breaked"); }

void CamBreakAnim::CallGlass(const char* method) {
    if (!_BreakableGlass_Anim) return;
    std::vector<eng::Component*> comps;
    _BreakableGlass_Anim->GetComponents(comps);
    for (eng::Component* c : comps) {
        const eng::TypeInfo* type = c->type();
        if (!type || type->name != "BreakableGlass_Anim") continue;
        if (const eng::MethodInfo* m = type->FindMethod(method)) m->call(c, eng::MethodArg{});
        return;
    }
    world().LogWarning("CamBreakAnim: " + _BreakableGlass_Anim->name() + " has no BreakableGlass_Anim to " + method);
}
