/*
 * Registers the points list with the type builder; PlayerMovement::MoveOnPoints rides along it.
 */
#include "game/runner/ExtraPath.h"

#include "engine/core/content/TypeBuilder.h"

void ExtraPath::Describe(eng::TypeBuilder<ExtraPath>& t) { t.Field("points", &ExtraPath::points); }
