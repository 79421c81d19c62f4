/*
 * Registers the fight position and the monster's animator as content fields, both flagged as
 * required.
 */
#include "game/finale/FinaleFightMarks.h"

#include "engine/core/animation/Animator.h"
#include "engine/core/content/TypeBuilder.h"

void FinaleFightMarks::Describe(eng::TypeBuilder<FinaleFightMarks>& t) {
    t.Field("FightPos", &FinaleFightMarks::FightPos, eng::kRequired)
        .Field("Monster", &FinaleFightMarks::Monster, eng::kRequired);
}
