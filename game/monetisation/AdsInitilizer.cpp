#include "game/monetisation/AdsInitilizer.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/object/World.h"
#include "engine/core/platform/Reachability.h"
#include "engine/core/platform/Services.h"
#include "game/monetisation/AssignAdIds_CB.h"

eng::Weak<AdsInitilizer> AdsInitilizer::instance;
bool AdsInitilizer::PersonlizedAds = false;

void AdsInitilizer::Describe(eng::TypeBuilder<AdsInitilizer>& t) {
    t.Method("CallAdsNow", &AdsInitilizer::CallAdsNow).Method("InitlizeAdNetworks", &AdsInitilizer::InitlizeAdNetworks);
}

void AdsInitilizer::CallAdsNow() {
    PersonlizedAds = false;
    StartRoutine(CallAds());
}

eng::Routine AdsInitilizer::CallAds() {
    co_await eng::RealSeconds(1.0);
    for (;;) {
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
    world().Log("Second ad network started");
    const AssignAdIds_CB* ads = AssignAdIds_CB::Get();
    if (ads && !ads->SetLowEndDevices) world().Log("Mediation SDK started");
}
