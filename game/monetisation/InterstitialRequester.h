#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "game/monetisation/Adspref.h"

// The ad kit's interstitial requester: takes a placement, checks the connection and shows an
// interstitial from the network the answer points to. One that becomes active asks by itself,
// unless it is the splash requester or the controller skips the first ad.
class InterstitialRequester : public eng::Component {
public:
    bool isSplashRequester = false;

    static void Describe(eng::TypeBuilder<InterstitialRequester>& t);

    void OnEnable() override;
    void RequestInterstitial(Adspref placement, bool flag);
    void OnProbeAnswer(bool reachable, int pingMs);

    Adspref lastPlacement() const { return placement_; }

    static constexpr int kMediationPingMs = 159;

private:
    void SecondNetworkOnly();
    Adspref placement_ = Adspref::GameEnd;
};
