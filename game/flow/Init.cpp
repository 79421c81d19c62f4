/*
 * Forwards this component's Start to the analytics manager; it registers no content fields.
 */
#include "game/flow/Init.h"

#include "engine/core/content/TypeBuilder.h"

#include "game/monetisation/AnalyticsManager.h"

void Init::Describe(eng::TypeBuilder<Init>&) {}

void Init::Start() { AnalyticsManager::Initialize(); }
