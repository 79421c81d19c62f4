#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/platform/GameSettings.h"
#include "engine/core/platform/LocalAdNetwork.h"

// The run's settings: the optional settings.json of the data directory (every key optional;
// README, "Settings"). A file that cannot be read or parsed, or a value of the wrong kind, keeps
// the default and says so in `notes`; a number outside its range is clamped to it, with a note.
struct AppSettings {
    std::string analyticsCollector;  // "" : events stay in the data directory's file
    std::string remoteSettings;      // "" : the cache, then the scene's values
    std::string spreadsheetUrl;      // "" : review rows go to reviews.csv
    std::string spreadsheetToken;    // sent with each row; never logged
    std::string probeAddress = "1.1.1.1:443";
    int probeTimeoutMs = 1000;
    int reachabilityEveryMs = 10000;
    eng::LocalAdNetwork::Settings ads;
    eng::GameSettings game;  // cross_promo_url, pets
    std::vector<std::string> notes;

    // The ranges of the numbers (milliseconds).
    static constexpr std::pair<double, double> kProbeTimeoutMs{1, 60000};
    static constexpr std::pair<double, double> kReachabilityEveryMs{100, 86400000};

    static AppSettings Load(const std::filesystem::path& dataDir);
};
