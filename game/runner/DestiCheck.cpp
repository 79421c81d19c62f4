/*
 * Reads Splash::LowEnd once, at Start, so the flag must be set before then to count.
 */
#include "game/runner/DestiCheck.h"

#include "engine/core/content/TypeBuilder.h"

#include "game/flow/Splash.h"

void DestiCheck::Describe(eng::TypeBuilder<DestiCheck>& t) { t.Field("FalseObjs", &DestiCheck::FalseObjs); }

void DestiCheck::Start() {
    if (!Splash::LowEnd) return;
    for (eng::GameObject* o : FalseObjs)
        if (o) o->SetActive(false);
}
