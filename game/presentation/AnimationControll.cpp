/*
 * Awake hooks OnClick to a button. A click runs CloseOnly for the look at once, then starts the
 * FollowUp routine, which waits and calls Delay to fire the bound event. CloseOnly and Delay are
 * also registered as methods, so either half can be used alone: the look without the event, or the
 * event without the wait.
 */
#include "game/presentation/AnimationControll.h"

#include "engine/core/animation/Animator.h"
#include "engine/core/content/TypeBuilder.h"
#include "engine/core/object/World.h"
#include "engine/core/tween/TweenSystem.h"
#include "engine/core/ui/Button.h"

void AnimationControll::Describe(eng::TypeBuilder<AnimationControll>& t) {
    t.Field("btn", &AnimationControll::btn)
        .Field("Anim", &AnimationControll::Anim)
        .Field("delay", &AnimationControll::delay, 0.0f, 3600.0f)
        .Field("OnDelayClick", &AnimationControll::OnDelayClick)
        .Method("OnClick", &AnimationControll::OnClick)
        .Method("CloseOnly", &AnimationControll::CloseOnly)
        .Method("Delay", &AnimationControll::Delay);
}

void AnimationControll::Awake() {
    eng::Button* b = gameObject().GetComponent<eng::Button>();
    // A button on this object wins; the `btn` field serves only when there is none.
    if (!b) b = btn;
    if (!b) return;  // acts only when called
    // The button holds the listener and may outlive this component, so the capture is weak and a
    // click after that does nothing.
    eng::Weak<AnimationControll> self(this);
    b->onClick.AddListener([self] {
        if (AnimationControll* a = self.Get()) a->OnClick();
    });
}

void AnimationControll::CloseOnly() {
    const char* state = Anim == animTypes::Close ? "Close" : "Pressed";
    if (eng::Animator* a = gameObject().GetComponent<eng::Animator>()) {
        a->Play(state);
        return;
    }
    // No animator: a popup shrinks a little as it goes, a pressed button dips and comes back.
    eng::TweenSystem& tweens = world().tweens();
    if (Anim == animTypes::Close) {
        // The shrink lasts as long as the follow-up's wait; with a delay of 0 it takes 0.15 s.
        tweens.Scale(transform(), transform().localScale() * 0.9f, delay > 0.0f ? delay : 0.15f)
            .SetEase(eng::Ease::InQuad);
    } else {
        const glm::vec3 rest = transform().localScale();
        // Two yoyo loops go down to 92% and back to `rest`, 0.16 s in all.
        tweens.Scale(transform(), rest * 0.92f, 0.08f).SetLoops(2, eng::LoopType::Yoyo);
    }
}

void AnimationControll::OnClick() {
    CloseOnly();
    // A routine of this component: it ends with the object's deactivation, dropping the follow-up.
    StartRoutine(FollowUp());
}

eng::Routine AnimationControll::FollowUp() {
    co_await eng::Seconds(delay);
    Delay();
}

void AnimationControll::Delay() { OnDelayClick.Invoke(); }
