#pragma once
#include <vector>

#include "engine/core/audio/AudioClip.h"
#include "engine/core/content/TypeBuilderFwd.h"
#include "game/presentation/SoundType.h"

// One row of the sound table: a sound type and the clips one of which plays each time.
struct SoundClass {
    SoundType Type = SoundType::OnClick;
    std::vector<eng::AudioClip*> clip;

    static void Describe(eng::TypeBuilder<SoundClass>& t);
};
