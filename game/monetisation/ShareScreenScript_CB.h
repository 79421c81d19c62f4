#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// The share button: a screenshot of the screen, with the ad controller's share text, handed to
// the platform's screenshot-and-share facility.
class ShareScreenScript_CB : public eng::Component {
public:
    static void Describe(eng::TypeBuilder<ShareScreenScript_CB>& t);
    void ShareScreenShot();
};
