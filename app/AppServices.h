#pragma once
#include <memory>
#include <string>

#include "app/AppSettings.h"
#include "app/CommandLine.h"
#include "app/ScreenShare.h"
#include "engine/core/platform/Services.h"

namespace eng {
class RecordingAudioOutput;
class RecordingServices;
}  // namespace eng

// The platform a run of the game sees, chosen once at start-up and wired here only.
//
//   the desktop game: the log on standard error, the system browser, curl for the network, the
//     machine's memory, no vibration motor, reachability and the ad networks' probe by a TCP
//     connection to the probe address (none with --offline), both ad networks served by our own
//     house-ad network at the settings' rates, remote settings from the settings' address (cached);
//     toasts and sound come from the window once it is open (until then toasts go to the log,
//     sound to nothing);
//   the headless driver: the recording services of tests, whose log lines and toasts are trace
//     events and whose sound is simulated, with the device and network the command line sets and
//     ads the script chooses; remote settings from the settings' address when one is set.
class AppServices {
public:
    // What the platform says about the device (from the window once it is open); a field left
    // at 0 or empty is found out here (memory) or taken from the command line (screen).
    struct DeviceFacts {
        int memoryMb = 0;
        int screenW = 0, screenH = 0;
        std::string model;
        int refreshRate = 0;
    };
    static std::unique_ptr<AppServices> ForDesktop(const CommandLine& cl, const DeviceFacts& facts,
                                                   const AppSettings& settings, const std::filesystem::path& dataDir);
    static std::unique_ptr<AppServices> ForDriver(const CommandLine& cl, const AppSettings& settings,
                                                  const std::filesystem::path& dataDir);
    virtual ~AppServices() = default;
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // The bundle the world runs on; it points into this object.
    eng::Services& services() { return services_; }

    // The window's toasts and sound device, once they exist; null goes back to the start-up ones.
    virtual void UseWindowToasts(eng::ToastService* toasts) = 0;
    virtual void UseSoundDevice(eng::AudioOutput* audio) = 0;

    // The driver's simulated sound (voices end as game time passes); null on the desktop.
    virtual eng::RecordingAudioOutput* simulatedAudio() = 0;
    // Once a frame, after the world's frame: finished web requests, remote settings.
    virtual void Poll() = 0;

    // The driver's recording platform, which script lines steer (ads, reachability); null on the desktop.
    virtual eng::RecordingServices* recording() = 0;

    // The share captures what the renderer last drew (the window's, or the driver's offscreen
    // one with --screenshot); without one it has nothing to capture. Empty functions detach it.
    void SetShareFrameReader(ScreenShare::FrameReader reader, ScreenShare::PngSaver saver) {
        if (share_) share_->SetFrameReader(std::move(reader), std::move(saver));
    }

    // Waits for a screenshot being written and reports it.
    void FinishShare() {
        if (!share_) return;
        share_->Finish();
        share_->Poll();
    }

protected:
    AppServices() = default;
    // Wires the share and the installation's game settings into the bundle.
    void AddShareAndSettings(const AppSettings& settings, const std::filesystem::path& dataDir) {
        gameSettings_ = settings.game;
        gameSettings_.dataDir = dataDir.string();
        share_ = std::make_unique<ScreenShare>(dataDir, services_.log, services_.urlOpener);
        services_.share = share_.get();
        services_.settings = &gameSettings_;
    }
    void PollShare() {
        if (share_) share_->Poll();
    }
    eng::Services services_;
    eng::GameSettings gameSettings_;
    std::unique_ptr<ScreenShare> share_;
};
