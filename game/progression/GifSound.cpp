#include "game/progression/GifSound.h"

#include "engine/core/audio/AudioSource.h"
#include "engine/core/content/TypeBuilder.h"
#include "engine/core/object/World.h"
#include "game/flow/GameData.h"

void GifSound::Describe(eng::TypeBuilder<GifSound>& t) { t.Field("GifOpen", &GifSound::GifOpen); }

eng::Routine GifSound::GifSoundPlay() {
    co_await eng::Seconds(0.7f);
    // Silent while the player has switched the sound off, like every other sound.
    if (GifOpen && GameData::SoundVolume() != 0) GifOpen->Play();
}
