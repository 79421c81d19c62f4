/*
 * Swaps the runner's lateral limits as she crosses the trigger. Entry picks the side from her
 * local x and starts her ChangePathArea with that side's range; exit stops that routine and starts
 * another that restores the full ramp width. Both routines run on the runner, so the handle is
 * kept together with a weak reference to her.
 */
#include "game/runner/ChangeRampWidth.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/physics/Collider.h"
#include "game/runner/PlayerMovement.h"

void ChangeRampWidth::Describe(eng::TypeBuilder<ChangeRampWidth>& t) {
    t.Field("RampSide", &ChangeRampWidth::RampSide)
        .Field("minValue", &ChangeRampWidth::minValue)
        .Field("MaxValue", &ChangeRampWidth::MaxValue);
}

PlayerMovement* ChangeRampWidth::RunnerOf(eng::Collider& other) {
    // The tag is read on the collider's own object, while PlayerMovement may sit on a parent of
    // it.
    if (other.gameObject().tag() != "Player") return nullptr;
    return other.gameObject().GetComponentInParent<PlayerMovement>();
}

void ChangeRampWidth::ChooseSide(float localX) {
    if (localX > 0.0f) RampSide = PathSide_Enum::Right;
    else if (localX < 0.0f) RampSide = PathSide_Enum::Left;
    // Exactly on the centre line the side she had before decides.
    switch (RampSide) {
        case PathSide_Enum::Left:
            minValue = -1.8f;
            MaxValue = -0.5f;
            break;
        case PathSide_Enum::Right:
            minValue = 0.5f;
            MaxValue = 1.8f;
            break;
        // Entered at exactly x = 0 with no side set before: the range stays as it was.
        case PathSide_Enum::Mid:
            break;
    }
}

void ChangeRampWidth::OnTriggerEnter(eng::Collider& other) {
    PlayerMovement* runner = RunnerOf(other);
    if (!runner) return;
    ChooseSide(runner->transform().localPosition().x);
    runner_ = runner;
    handle_ = runner->StartRoutine(runner->ChangePathArea(false, minValue, MaxValue));
}

void ChangeRampWidth::OnTriggerExit(eng::Collider& other) {
    PlayerMovement* runner = RunnerOf(other);
    if (!runner) return;
    // The handle came from the runner who entered, so it is stopped on her, if she still exists.
    if (PlayerMovement* before = runner_.Get(); before && handle_) before->StopRoutine(handle_);
    handle_ = {};
    runner->StartRoutine(runner->ChangePathArea(true, 0.0f, 0.0f));
}
