#pragma once
#include "engine/core/audio/RecordingAudioOutput.h"
#include "engine/core/platform/FixedAppInfo.h"
#include "engine/core/platform/FixedDeviceInfo.h"
#include "engine/core/platform/LocalAdNetwork.h"
#include "engine/core/platform/GameSettings.h"
#include "engine/core/platform/RecordingConnectivityCheck.h"
#include "engine/core/platform/RecordingShareService.h"
#include "engine/core/platform/RecordingLogSink.h"
#include "engine/core/platform/RecordingSpreadsheetClient.h"
#include "engine/core/platform/FixedReachability.h"
#include "engine/core/platform/MapRemoteSettings.h"
#include "engine/core/platform/RecordingToastService.h"
#include "engine/core/platform/RecordingUrlOpener.h"
#include "engine/core/platform/RecordingVibrator.h"
#include "engine/core/platform/RecordingWebClient.h"
#include "engine/core/platform/Services.h"

namespace eng {

// A complete simulated platform for tests and the headless driver. `services` points into this
// object, so it is neither copied nor moved.
class RecordingServices {
public:
    RecordingServices();
    RecordingServices(const RecordingServices&) = delete;
    RecordingServices& operator=(const RecordingServices&) = delete;

    // No internet: reachability answers false and every web request fails.
    void SetOffline(bool offline);

    RecordingLogSink log;
    RecordingVibrator vibrator;
    RecordingToastService toast;
    RecordingUrlOpener urlOpener;
    FixedReachability reachability;
    FixedDeviceInfo device;
    FixedAppInfo app;
    MapRemoteSettings remoteSettings;
    RecordingWebClient web;
    RecordingAudioOutput audio;
    // Both ad networks are our own, scripted: every ad is filled and watched unless told otherwise.
    LocalAdNetwork mediationAds{"Applovin", &reachability, 1u};
    LocalAdNetwork secondAds{"admob", &reachability, 2u};
    RecordingConnectivityCheck connectivity{&reachability};
    RecordingShareService share;
    GameSettings settings;
    RecordingSpreadsheetClient spreadsheet;
    Services services;
};

}  // namespace eng
