#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// Placement trigger: on a button it asks for the end-of-game interstitial on every click; on
// anything else it asks each time it becomes active. Silent on the first two levels.
class ShowAds : public eng::Component {
public:
    static void Describe(eng::TypeBuilder<ShowAds>& t);

    void OnEnable() override;
    void showAd();

private:
    bool listening_ = false;
};
