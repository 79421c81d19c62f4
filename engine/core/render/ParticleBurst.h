#pragma once
#include "engine/core/content/TypeBuilderFwd.h"

namespace eng {

// A number of particles emitted at once, `time` seconds into each cycle of a particle system.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;

    static void Describe(TypeBuilder<ParticleBurst>& t);
};

}  // namespace eng
