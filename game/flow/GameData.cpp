/*
 * Typed accessors over the current world's preference store: each getter reads its key afresh and
 * each setter writes it, with no copy kept here. A key not yet stored reads as 0, except Vibration
 * and SoundVolume, which read as 1, and GameDesign, which reads as "New". Temp_Coins is a plain
 * static outside the store.
 */
#include "game/flow/GameData.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/object/StaticState.h"
#include "engine/core/object/World.h"
#include "engine/core/prefs/PreferenceStore.h"

void GameData::Describe(eng::TypeBuilder<GameData>&) {}

AISLE_STATIC(GameData::Temp_Coins, 0);

namespace {
// Fetched on each call rather than kept, so an access goes to whichever world is current at that
// moment.
eng::PreferenceStore& Store() { return eng::World::Current().prefs(); }
int32_t Get(const char* key, int32_t def) { return Store().GetInt(key, def); }
void Set(const char* key, int32_t v) { Store().SetInt(key, v); }
}  // namespace

int32_t GameData::PP() { return Get(Keys::PP, 0); }
void GameData::SetPP(int32_t v) { Set(Keys::PP, v); }
std::string GameData::GameDesign() { return Store().GetString(Keys::GameDesign, "New"); }
void GameData::SetGameDesign(const std::string& v) { Store().SetString(Keys::GameDesign, v); }
int32_t GameData::LevelNo() { return Get(Keys::LevelNo, 0); }
void GameData::SetLevelNo(int32_t v) { Set(Keys::LevelNo, v); }
int32_t GameData::VisibleLevelId() { return Get(Keys::VisibleLevelId, 0); }
void GameData::SetVisibleLevelId(int32_t v) { Set(Keys::VisibleLevelId, v); }
int32_t GameData::Coins() { return Get(Keys::Coins, 0); }
void GameData::SetCoins(int32_t v) { Set(Keys::Coins, v); }
int32_t GameData::Score() { return Get(Keys::Score, 0); }
void GameData::SetScore(int32_t v) { Set(Keys::Score, v); }
int32_t GameData::Vibration() { return Get(Keys::Vibration, 1); }
void GameData::SetVibration(int32_t v) { Set(Keys::Vibration, v); }
int32_t GameData::SoundVolume() { return Get(Keys::SoundVolume, 1); }
void GameData::SetSoundVolume(int32_t v) { Set(Keys::SoundVolume, v); }
int32_t GameData::IsRated() { return Get(Keys::IsRated, 0); }
void GameData::SetIsRated(int32_t v) { Set(Keys::IsRated, v); }

// True for an exact, case-sensitive match with a listed key, or for a name that begins with the
// upgrade prefix.
bool GameData::IsReservedKey(const std::string& name) {
    // Kept by hand: a key added elsewhere is not reserved until it is listed here, unless it
    // carries the upgrade prefix.
    static constexpr const char* kKeys[] = {
        Keys::PP,        Keys::LevelNo,     Keys::VisibleLevelId, Keys::Coins,       Keys::Score,
        Keys::Vibration, Keys::SoundVolume, Keys::IsRated,        Keys::Rateus_Open, Keys::GameDesign,
        Keys::KeyVal,    Keys::DressChange, Keys::DressNum,       Keys::HairsNum,    Keys::ShoesNum,
        Keys::BouqeNum,  Keys::BouqeClick,  Keys::FreeMagnert,    Keys::PetNmbr,     Keys::adoptpop,
        Keys::PetFollow, Keys::StartDate,   Keys::updateCounter,  Keys::show_banner, Keys::banner_type,
        Keys::Show_CB,   Keys::admobBanner, Keys::LovinID};
    for (const char* k : kKeys)
        if (name == k) return true;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the bare prefix passes too.
    return name.rfind(Keys::UpgradePrefix, 0) == 0;
}
