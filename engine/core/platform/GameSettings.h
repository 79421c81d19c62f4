#pragma once
#include <string>

namespace eng {

// What this installation's operator set for the game itself (the data directory's
// settings.json, README "Settings"): read once at start-up.
struct GameSettings {
    // Where the cross-promotion catalogue comes from (http or https); empty: no catalogue.
    std::string crossPromoUrl;
    // The app's persistent data folder (caches live here); empty: nothing is cached.
    std::string dataDir;
    // The pet feature (adoption popup, pet pickup, the pet that follows her); off by default.
    bool pets = false;
    // The headless driver: work the game hands to other threads (decoding pictures) is waited
    // for in the frame that started it, so a scripted run replays frame for frame.
    bool settleBackgroundWork = false;
};

}  // namespace eng
