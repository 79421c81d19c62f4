#include "game/progression/UIUpdate.h"

int32_t UIUpdate::oldvalue = 0;
int32_t UIUpdate::oldScore = 0;
