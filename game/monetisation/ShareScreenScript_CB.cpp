/*
 * Asks the platform's share service for a screenshot, with a text read from the ad controller at
 * the moment of the call.
 */
#include "game/monetisation/ShareScreenScript_CB.h"

#include "engine/core/content/TypeBuilder.h"

#include <string>

#include "engine/core/object/World.h"
#include "engine/core/platform/Services.h"
#include "engine/core/platform/ShareService.h"
#include "game/monetisation/AssignAdIds_CB.h"

void ShareScreenScript_CB::Describe(eng::TypeBuilder<ShareScreenScript_CB>& t) {
    t.Method("ShareScreenShot", &ShareScreenScript_CB::ShareScreenShot);
}

void ShareScreenScript_CB::ShareScreenShot() {
    eng::ShareService* share = world().services().share;
    if (!share) {
        world().Log("Share: this platform cannot share");
        return;
    }
    const AssignAdIds_CB* ads = AssignAdIds_CB::Get();
    // Without an ad controller the request still goes out, with an empty text.
    share->ShareScreenShot(ads ? ads->textToShare : std::string());
}
