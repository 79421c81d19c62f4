/*
 * Registers the component's single object reference with the type builder by name.
 */
#include "game/runner/ReplaceRamp.h"

#include "engine/core/content/TypeBuilder.h"

void ReplaceRamp::Describe(eng::TypeBuilder<ReplaceRamp>& t) { t.Field("ObjtoReplace", &ReplaceRamp::ObjtoReplace); }
