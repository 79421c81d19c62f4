/*
 * Flips the saved vibration and sound settings and brings the popup and the background music into
 * line with them. Each switch handler saves first and then calls Redraw, which reads the settings
 * back instead of taking them as arguments, so the pictures show what is stored. Awake runs the
 * same Redraw.
 */
#include "game/progression/SettingsPanel.h"

#include "engine/core/audio/AudioSource.h"
#include "engine/core/content/MathFieldTraits.h"
#include "engine/core/content/TypeBuilder.h"
#include "engine/core/object/World.h"
#include "engine/core/platform/Services.h"
#include "engine/core/platform/UrlOpener.h"
#include "engine/core/ui/Image.h"
#include "game/flow/GameData.h"
#include "game/monetisation/AssignAdIds_CB.h"
#include "game/presentation/Haptics.h"
#include "game/presentation/SoundManager.h"

void BttonsOnOff::Describe(eng::TypeBuilder<BttonsOnOff>& t) {
    t.Field("btn", &BttonsOnOff::btn)
        .Field("OnState", &BttonsOnOff::OnState)
        .Field("OffState", &BttonsOnOff::OffState)
        .Field("face", &BttonsOnOff::face)
        .Field("OnColor", &BttonsOnOff::OnColor)
        .Field("OffColor", &BttonsOnOff::OffColor);
}

// Image and face are independent; a switch that lacks one of them still shows its state through
// the other.
void BttonsOnOff::Show(bool on) {
    if (btn) btn->sprite = on ? OnState : OffState;
    if (face) face->color = on ? OnColor : OffColor;
}

void SettingsPanel::Describe(eng::TypeBuilder<SettingsPanel>& t) {
    t.Field("Vibration", &SettingsPanel::Vibration)
        .Field("Music", &SettingsPanel::Music)
        .Method("VibBtn", &SettingsPanel::VibBtn)
        .Method("SoundBtn", &SettingsPanel::SoundBtn)
        .Method("close", &SettingsPanel::close)
        .Method("PrivacyPolicyLink", &SettingsPanel::PrivacyPolicyLink);
}

void SettingsPanel::Redraw() {
    const bool vib = GameData::Vibration() == 1;
    const bool sound = GameData::SoundVolume() == 1;
    Vibration.Show(vib);
    Music.Show(sound);
    // Music is muted through its volume and not stopped, so switching sound on only has to raise
    // the volume again.
    if (SoundManager* s = SoundManager::Get())
        if (s->BgSound) s->BgSound->SetVolume(sound ? 1.0f : 0.0f);
    // Cancelling first drops a pulse still running, so quick taps do not pile up. This runs on
    // every redraw, for the sound switch and Awake as well.
    Haptics::Cancel();
    Haptics::Vibrate(50);
}

void SettingsPanel::VibBtn() {
    // Only 1 counts as on; a stored 0, or any other number, turns into 1.
    GameData::SetVibration(GameData::Vibration() == 1 ? 0 : 1);
    Redraw();
}

void SettingsPanel::SoundBtn() {
    GameData::SetSoundVolume(GameData::SoundVolume() == 1 ? 0 : 1);
    Redraw();
}

void SettingsPanel::close() { gameObject().SetActive(false); }

void SettingsPanel::PrivacyPolicyLink() {
    const AssignAdIds_CB* ads = AssignAdIds_CB::Get();
    eng::UrlOpener* opener = world().services().urlOpener;
    // Opens nothing unless the ads component, the opener and a filled-in address are all there.
    if (ads && opener && !ads->privacypolicy.empty()) opener->Open(ads->privacypolicy);
}
