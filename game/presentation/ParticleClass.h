#pragma once
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/render/ParticleSystem.h"
#include "game/presentation/ParticleType.h"

// One row of the particle table: an effect template and its particle systems.
struct ParticleClass {
    ParticleType Type = ParticleType::ChangeCloth;
    eng::GameObject* Particle = nullptr;
    std::vector<eng::ParticleSystem*> AllParticles;

    static void Describe(eng::TypeBuilder<ParticleClass>& t);
};
