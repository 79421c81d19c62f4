#pragma once
#include <vector>

#include "engine/core/audio/AudioSource.h"
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/object/Object.h"
#include "game/presentation/SoundClass.h"

// Plays sound effects and the background music by type, one clip of the row at random, at the
// player's sound volume. The first one created survives scene loads; later copies remove themselves.
class SoundManager : public eng::Component {
public:
    static eng::Weak<SoundManager> Instance;

    std::vector<SoundClass> soundData;
    eng::AudioSource* OneShotSound = nullptr;
    eng::AudioSource* BgSound = nullptr;
    eng::AudioSource* OneShotVolumeLow = nullptr;

    static void Describe(eng::TypeBuilder<SoundManager>& t);

    void Awake() override;

    // The live manager (one in the scene that has not woken yet counts too), or null.
    static SoundManager* Get();
    // PlayOnShot on the live manager, if there is one.
    static void Play(SoundType type, float vol);

    void PlayOnShot(SoundType type, float vol);
    void PlayOnShot_Volume(SoundType type, float vol);
    void PlayBG(SoundType type, float vol);

private:
    // A clip of the type's row, or null when there is no row (or it has no clip).
    eng::AudioClip* Pick(SoundType type);
    void OneShot(eng::AudioSource* source, SoundType type, float vol);
};
