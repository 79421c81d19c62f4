/*
 * Each enable hides `obj` first and then starts the wait, at whose end delay() shows it.
 */
#include "game/presentation/EnableLater.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/object/World.h"

void EnableLater::Describe(eng::TypeBuilder<EnableLater>& t) {
    t.Field("obj", &EnableLater::obj)
        .Field("time", &EnableLater::time, 0.0f, 3600.0f)
        .Method("delay", &EnableLater::delay);
}

void EnableLater::OnEnable() {
    if (!obj) return;
    obj->SetActive(false);
    StartRoutine(ShowLater());
}

eng::Routine EnableLater::ShowLater() {
    co_await eng::Seconds(time);
    delay();
}

void EnableLater::delay() {
    // Tested again because delay() can also be called directly, without OnEnable's check.
    if (obj) obj->SetActive(true);
}
