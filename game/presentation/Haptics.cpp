/*
 * Passes requests to the current world's vibrator service, and does nothing without a world or a
 * vibrator.
 */
#include "game/presentation/Haptics.h"

#include "engine/core/diag/Trace.h"
#include "engine/core/object/World.h"
#include "engine/core/platform/Services.h"
#include "engine/core/platform/Vibrator.h"
#include "game/flow/GameData.h"

void Haptics::Vibrate(long milliseconds) {
    // The setting is read on every call, so a change counts from the next vibration.
    if (GameData::Vibration() == 0 || !eng::World::HasCurrent()) return;
    eng::Vibrator* v = eng::World::Current().services().vibrator;
    if (!v) return;
    v->Vibrate(milliseconds);
    if (eng::Trace::enabled()) eng::Trace::Emit("vibrate", {{"ms", milliseconds}});
}

void Haptics::Cancel() {
    // The setting is not asked here, so a vibration begun before it was switched off can still be
    // stopped.
    if (!eng::World::HasCurrent()) return;
    if (eng::Vibrator* v = eng::World::Current().services().vibrator) v->Cancel();
}
