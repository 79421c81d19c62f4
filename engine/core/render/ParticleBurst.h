#pragma once
#include "engine/core/content/TypeBuilder.h"

namespace eng {

// A number of particles emitted at once, `time` seconds into each cycle of a particle system.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;

    static void Describe(TypeBuilder<ParticleBurst>& t) { t.Field("time", &ParticleBurst::time, 0.0f, 3600.0f).Field("count", &ParticleBurst::count, 0, 10000); }
};

}  // namespace eng
