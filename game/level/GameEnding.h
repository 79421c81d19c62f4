#pragma once
#include <cstdint>

#include "engine/core/content/EnumInfo.h"

// The finale that ends a level.
AISLE_ENUM(GameEnding, int32_t, Wedding = 0, Stairs = 1, Monster = 2)
