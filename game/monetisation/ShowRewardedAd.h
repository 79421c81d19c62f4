#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// The ad kit's placeholder on a rewarded button: it hooks ShowRewarded onto the button's clicks,
// and ShowRewarded does nothing (the button's RewardedVideoButton does the asking).
class ShowRewardedAd : public eng::Component {
public:
    static void Describe(eng::TypeBuilder<ShowRewardedAd>& t);

    void Start() override;
    void ShowRewarded() {}
};
