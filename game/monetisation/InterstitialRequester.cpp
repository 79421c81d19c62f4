/*
 * Turns a request for an interstitial into one attempt to show it, in two steps.
 * RequestInterstitial stores the placement and starts a connection probe; OnProbeAnswer later
 * picks the network from the answer and asks it to show. On a quick connection the mediation
 * adapter comes first and the second network is its fallback; otherwise just the second network is
 * tried. Both adapters are found through their static instance, and either may be absent.
 */
#include "game/monetisation/InterstitialRequester.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/object/World.h"
#include "engine/core/platform/ConnectivityCheck.h"
#include "engine/core/platform/Reachability.h"
#include "engine/core/platform/RemoteSettings.h"
#include "engine/core/platform/Services.h"
#include "game/monetisation/AdEventReporter.h"
#include "game/monetisation/AssignAdIds_CB.h"
#include "game/monetisation/IntiizeLovin_CB.h"
#include "game/monetisation/SecondNetworkAdapter.h"

void InterstitialRequester::Describe(eng::TypeBuilder<InterstitialRequester>& t) {
    t.Field("isSplashRequester", &InterstitialRequester::isSplashRequester);
}

void InterstitialRequester::OnEnable() {
    const AssignAdIds_CB* config = AssignAdIds_CB::Get();
    // Without a controller config, the splash flag alone can hold the request back.
    if (isSplashRequester || (config && config->wantToSkipFirstAd)) return;
    RequestInterstitial(placement_, false);
}

void InterstitialRequester::RequestInterstitial(Adspref placement, bool /*flag*/) {
    AdGuarded([&] {
        // Stored before the checks, so lastPlacement() tells the latest request even when it ends
        // offline.
        placement_ = placement;
        const eng::Reachability* r = world().services().reachability;
        if (!r || !r->IsReachable()) return;  // offline: nothing shows, nothing is reported
        eng::ConnectivityCheck* check = world().services().connectivity;
        if (!check) return;
        // The answer comes through a callback that may outlive this component, so it holds a weak
        // reference and does nothing once the component is gone.
        eng::Weak<InterstitialRequester> self(this);
        check->Start([self](bool reachable, int ping) {
            if (InterstitialRequester* s = self.Get()) s->OnProbeAnswer(reachable, ping);
        });
    });
}

void InterstitialRequester::SecondNetworkOnly() {
    if (SecondNetworkAdapter* second = SecondNetworkAdapter::instance.Get(); second && second->HasInterstitial())
        second->ShowInterstitial();
}

void InterstitialRequester::OnProbeAnswer(bool reachable, int pingMs) {
    AdGuarded([&] {
        const AssignAdIds_CB* config = AssignAdIds_CB::Get();
        const eng::RemoteSettings* remote = world().services().remoteSettings;
        // IsForFamily turns mediation off unless the remote showAds is true; missing remote
        // settings count as false.
        const bool familyOff = config && config->IsForFamily && !(remote && remote->GetBool("showAds", false));
        // The limit itself still passes: a ping of 159 goes to mediation, 160 to the second
        // network.
        if (!reachable || familyOff || pingMs > kMediationPingMs) {
            SecondNetworkOnly();
        } else {
            AdEventReporter::NetworkChoice(AdType::Interstitial, "MaxRequested");
            IntiizeLovin_CB* max = IntiizeLovin_CB::instance.Get();
            SecondNetworkAdapter* second = SecondNetworkAdapter::instance.Get();
            if (max && max->HasInterstitalAd()) {
                max->ShowInterstitialAd(nullptr);
                AdEventReporter::NetworkChoice(AdType::Interstitial, "MaxShow");
            } else {
                AdEventReporter::NetworkChoice(AdType::Interstitial, "MaxFailed");
                if (second && second->HasInterstitial()) {
                    second->ShowInterstitial();
                    AdEventReporter::NetworkChoice(AdType::Interstitial, "AdmobShow");
                } else {
                    AdEventReporter::NetworkChoice(AdType::Interstitial, "AdmobFailed");
                }
            }
        }
        // Placed after the branches, so a request that found no ad to show is reported as well.
        AdEventReporter::AdEvent(AdAction::Request, AdType::Interstitial, "null", "null");
    });
}
