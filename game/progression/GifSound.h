#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {
class AudioSource;
}

// The chest's gift jingle, played a moment after a box opens.
class GifSound : public eng::Component {
public:
    eng::AudioSource* GifOpen = nullptr;

    static void Describe(eng::TypeBuilder<GifSound>& t);
    // Waits 0.7 s, then plays the jingle.
    eng::Routine GifSoundPlay();
};
