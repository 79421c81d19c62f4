#pragma once
#include <cstdint>

#include "engine/core/content/EnumInfo.h"

// Placement of an interstitial request.
AISLE_ENUM(Adspref, int32_t, Menu = 0, Selection = 1, GameEnd = 2, GamePause = 3, JustStatic = 4, Ingame = 5)
