#pragma once
#include <cstdint>

#include "engine/core/content/EnumInfo.h"

// Which effect of the particle table to spawn.
AISLE_ENUM(ParticleType, int32_t, ChangeCloth = 0, PickGem = 1, ChangeShoes = 2, ChangeHair = 3, ThumbUp = 4,
           ThumbDown = 5, Hearts = 6, circlingStar = 7, FinishConfiti = 8, SmellClouds = 9, SmellCloudsTrail = 10,
           AngryEmoji = 11, PickFit = 12, PickFat = 13)
