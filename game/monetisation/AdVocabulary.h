#pragma once
#include <cstdint>

#include "engine/core/content/EnumInfo.h"

// The analytics service's ad vocabulary; the second analytics service gets the member names.
enum class AdAction : int32_t { Clicked = 0, Show = 1, FailedShow = 2, RewardReceived = 3, Request = 4, Loaded = 5 };
enum class AdType : int32_t { RewardedVideo = 0, Interstitial = 1, Banner = 2 };

AISLE_ENUM(BannerType, int32_t, Simple_Banner = 1, Smart_Banner = 2, Adaptive_Banner = 3)
AISLE_ENUM(ShowBannerEnum, int32_t, hideBanner = 0, showBanner = 1)
// Where the second network's banner sits.
AISLE_ENUM(AdPosition, int32_t, Bottom = 0, Top = 1)
// Kinds of unlock granted by the kit's unlock buttons; no rule of this game reads them.
enum class InterstitialAdType : int32_t { TempUnlock = 0, PermanentUnlock = 1 };
enum class RewardedVideoType : int32_t { TempUnlock = 0, PremanentUnlock = 1, VideoCountUnlock = 2 };

const char* AdActionName(AdAction a);
const char* AdTypeName(AdType t);
