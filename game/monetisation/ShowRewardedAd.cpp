/*
 * Adds a click listener at Start if the object has a button; its weak handle makes a click after
 * the component is gone do nothing.
 */
#include "game/monetisation/ShowRewardedAd.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/ui/Button.h"

void ShowRewardedAd::Describe(eng::TypeBuilder<ShowRewardedAd>& t) {
    t.Method("ShowRewarded", &ShowRewardedAd::ShowRewarded);
}

void ShowRewardedAd::Start() {
    if (eng::Button* b = gameObject().GetComponent<eng::Button>()) {
        eng::Weak<ShowRewardedAd> self(this);
        b->onClick.AddListener([self] {
            if (ShowRewardedAd* s = self.Get()) s->ShowRewarded();
        });
    }
}
