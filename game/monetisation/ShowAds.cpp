/*
 * Asks the ad controller for an interstitial, from a button's clicks or directly on being enabled;
 * both paths end in showAd, which applies the level gate.
 */
#include "game/monetisation/ShowAds.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/object/World.h"
#include "engine/core/ui/Button.h"
#include "game/flow/GameData.h"
#include "game/monetisation/AssignAdIds_CB.h"

void ShowAds::Describe(eng::TypeBuilder<ShowAds>& t) { t.Method("showAd", &ShowAds::showAd); }

void ShowAds::OnEnable() {
    if (eng::Button* b = gameObject().GetComponent<eng::Button>()) {
        // Once: a button that is shown again must not ask twice per click.
        if (!listening_) {
            listening_ = true;
            eng::Weak<ShowAds> self(this);
            // The listener stays on the button while this component is disabled, hence the
            // enabled() test.
            b->onClick.AddListener([self] {
                if (ShowAds* s = self.Get(); s && s->enabled()) s->showAd();
            });
        }
        return;
    }
    showAd();
}

void ShowAds::showAd() {
    const int level = GameData::LevelNo();
    world().Log("GameData.LevelNo .... " + std::to_string(level));
    // Level 1 stops here; 2 is the first that asks.
    if (level < 2) return;
    if (AssignAdIds_CB* ads = AssignAdIds_CB::Get()) ads->CallInterstitialAd(Adspref::GameEnd, false);
}
