#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/object/Object.h"

// Starts the ad networks once the device is online. The networks themselves are the simple
// form for now: starting them is logged.
class AdsInitilizer : public eng::Component {
public:
    static eng::Weak<AdsInitilizer> instance;
    // Whether ads may be personalised (the player's consent).
    static bool PersonlizedAds;

    static void Describe(eng::TypeBuilder<AdsInitilizer>& t);

    void Awake() override { instance = this; }

    void CallAdsNow();
    void InitlizeAdNetworks();
    bool networksStarted() const { return started_; }

private:
    eng::Routine CallAds();
    bool started_ = false;
};
