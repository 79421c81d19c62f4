/*
 * Plays sounds by type. The static Play finds the live manager and calls PlayOnShot, which shares
 * OneShot with PlayOnShot_Volume; the two differ only in the audio source. PlayBG sets the clip on
 * its own source instead. All of them draw the clip from Pick and multiply the caller's volume by
 * the player's sound setting.
 */
#include "game/presentation/SoundManager.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/diag/Trace.h"
#include "engine/core/math/Random.h"
#include "engine/core/object/KeepFirst.h"
#include "engine/core/object/StaticState.h"
#include "engine/core/object/World.h"
#include "game/flow/GameData.h"

void SoundClass::Describe(eng::TypeBuilder<SoundClass>& t) {
    t.Field("Type", &SoundClass::Type).Field("clip", &SoundClass::clip);
}

AISLE_STATIC(SoundManager::Instance);

namespace {
void TraceSound(SoundType type, float volume) {
    if (eng::Trace::enabled()) eng::Trace::Emit("sound", {{"type", eng::EnumName(type)}, {"volume", volume}});
}
}  // namespace

void SoundManager::Describe(eng::TypeBuilder<SoundManager>& t) {
    t.Field("soundData", &SoundManager::soundData)
        .Field("OneShotSound", &SoundManager::OneShotSound)
        .Field("BgSound", &SoundManager::BgSound)
        .Field("OneShotVolumeLow", &SoundManager::OneShotVolumeLow);
}

void SoundManager::Awake() {
    // The first one of the run stays; one that comes with a later scene is a duplicate.
    eng::KeepFirst(Instance, *this);
}

SoundManager* SoundManager::Get() {
    // Searching the world lets a call that comes before Awake still find the manager.
    if (!Instance && eng::World::HasCurrent()) Instance = eng::World::Current().FindObjectOfType<SoundManager>(true);
    return Instance.Get();
}

void SoundManager::Play(SoundType type, float vol) {
    if (SoundManager* s = Get()) s->PlayOnShot(type, vol);
}

eng::AudioClip* SoundManager::Pick(SoundType type) {
    for (const SoundClass& row : soundData) {
        if (row.Type != type) continue;
        // The first row of a type decides: if it has no clips, later rows of that type are not
        // tried.
        if (row.clip.empty()) return nullptr;
        // The upper bound has to be exclusive: three clips ask for Range(0, 3) and need an index
        // from 0 to 2.
        return row.clip[static_cast<size_t>(world().random().Range(0, static_cast<int>(row.clip.size())))];
    }
    return nullptr;
}

void SoundManager::OneShot(eng::AudioSource* source, SoundType type, float vol) {
    eng::AudioClip* clip = Pick(type);
    if (!clip) return;
    const float volume = static_cast<float>(GameData::SoundVolume()) * vol;
    if (source) source->PlayOneShot(clip, volume);
    // Emitted even when there is no source, so the event says a clip was picked, not that it was
    // heard.
    TraceSound(type, volume);
}

void SoundManager::PlayOnShot(SoundType type, float vol) { OneShot(OneShotSound, type, vol); }
void SoundManager::PlayOnShot_Volume(SoundType type, float vol) { OneShot(OneShotVolumeLow, type, vol); }

void SoundManager::PlayBG(SoundType type, float vol) {
    eng::AudioClip* clip = Pick(type);
    if (!clip) return;
    const float volume = static_cast<float>(GameData::SoundVolume()) * vol;
    if (BgSound) {
        // The clip is assigned only when it differs, but Play is called either way.
        if (BgSound->clip != clip) BgSound->clip = clip;
        BgSound->SetVolume(volume);
        BgSound->Play();
    }
    TraceSound(type, volume);
}
