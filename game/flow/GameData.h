#pragma once
#include <cstdint>
#include <string>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// The saved game: static accessors over the preference store for the keys most code uses,
// each with the default every reader of that key assumes. Other keys are read where they
// are used, with the defaults listed in kKeys below.
class GameData : public eng::Component {
public:
    // Diamonds picked during the current run; not saved.
    static int32_t Temp_Coins;

    static int32_t PP();
    static void SetPP(int32_t v);
    static std::string GameDesign();
    static void SetGameDesign(const std::string& v);
    static int32_t LevelNo();
    static void SetLevelNo(int32_t v);
    static int32_t VisibleLevelId();
    static void SetVisibleLevelId(int32_t v);
    static int32_t Coins();
    static void SetCoins(int32_t v);
    static int32_t Score();
    static void SetScore(int32_t v);
    static int32_t Vibration();
    static void SetVibration(int32_t v);
    static int32_t SoundVolume();
    static void SetSoundVolume(int32_t v);
    static int32_t IsRated();
    static void SetIsRated(int32_t v);

    // Keys read directly by other components, with their defaults.
    struct Keys {
        static constexpr const char* PP = "PP";
        static constexpr const char* LevelNo = "LevelNo";
        static constexpr const char* VisibleLevelId = "VisibleLevelId";
        static constexpr const char* Coins = "Coins";
        static constexpr const char* Score = "Score";
        static constexpr const char* Vibration = "Vibration";
        static constexpr const char* SoundVolume = "SoundVolume";
        static constexpr const char* IsRated = "IsRated";
        static constexpr const char* Rateus_Open = "Rateus_Open";  // default 2
        static constexpr const char* GameDesign = "GameDesign";    // default "New"
        static constexpr const char* KeyVal = "KeyVal";
        static constexpr const char* DressChange = "DressChange";
        static constexpr const char* DressNum = "DressNum";
        static constexpr const char* HairsNum = "HairsNum";
        static constexpr const char* ShoesNum = "ShoesNum";
        static constexpr const char* BouqeNum = "BouqeNum";
        static constexpr const char* BouqeClick = "BouqeClick";
        static constexpr const char* FreeMagnert = "FreeMagnert";
        static constexpr const char* PetNmbr = "PetNmbr";
        static constexpr const char* adoptpop = "adoptpop";
        static constexpr const char* PetFollow = "PetFollow";    // text "true"/"false", default "false"
        static constexpr const char* UpgradePrefix = "Upgrade";  // + upgrade name, default 1
        static constexpr const char* StartDate = "StartDate";
        static constexpr const char* updateCounter = "updateCounter";
        static constexpr const char* show_banner = "show_banner";
        static constexpr const char* banner_type = "banner_type";
        static constexpr const char* Show_CB = "Show_CB";
        static constexpr const char* admobBanner = "admobBanner";
        static constexpr const char* LovinID = "LovinID";
    };
    // Whether a name is, or may be, a key the game keeps something under (every key above, any
    // upgrade's key): content that names its own keys (the shop's locks) must avoid these.
    static bool IsReservedKey(const std::string& name);

    static constexpr int32_t kRateusOpenDefault = 2;
    static constexpr int32_t kUpgradeDefault = 1;

    // Attached to a scene object it does nothing.
    static void Describe(eng::TypeBuilder<GameData>&);
};
