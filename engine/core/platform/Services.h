#pragma once

namespace eng {

class LogSink;
class Vibrator;
class ToastService;
class UrlOpener;
class Reachability;
class DeviceInfo;
class AppInfo;
class RemoteSettings;
class WebClient;
class AudioOutput;
class AdNetwork;
class ConnectivityCheck;
class ShareService;
struct GameSettings;
class SpreadsheetClient;

// The platform as game code sees it: one of each service, owned elsewhere (chosen and wired by
// app/AppServices for the game and the driver, by RecordingServices in tests) and outliving every user.
struct Services {
    LogSink* log = nullptr;
    Vibrator* vibrator = nullptr;
    ToastService* toast = nullptr;
    UrlOpener* urlOpener = nullptr;
    Reachability* reachability = nullptr;
    DeviceInfo* device = nullptr;
    AppInfo* app = nullptr;
    RemoteSettings* remoteSettings = nullptr;
    WebClient* web = nullptr;
    AudioOutput* audio = nullptr;
    // The two ad networks (the mediation SDK's and the second network's) and the probe that
    // chooses between them.
    AdNetwork* mediationAds = nullptr;
    AdNetwork* secondAds = nullptr;
    ConnectivityCheck* connectivity = nullptr;
    // The screenshot-and-share facility, and what the installation's settings say about the game.
    ShareService* share = nullptr;
    const GameSettings* settings = nullptr;
    // Where review rows go (the rating popup).
    SpreadsheetClient* spreadsheet = nullptr;
};

}  // namespace eng
