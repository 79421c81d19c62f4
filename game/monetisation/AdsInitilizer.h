#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/object/Object.h"

// Starts both ad networks once the device is online: the second network always, the mediation
// SDK unless the controller keeps it off on a low-end device.
class AdsInitilizer : public eng::Component {
public:
    static eng::Weak<AdsInitilizer> instance;
    // Whether ads may be personalised (the player's consent).
    static bool PersonlizedAds;

    static void Describe(eng::TypeBuilder<AdsInitilizer>& t);

    void Awake() override;

    void CallAdsNow();
    void InitlizeAdNetworks();
    bool networksStarted() const { return started_; }

private:
    eng::Routine CallAds();
    bool started_ = false;
};
