#pragma once
#include <string>

namespace eng {

// What this installation's operator set for the game itself (the data directory's
// settings.json, README "Settings"): read once at start-up.
struct GameSettings {
    // Where the cross-promotion catalogue comes from (http or https); empty: no catalogue.
    std::string crossPromoUrl;
    // The pet feature (adoption popup, pet pickup, the pet that follows her); off by default.
    bool pets = false;
};

}  // namespace eng
