#include "game/flow/Init.h"

#include "game/monetisation/AnalyticsManager.h"

void Init::Start() { AnalyticsManager::Initialize(); }
