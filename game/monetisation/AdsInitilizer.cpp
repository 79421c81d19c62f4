/*
 * Holds back the start of both ad networks until the device reports a connection. CallAdsNow
 * launches a routine that polls reachability and ends at its first success by calling
 * InitlizeAdNetworks. That method can also be called directly, and started_ makes every call after
 * the first do nothing.
 */
#include "game/monetisation/AdsInitilizer.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/object/StaticState.h"
#include "engine/core/object/World.h"
#include "engine/core/platform/Reachability.h"
#include "engine/core/platform/Services.h"
#include "game/monetisation/AssignAdIds_CB.h"
#include "game/monetisation/IntiizeLovin_CB.h"
#include "game/monetisation/SecondNetworkAdapter.h"

AISLE_STATIC(AdsInitilizer::instance);
AISLE_STATIC(AdsInitilizer::PersonlizedAds, false);

void AdsInitilizer::Describe(eng::TypeBuilder<AdsInitilizer>& t) {
    t.Method("CallAdsNow", &AdsInitilizer::CallAdsNow).Method("InitlizeAdNetworks", &AdsInitilizer::InitlizeAdNetworks);
}

void AdsInitilizer::Awake() {
    // A later duplicate leaves instance pointing at the first component and does not make itself
    // persistent.
    if (AdsInitilizer* live = instance.Get(); live && live != this) return;
    instance = this;
    if (!gameObject().parent()) world().DontDestroyOnLoad(&gameObject());  // its wait outlives the boot scene
}

void AdsInitilizer::CallAdsNow() {
    PersonlizedAds = false;
    StartRoutine(CallAds());
}

eng::Routine AdsInitilizer::CallAds() {
    co_await eng::RealSeconds(1.0);
    for (;;) {
        // Without a reachability service the device counts as offline, and the loop keeps waiting
        // in 30-second steps.
        const eng::Reachability* r = world().services().reachability;
        if (r && r->IsReachable()) {
            InitlizeAdNetworks();
            co_return;
        }
        co_await eng::RealSeconds(30.0);
    }
}

void AdsInitilizer::InitlizeAdNetworks() {
    if (started_) return;
    started_ = true;
    if (SecondNetworkAdapter* second = SecondNetworkAdapter::instance.Get()) second->Start_Network();
    // With no AssignAdIds_CB alive the mediation SDK is not started either.
    const AssignAdIds_CB* ads = AssignAdIds_CB::Get();
    if (ads && !ads->SetLowEndDevices)
        if (IntiizeLovin_CB* max = IntiizeLovin_CB::instance.Get()) max->CallAds();
}
