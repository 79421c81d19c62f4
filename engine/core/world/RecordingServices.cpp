/*
 * Fills the service table with pointers to this object's own simulated members and starts both ad
 * networks out as filling their requests.
 */
#include "engine/core/world/RecordingServices.h"

namespace eng {

RecordingServices::RecordingServices()
    : services{&log, &vibrator, &toast,        &urlOpener, &reachability, &device, &app,      &remoteSettings,
               &web, &audio,    &mediationAds, &secondAds, &connectivity, &share,  &settings, &spreadsheet} {
    mediationAds.SetOutcome(LocalAdNetwork::Outcome::Filled);
    secondAds.SetOutcome(LocalAdNetwork::Outcome::Filled);
}

// The ad networks and the connectivity check hold pointers to the same reachability.
void RecordingServices::SetOffline(bool offline) {
    reachability.SetReachable(!offline);
    web.SetOffline(offline);
}

}  // namespace eng
