#include "game/runner/DestiCheck.h"

#include "game/flow/Splash.h"

void DestiCheck::Start() {
    if (!Splash::LowEnd) return;
    for (eng::GameObject* o : FalseObjs)
        if (o) o->SetActive(false);
}
