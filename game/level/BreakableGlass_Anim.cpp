/*
 * Keeps a pane in step with a staged scene, using the static helpers of BreakableGlass for the
 * pieces. Reset arms the pane with whole glass and hidden pieces, and Breaked swaps the two and
 * lets the pieces go.
 */
#include "game/level/BreakableGlass_Anim.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/object/World.h"
#include "game/level/BreakableGlass.h"
#include "game/presentation/SoundManager.h"

void BreakableGlass_Anim::Describe(eng::TypeBuilder<BreakableGlass_Anim>& t) {
    t.Field("Prefeb", &BreakableGlass_Anim::Prefeb)
        .Field("side", &BreakableGlass_Anim::side)
        .Field("canWork", &BreakableGlass_Anim::canWork)
        .Field("IsWall", &BreakableGlass_Anim::IsWall)
        .Field("temp", &BreakableGlass_Anim::temp)
        .Method("Reset", &BreakableGlass_Anim::Reset)
        .Method("Breaked", &BreakableGlass_Anim::Breaked)
        .Method("SwitchSide", &BreakableGlass_Anim::SwitchSide);
}

void BreakableGlass_Anim::Reset() {
    // Every staging gets its own pieces; the ones of the last staging fell and went.
    BrakeAbleParent = BreakableGlass::MakePieces(gameObject(), Prefeb, BreakAbleParts);
    // Must follow MakePieces, as it works on the new pieces root; it also turns the pane's own
    // renderer back on after an earlier break.
    SwitchSide(false);
    canWork = true;
}

void BreakableGlass_Anim::SwitchSide(bool action) {
    side = action;
    BreakableGlass::ShowSide(gameObject(), BrakeAbleParent, action);
}

void BreakableGlass_Anim::Breaked() {
    // The pieces are shown first, because Shatter only changes their size and physics and does not
    // switch them on.
    SwitchSide(true);
    SoundManager::Play(SoundType::GlassBreak, 1.0f);
    BreakableGlass::Shatter(*this, BrakeAbleParent, BreakAbleParts);
    // With an empty list a second Breaked releases nothing until Reset refills it. The delayed
    // hiding is unaffected, since it was given the piece count by value.
    BreakAbleParts.clear();
}
