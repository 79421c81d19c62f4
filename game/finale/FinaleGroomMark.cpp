/*
 * Registers the groom's mark as a content field flagged as required.
 */
#include "game/finale/FinaleGroomMark.h"

#include "engine/core/content/TypeBuilder.h"

void FinaleGroomMark::Describe(eng::TypeBuilder<FinaleGroomMark>& t) {
    t.Field("GroomPos", &FinaleGroomMark::GroomPos, eng::kRequired);
}
