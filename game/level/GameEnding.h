#pragma once
#include <cstdint>

#include "engine/core/content/EnumInfo.h"

// The finale that ends a level.
enum class GameEnding : int32_t { Wedding = 0, Stairs = 1, Monster = 2 };

inline const eng::EnumInfo& DescribeEnum(GameEnding*) {
    static const eng::EnumInfo info{{"Wedding", 0}, {"Stairs", 1}, {"Monster", 2}};
    return info;
}
