#include "app/AppServices.h"

#include <unistd.h>

#include <cstdio>
#include <chrono>
#include <thread>
#include <vector>
#include <string>

#include "engine/core/audio/NullAudioOutput.h"
#include "engine/core/diag/Trace.h"
#include "engine/core/platform/WebSpreadsheetClient.h"
#include "engine/core/platform/FixedAppInfo.h"
#include "engine/core/platform/FixedDeviceInfo.h"
#include "engine/core/platform/FixedReachability.h"
#include "engine/core/platform/JsonRemoteSettings.h"
#include "engine/core/platform/LocalAdNetwork.h"
#include "engine/core/platform/MapRemoteSettings.h"
#include "engine/core/platform/NoVibrator.h"
#include "engine/core/platform/StderrLogSink.h"
#include "engine/core/platform/ToastService.h"
#include "engine/core/world/RecordingServices.h"
#include "game/monetisation/RecordingAnalyticsSink.h"

#ifdef __EMSCRIPTEN__
// The page's own: fetch, navigator.onLine, mraid.open or a new tab.
#include "engine/backend/web/PageServices.h"
using SystemWebClient = eng::backend::PageWebClient;
using SystemReachability = eng::backend::PageReachability;
using SystemConnectivityCheck = eng::backend::PageConnectivityCheck;
using SystemUrlOpener = eng::backend::PageUrlOpener;
#else
#include "engine/core/platform/CurlWebClient.h"
#include "engine/core/platform/DesktopUrlOpener.h"
#include "engine/core/platform/TcpConnectivityCheck.h"
#include "engine/core/platform/TcpReachability.h"
using SystemWebClient = eng::CurlWebClient;
using SystemReachability = eng::TcpReachability;
using SystemConnectivityCheck = eng::TcpConnectivityCheck;
using SystemUrlOpener = eng::DesktopUrlOpener;
#endif

namespace {

int SystemMemoryMb() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return 4096;
    return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}

// Toasts asked for before the window is open: a log line, so none is lost.
class LogToasts final : public eng::ToastService {
public:
    explicit LogToasts(eng::LogSink& log) : log_(log) {}
    void Show(std::string_view text) override { log_.Info("toast: " + std::string(text)); }

private:
    eng::LogSink& log_;
};

// The driver's downloads finish in the frame that polls them: Poll waits for every request still
// open, so a scripted run sees each answer on a known frame, however fast the server or the
// machine. Each request is bounded by its own time-out.
class SettlingWebClient final : public eng::WebClient {
public:
    explicit SettlingWebClient(std::unique_ptr<eng::WebClient> inner) : inner_(std::move(inner)) {}
    Request Get(std::string_view url, int timeoutMs, size_t maxBytes) override {
        Request r = inner_->Get(url, timeoutMs, maxBytes);
        open_.push_back(r);
        return r;
    }
    Request Post(std::string_view url, std::string_view contentType, std::string body, int timeoutMs,
                 size_t maxBytes) override {
        Request r = inner_->Post(url, contentType, std::move(body), timeoutMs, maxBytes);
        open_.push_back(r);
        return r;
    }
    void Poll() override {
        inner_->Poll();
        for (;;) {
            bool waiting = false;
            for (const Request& r : open_) waiting = waiting || !r->done;
            if (!waiting) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            inner_->Poll();
        }
        open_.clear();
    }

private:
    std::unique_ptr<eng::WebClient> inner_;
    std::vector<Request> open_;
};

unsigned Seed() { return static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()); }

class DesktopServices final : public AppServices {
public:
    DesktopServices(const CommandLine& cl, const DeviceFacts& facts, const AppSettings& settings,
                    const std::filesystem::path& dataDir)
        : earlyToasts_(log_),
          reachability_(cl.offline ? nullptr
                                   : std::make_unique<SystemReachability>(
                                         settings.probeAddress, settings.probeTimeoutMs, settings.reachabilityEveryMs)),
          probe_(settings.probeAddress, settings.probeTimeoutMs),
          remoteSettings_(settings.remoteSettings, dataDir / "remote-settings.json", &web_, &log_),
          mediation_("Applovin", reachabilityService(), Seed()),
          second_("admob", reachabilityService(), Seed() ^ 0x9e3779b9u),
          spreadsheet_({settings.spreadsheetUrl, settings.spreadsheetToken, dataDir}, &web_, &log_) {
        offline_.SetReachable(false);
        device_.SetSystemMemoryMb(facts.memoryMb > 0 ? facts.memoryMb : SystemMemoryMb());
        device_.SetModel(facts.model.empty() ? "Desktop" : facts.model);
        if (facts.refreshRate > 0) device_.SetRefreshRate(facts.refreshRate);
        device_.SetScreenSize(facts.screenW > 0 && facts.screenH > 0 ? glm::ivec2(facts.screenW, facts.screenH)
                                                                     : glm::ivec2(cl.screenW, cl.screenH));
        mediation_.SetSettings(settings.ads);
        second_.SetSettings(settings.ads);
        services_ = eng::Services{&log_,       &vibrator_, &earlyToasts_,    &urlOpener_, reachabilityService(),
                                  &device_,    &app_,      &remoteSettings_, &web_,       &silence_,
                                  &mediation_, &second_,   &probe_};
        services_.spreadsheet = &spreadsheet_;
        AddShareAndSettings(settings, dataDir);
    }
    ~DesktopServices() override { share_.reset(); }
    void Poll() override {
        web_.Poll();
        remoteSettings_.Poll();
        PollShare();
        spreadsheet_.Poll();
    }
    void UseWindowToasts(eng::ToastService* toasts) override { services_.toast = toasts ? toasts : &earlyToasts_; }
    void UseSoundDevice(eng::AudioOutput* audio) override { services_.audio = audio ? audio : &silence_; }
    eng::RecordingAudioOutput* simulatedAudio() override { return nullptr; }
    eng::RecordingServices* recording() override { return nullptr; }

private:
    eng::StderrLogSink log_;
    eng::NoVibrator vibrator_;
    LogToasts earlyToasts_;
    SystemUrlOpener urlOpener_;
    eng::Reachability* reachabilityService() {
        return reachability_ ? static_cast<eng::Reachability*>(reachability_.get()) : &offline_;
    }

    std::unique_ptr<SystemReachability> reachability_;
    eng::FixedReachability offline_;  // --offline: no connection, ever
    SystemConnectivityCheck probe_;
    eng::FixedDeviceInfo device_;
    eng::FixedAppInfo app_;
    SystemWebClient web_;
    eng::JsonRemoteSettings remoteSettings_;
    eng::NullAudioOutput silence_;
    eng::LocalAdNetwork mediation_;
    eng::LocalAdNetwork second_;
    eng::WebSpreadsheetClient spreadsheet_;
};

class DriverServices final : public AppServices {
public:
    DriverServices(const CommandLine& cl, const AppSettings& settings, const std::filesystem::path& dataDir) {
        recording_.device.SetSystemMemoryMb(cl.memoryMb);
        recording_.device.SetScreenSize(glm::ivec2(cl.screenW, cl.screenH));
        recording_.SetOffline(cl.offline);
        if (cl.refuseRewarded) {
            // No video to show: both networks have nothing to fill.
            recording_.mediationAds.SetOutcome(eng::LocalAdNetwork::Outcome::NoFill);
            recording_.secondAds.SetOutcome(eng::LocalAdNetwork::Outcome::NoFill);
        }
        recording_.log.SetListener([](const eng::RecordingLogSink::Entry& e) {
            eng::Trace::Emit("log", {{"text", e.text}});
            if (e.level == eng::RecordingLogSink::Level::Error)
                std::fprintf(stderr, "aisle-dash: %s\n", e.text.c_str());
        });
        recording_.toast.SetListener([](const std::string& text) { eng::Trace::Emit("toast", {{"text", text}}); });
        services_ = recording_.services;
        AddShareAndSettings(settings, dataDir);
        share_->SetWaitForWrite(true);
        // The cross-promotion catalogue is downloaded for real when an address is set (a test's
        // server on the loopback address); every other request keeps the recording client.
        if (!settings.game.crossPromoUrl.empty() && !cl.offline) {  // offline: nothing goes out, ever
            web_ = std::make_unique<SettlingWebClient>(std::make_unique<SystemWebClient>());
            services_.web = web_.get();
        }
        // Pictures are decoded in the frame that asks, so the trace is the same on every run.
        gameSettings_.settleBackgroundWork = true;
        if (!settings.remoteSettings.empty()) {
            remote_ = std::make_unique<eng::JsonRemoteSettings>(
                settings.remoteSettings, dataDir / "remote-settings.json", &recording_.web, &recording_.log);
            services_.remoteSettings = remote_.get();
        }
        // Reviews go where the settings say, as in the game: to the address over a transfer of
        // their own (settled in the frame that sends, so a run reads the same every time), else
        // to the data directory's reviews.csv.
        if (!settings.spreadsheetUrl.empty() && !cl.offline)
            sheetWeb_ = std::make_unique<SettlingWebClient>(std::make_unique<SystemWebClient>());
        spreadsheet_ = std::make_unique<eng::WebSpreadsheetClient>(
            eng::WebSpreadsheetClient::Settings{settings.spreadsheetUrl, settings.spreadsheetToken, dataDir},
            sheetWeb_ ? static_cast<eng::WebClient*>(sheetWeb_.get()) : &recording_.web, &recording_.log);
        services_.spreadsheet = spreadsheet_.get();
    }
    ~DriverServices() override { share_.reset(); }
    void Poll() override {
        recording_.web.Poll();
        if (web_) web_->Poll();
        if (remote_) remote_->Poll();
        if (sheetWeb_) sheetWeb_->Poll();
        spreadsheet_->Poll();
        PollShare();
    }
    // The driver has no window; an offscreen screenshot keeps the recorded toasts and sound.
    void UseWindowToasts(eng::ToastService*) override {}
    void UseSoundDevice(eng::AudioOutput*) override {}
    eng::RecordingAudioOutput* simulatedAudio() override { return &recording_.audio; }
    eng::RecordingServices* recording() override { return &recording_; }

private:
    eng::RecordingServices recording_;
    std::unique_ptr<eng::JsonRemoteSettings> remote_;
    std::unique_ptr<eng::WebClient> web_;
    std::unique_ptr<eng::WebClient> sheetWeb_;
    std::unique_ptr<eng::WebSpreadsheetClient> spreadsheet_;
};

// Nothing of the game reads back what the recording services were asked: the driver traces each
// call as it comes, the desktop has no use for them. Keeping them would grow without end.
void KeepNoHistories(eng::RecordingServices* recording) {
    RecordingAnalyticsSink::Fallback().SetHistoryLimit(0);
    if (recording == nullptr) return;
    recording->log.SetHistoryLimit(0);
    recording->vibrator.SetHistoryLimit(0);
    recording->toast.SetHistoryLimit(0);
    recording->urlOpener.SetHistoryLimit(0);
    recording->web.SetHistoryLimit(0);
    recording->audio.SetHistoryLimit(0);
}

}  // namespace

std::unique_ptr<AppServices> AppServices::ForDesktop(const CommandLine& cl, const DeviceFacts& facts,
                                                     const AppSettings& settings,
                                                     const std::filesystem::path& dataDir) {
    auto services = std::make_unique<DesktopServices>(cl, facts, settings, dataDir);
    KeepNoHistories(services->recording());
    return services;
}

std::unique_ptr<AppServices> AppServices::ForDriver(const CommandLine& cl, const AppSettings& settings,
                                                    const std::filesystem::path& dataDir) {
    auto services = std::make_unique<DriverServices>(cl, settings, dataDir);
    KeepNoHistories(services->recording());
    return services;
}
