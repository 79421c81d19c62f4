#pragma once
#include <cstdint>

#include "engine/core/content/EnumInfo.h"

// Which row of the sound table to play.
AISLE_ENUM(SoundType, int32_t, OnClick = 0, BG = 1, PickGoodObj = 2, PickBadObj = 3, PickGem = 4, Fall = 5,
           Complete = 6, Fail = 7, CoinAddition = 8, Kiss = 9, cheering = 10, FinishVoiceOver = 11, GlassBreak = 12,
           ChestBoxOpen = 13)
