/*
 * Carries one coin through a single routine begun in Start: wait, flight, shrink, destruction.
 * Where and MoveTo hide whether the object is a UI element or a world object, so the flight itself
 * is written once.
 */
#include "game/progression/MoveCoins.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/object/World.h"
#include "engine/core/ui/RectTransform.h"
#include "game/presentation/Haptics.h"

void MoveCoins::Describe(eng::TypeBuilder<MoveCoins>& t) {
    t.Field("speed", &MoveCoins::speed).Field("target", &MoveCoins::target).Field("Delay", &MoveCoins::Delay);
}

void MoveCoins::Start() { StartRoutine(Fly()); }

namespace {
// Where an object is, in the space both a UI coin and its UI target share (canvas units), or
// its world position for objects outside the UI.
glm::vec3 Where(const eng::Transform& t) {
    if (const auto* rt = t.gameObject().GetComponent<eng::RectTransform>())
        return glm::vec3(rt->ComputeDrawnRect().center(), 0.0f);
    return t.position();
}
void MoveTo(eng::Transform& t, const glm::vec3& at) {
    if (auto* rt = t.gameObject().GetComponent<eng::RectTransform>()) {
        // Shifting by the gap between wanted and drawn centre works whatever the anchors and
        // pivot: from centre (100, 50) to (130, 50) adds (30, 0).
        rt->anchoredPosition += glm::vec2(at) - rt->ComputeDrawnRect().center();
        return;
    }
    t.SetPosition(at);
}
}  // namespace

eng::Routine MoveCoins::Fly() {
    co_await eng::Seconds(Delay);
    const glm::vec3 start = Where(transform());
    float t = 0.0f;
    while (t < 1.0f) {
        // `speed` counts flights per second, not distance: the default 10 takes about 0.1 s
        // however far the target is.
        t += world().time().deltaTime() * speed;
        // The target is located again each frame, so a moving one is still met. With no target the
        // coin stays put, then shrinks as usual.
        if (target) MoveTo(transform(), eng::Mathf::Lerp(start, Where(*target), t));
        co_await eng::NextFrame();
    }
    t = 0.0f;
    const glm::vec3 scale = transform().localScale();
    while (t < 1.0f) {
        // Twice the frame time, so the shrink lasts about half a second.
        t += 2.0f * world().time().deltaTime();
        transform().SetLocalScale(eng::Mathf::Lerp(scale, glm::vec3(0.0f), t));
        co_await eng::NextFrame();
    }
    startMove = true;
    Haptics::Vibrate(10);
    world().Destroy(&gameObject());
}
