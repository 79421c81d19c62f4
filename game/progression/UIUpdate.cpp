#include "engine/core/object/StaticState.h"
#include "game/progression/UIUpdate.h"

AISLE_STATIC(UIUpdate::oldvalue, 0);
AISLE_STATIC(UIUpdate::oldScore, 0);
