#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// The native-ad variant of the loading screen: it takes itself off the screen as soon as it starts.
class LoadScreenWithNativeAd_CB : public eng::Component {
public:
    static void Describe(eng::TypeBuilder<LoadScreenWithNativeAd_CB>& t);
    void Start() override;
};
