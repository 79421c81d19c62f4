#include "app/Launch.h"

#include "app/StopSignals.h"

#include <chrono>
#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/ContentLocator.h"
#include "app/ExitStatus.h"
#include "engine/core/content/AssetReader.h"
#include "engine/core/content/SceneManager.h"
#include "engine/core/diag/Trace.h"
#include "engine/core/object/ComponentRegistry.h"
#include "engine/core/object/World.h"
#include "engine/core/platform/AnalyticsLog.h"
#include "engine/core/platform/DataDirectory.h"
#include "engine/core/platform/LogSink.h"
#include "engine/core/ui/Input.h"
#include "engine/core/world/EngineComponents.h"
#include "game/GameTypes.h"
#include "game/monetisation/AssignAdIds_CB.h"
#include "game/monetisation/LocalAnalyticsSink.h"
#include "game/monetisation/RecordingAnalyticsSink.h"

namespace {

void RegisterTypesOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::RegisterEngineComponents(eng::ComponentRegistry::Instance());
    RegisterGameComponents(eng::ComponentRegistry::Instance());
}

nlohmann::json PrefValueAsJson(const eng::PrefValue& v) {
    if (const auto* i = std::get_if<int32_t>(&v)) return *i;
    return std::get<std::string>(v);
}

}  // namespace

Launch::Launch(const CommandLine& cl, const char* argv0) : cl_(cl), argv0_(argv0 ? argv0 : "aisle-dash") {}

Launch::~Launch() {
    world_.reset();
    // Told to stop: nothing waits for the network on the way out (what is unsent stays queued).
    if (StopRequested() && analyticsLog_) analyticsLog_->Hurry();
    // The store outlives the services: what it says when it closes goes to standard error.
    servicesUp_ = false;
    servicesGone_ = true;
    if (analyticsInstalled_) AnalyticsSink::Install(nullptr);
}

int Launch::OpenSavedData(const std::filesystem::path& platformDataFolder) {
    dataDir_ = platformDataFolder.empty() || !cl_.dataDir.empty() ? eng::DataDirectory::Resolve(cl_.dataDir)
                                                                  : platformDataFolder;
    // A data folder that cannot be made (a read-only home) does not stop the game: the store
    // then keeps this run's changes in memory and says so.
    std::string error;
    if (!eng::DataDirectory::Ensure(dataDir_, error)) std::fprintf(stderr, "aisle-dash: %s\n", error.c_str());
    prefs_ = std::make_unique<eng::SqlitePreferenceStore>(
        dataDir_ / eng::SqlitePreferenceStore::kFileName,
        [this](StoreLogKind kind, const std::string& line) { StoreLog(kind, line); });
    settings_ = AppSettings::Load(dataDir_);
    // The playable ad shows the first level at once: an ad's player was never asked about
    // analytics, and the ad records nothing that leaves the page.
    if (cl_.playable) prefs_->SetInt("PP", 1);
    return kExitOk;
}

int Launch::DumpPrefs() {
    for (const auto& entry : earlyStoreLog_) std::fprintf(stderr, "aisle-dash: %s\n", entry.second.c_str());
    earlyStoreLog_.clear();
    servicesGone_ = true;
    nlohmann::json out = nlohmann::json::object();
    prefs_->ForEach([&](const std::string& key, const eng::PrefValue& v) { out[key] = PrefValueAsJson(v); });
    std::cout << out.dump() << "\n";
    std::cout.flush();
    if (!std::cout) {
        std::fprintf(stderr, "aisle-dash: cannot write the preferences to standard output\n");
        return kExitUsage;
    }
    return kExitOk;
}

int Launch::FindContent() {
    std::string whyNoContent;
    contentDir_ = LocateContent(cl_.contentDir, argv0_, &whyNoContent);
    if (contentDir_.empty()) {
        std::fprintf(stderr, "aisle-dash: no content folder found: %s (see --content and AISLE_CONTENT_DIR)\n",
                     whyNoContent.c_str());
        return kExitInternal;
    }
    // Content comes through one reader: plain files here, an app package on a phone.
    assets_ = std::make_unique<eng::FileAssetReader>(contentDir_);
    return kExitOk;
}

void Launch::StoreLog(StoreLogKind kind, const std::string& line) {
    if (!servicesUp_) {
        if (servicesGone_) std::fprintf(stderr, "aisle-dash: %s\n", line.c_str());
        else earlyStoreLog_.emplace_back(kind, line);
        return;
    }
    // A save that fails is a warning in the log and an `error` in the trace; its recovery is news.
    // A damaged database moved aside is a warning only: the fresh one saves.
    eng::Services& services = platform_->services();
    if (kind == StoreLogKind::Recovered) {
        services.log->Info(line);
        return;
    }
    services.log->Warning(line);
    if (kind == StoreLogKind::Problem) eng::Trace::Emit("error", {{"text", line}});
}

int Launch::StartWorld(std::unique_ptr<AppServices> platform, const WorldOptions& options) {
    platform_ = std::move(platform);
    eng::Services& services = platform_->services();
    for (const std::string& note : settings_.notes) services.log->Warning(note);

    // Analytics: every event into the data directory's file (and the collector when one is set),
    // once the privacy notice has been accepted (the ones before it are held until then); the
    // driver also traces every event.
    eng::AnalyticsLog::Settings analyticsSettings;
    analyticsSettings.dataDir = dataDir_;
    analyticsSettings.collectorUrl = settings_.analyticsCollector;
    analyticsLog_ = std::make_unique<eng::AnalyticsLog>(analyticsSettings);
    eng::SqlitePreferenceStore& prefs = *prefs_;
    localAnalytics_ =
        std::make_unique<LocalAnalyticsSink>(*analyticsLog_, [&prefs] { return prefs.GetInt("PP", 0) != 0; });
    driverAnalytics_ = std::make_unique<TeeAnalyticsSink>(RecordingAnalyticsSink::Fallback(), *localAnalytics_);
    AnalyticsSink::Install(options.driver ? static_cast<AnalyticsSink*>(driverAnalytics_.get())
                                          : localAnalytics_.get());
    analyticsInstalled_ = true;

    // The store's news from before the services were up, then as it happens.
    servicesUp_ = true;
    for (const auto& [kind, line] : earlyStoreLog_) StoreLog(kind, line);
    earlyStoreLog_.clear();
    prefs.SetWriteObserver([](std::string_view key, const eng::PrefValue& v) {
        if (!eng::Trace::enabled()) return;
        eng::Trace::Emit("pref", {{"key", std::string(key)}, {"value", PrefValueAsJson(v)}});
    });

    RegisterTypesOnce();
    if (options.driver) {
        // A fixed calendar for the driver: the same script gives the same trace on any day.
        AssignAdIds_CB::clock = [] {
            const double since = eng::World::HasCurrent() ? eng::World::Current().time().realtimeSinceStartup() : 0.0;
            return std::chrono::system_clock::time_point(std::chrono::seconds(1767225600)) +
                   std::chrono::duration_cast<std::chrono::system_clock::duration>(
                       std::chrono::duration<double>(since));
        };
    }
    eng::WorldConfig wc;
    wc.contentDir = contentDir_;
    wc.assets = assets_.get();
    wc.services = &services;
    wc.prefs = &prefs;
    // The driver's runs repeat; the game's differ from launch to launch unless a seed is given.
    wc.seed = cl_.seedGiven ? cl_.seed
                            : (options.driver ? 0ULL
                                              : static_cast<unsigned long long>(
                                                    std::chrono::steady_clock::now().time_since_epoch().count()));
    world_ = std::make_unique<eng::World>(wc);
    const auto& f = options.facts;
    if (f.screenW > 0 && f.screenH > 0) world_->input().SetScreenSize(f.screenW, f.screenH);
    else world_->input().SetScreenSize(cl_.screenW, cl_.screenH);
    if (options.observer) world_->AddObserver(options.observer);
    if (cl_.reloadByRebuild) world_->scenes().SetReloadByCloning(false);
    if (world_->scenes().sceneCount() == 0) {
        services.log->Error("no scenes: " + world_->scenes().buildError());
        return kExitInternal;
    }
    // The boot scene is in place before the first frame, like a real launch.
    if (!world_->scenes().LoadScene(0)) return kExitInternal;
    world_->scenes().EndOfFrame();
    if (world_->activeScene().buildIndex() != 0) {
        services.log->Error("the boot scene could not be loaded");
        return kExitInternal;
    }
    return kExitOk;
}

void Launch::AfterFrame() {
    platform_->Poll();
    // The events of a first launch from before the privacy notice, once it is accepted.
    localAnalytics_->WriteHeld();
    analyticsLog_->Poll([this](const std::string& line) { platform_->services().log->Warning(line); });
}

const eng::AssetReader& Launch::assets() const { return *assets_; }
