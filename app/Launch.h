#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AppServices.h"
#include "app/AppSettings.h"
#include "app/CommandLine.h"
#include "engine/core/prefs/SqlitePreferenceStore.h"

namespace eng {
class AnalyticsLog;
class AssetReader;
class FileAssetReader;
class World;
class WorldObserver;
}  // namespace eng
class LocalAnalyticsSink;
class TeeAnalyticsSink;

// What both runs of the game (the window and the headless driver) set up the same way, step by
// step in this order:
//   OpenSavedData  the data folder, the saved preferences and settings.json;
//   FindContent    the content folder and its reader;
//   StartWorld     (given the platform) analytics, the store's log, the world and its boot scene.
// A step that fails says why on standard error and returns the exit status; kExitOk goes on.
// Everything lives as long as this object; the world goes first, the saved preferences last.
class Launch {
public:
    Launch(const CommandLine& cl, const char* argv0);
    ~Launch();
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;

    // The window asks the platform for its data folder (a phone gives its app storage); the
    // driver and --data-dir use the desktop rule.
    int OpenSavedData(const std::filesystem::path& platformDataFolder);
    // --dump-prefs: the saved preferences as one JSON object on standard output.
    int DumpPrefs();
    int FindContent();

    struct WorldOptions {
        AppServices::DeviceFacts facts;          // the window's; empty in the driver
        bool driver = false;                     // the driver: its analytics are traced, its calendar fixed
        eng::WorldObserver* observer = nullptr;  // watches from the boot scene on (the driver's trace)
    };
    int StartWorld(std::unique_ptr<AppServices> platform, const WorldOptions& options);

    const std::filesystem::path& dataDir() const { return dataDir_; }
    const AppSettings& settings() const { return settings_; }
    const eng::AssetReader& assets() const;
    const std::string& contentDir() const { return contentDir_; }
    AppServices& platform() { return *platform_; }
    eng::World& world() { return *world_; }

    // The platform's own work between two frames: finished web requests, analytics uploads.
    void AfterFrame();

private:
    using StoreLogKind = eng::SqlitePreferenceStore::LogKind;
    void StoreLog(StoreLogKind kind, const std::string& line);

    const CommandLine& cl_;
    std::string argv0_;
    std::filesystem::path dataDir_;
    // The store reports a failed save and its recovery as they happen, for the whole run: kept
    // until the services are up, then passed to their log (and the trace); after them, stderr.
    std::vector<std::pair<StoreLogKind, std::string>> earlyStoreLog_;
    bool servicesUp_ = false;
    bool servicesGone_ = false;
    std::unique_ptr<eng::SqlitePreferenceStore> prefs_;
    AppSettings settings_;
    std::string contentDir_;
    std::unique_ptr<eng::FileAssetReader> assets_;
    std::unique_ptr<AppServices> platform_;
    std::unique_ptr<eng::AnalyticsLog> analyticsLog_;
    std::unique_ptr<LocalAnalyticsSink> localAnalytics_;
    std::unique_ptr<TeeAnalyticsSink> driverAnalytics_;
    bool analyticsInstalled_ = false;
    std::unique_ptr<eng::World> world_;
};
