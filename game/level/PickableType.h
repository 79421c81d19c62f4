#pragma once
#include <cstdint>

#include "engine/core/content/EnumInfo.h"

// What a pickup on the ramp is.
AISLE_ENUM(PickableType, int32_t, Dress = 0, Shoes = 1, Hairs = 2, bouquet = 3, diamond = 4, hurrdle = 5, Finish = 6,
           CrossingHurrdle = 7, extraPath = 8, Fit = 9, Fat = 10, WallToJump = 11, Magnet = 12, Key = 13)
