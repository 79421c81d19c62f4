#include "game/GameTypes.h"

#include "engine/core/content/ComponentRegistry.h"

void RegisterGameComponents(eng::ComponentRegistry& /*registry*/) {}
