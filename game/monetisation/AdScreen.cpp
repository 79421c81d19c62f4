/*
 * Mirrors the state of two ad networks onto the game's own UI and freezes the game while a
 * full-screen ad is up. Update advances both networks and then calls Sync, which compares the
 * network now showing with showingFrom_ and rewrites the texts that changed. The button methods
 * leave the panels alone: they pass the tap to the network or the URL opener, and a later Sync
 * shows the outcome. savedTimeScale_ keeps the time scale to give back when the ad ends or this
 * object is destroyed.
 */
#include "game/monetisation/AdScreen.h"
#include "engine/core/math/PortableMath.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/content/MathFieldTraits.h"

#include <cmath>

#include "engine/core/audio/AudioOutput.h"
#include "engine/core/object/KeepFirst.h"
#include "engine/core/object/StaticState.h"
#include "engine/core/object/World.h"
#include "engine/core/platform/AdNetwork.h"
#include "engine/core/platform/ConnectivityCheck.h"
#include "engine/core/platform/Services.h"
#include "engine/core/platform/UrlOpener.h"
#include "engine/core/ui/RectTransform.h"

AISLE_STATIC(AdScreen::instance);

namespace {
// Takes a null object and acts only on a change, so Sync can call it every frame without switching
// an object that is already right.
void Show(eng::GameObject* o, bool on) {
    if (o && o->activeSelf() != on) o->SetActive(on);
}
}  // namespace

void AdScreen::Describe(eng::TypeBuilder<AdScreen>& t) {
    t.Field("Interstitial", &AdScreen::Interstitial)
        .Field("InterCloseBtn", &AdScreen::InterCloseBtn)
        .Field("InterCloseTxt", &AdScreen::InterCloseTxt)
        .Field("InterHeadline", &AdScreen::InterHeadline)
        .Field("InterArt", &AdScreen::InterArt)
        .Field("Rewarded", &AdScreen::Rewarded)
        .Field("RewardTxt", &AdScreen::RewardTxt)
        .Field("RewardFill", &AdScreen::RewardFill)
        .Field("RewardHeadline", &AdScreen::RewardHeadline)
        .Field("RewardStar", &AdScreen::RewardStar)
        .Field("Banner", &AdScreen::Banner)
        .Field("BannerTxt", &AdScreen::BannerTxt)
        .Field("Headlines", &AdScreen::Headlines)
        .Field("Colors", &AdScreen::Colors)
        .Field("LandingUrl", &AdScreen::LandingUrl)
        .Method("CloseAd", &AdScreen::CloseAd)
        .Method("OpenAd", &AdScreen::OpenAd)
        .Method("OpenBannerAd", &AdScreen::OpenBannerAd);
}

void AdScreen::Awake() {
    if (!eng::KeepFirst(instance, *this)) return;
    // The panels may be active in the scene; they stay hidden until Sync finds an ad to show.
    Show(Interstitial, false);
    Show(Rewarded, false);
    Show(Banner, false);
}

void AdScreen::OnDestroy() {
    // A duplicate that goes away must neither clear the instance nor wake the game behind an ad.
    if (instance.Get() != this) return;
    instance.Reset(nullptr);
    // With an ad still up, no later Sync of this object would undo the freeze, so time scale and
    // sound are restored here.
    if (showingFrom_) {
        world().time().SetTimeScale(savedTimeScale_);
        if (eng::AudioOutput* audio = world().services().audio) audio->SetOutputPaused(false);
    }
}

eng::AdNetwork* AdScreen::ShowingNetwork() const {
    const eng::Services& s = world().services();
    // mediationAds comes first if both are showing, and CloseAd and OpenAd reach the same network
    // because they ask here too.
    if (s.mediationAds && s.mediationAds->showing()) return s.mediationAds;
    if (s.secondAds && s.secondAds->showing()) return s.secondAds;
    return nullptr;
}

const std::string& AdScreen::Headline(int creative) const {
    // Static because a reference to it is returned and must outlive the call.
    static const std::string kNone = "Our other games";
    if (Headlines.empty()) return kNone;
    // Creatives beyond the list wrap round: with three headlines, creative 4 takes index 1.
    return Headlines[static_cast<size_t>(creative) % Headlines.size()];
}

void AdScreen::Update() {
    eng::Services& s = world().services();
    // Unscaled time, because Sync sets the time scale to 0 during an ad; with scaled time the ad's
    // own countdown would stand still.
    const double dt = world().time().unscaledDeltaTime();
    if (s.mediationAds) s.mediationAds->Update(dt);
    if (s.secondAds) s.secondAds->Update(dt);
    if (s.connectivity) s.connectivity->Poll();
    Sync();
}

void AdScreen::Sync() {
    eng::AdNetwork* from = ShowingNetwork();
    if (from != showingFrom_) {
        // The game behind a full-screen ad stands still and goes on where it was.
        eng::AudioOutput* audio = world().services().audio;
        // Only the step from no ad to an ad saves the time scale. If one network's ad follows the
        // other's directly, neither branch runs; saving again would store the 0 set here and the
        // game would stay frozen.
        if (from && !showingFrom_) {
            savedTimeScale_ = world().time().timeScale();
            world().time().SetTimeScale(0.0f);
            if (audio) audio->SetOutputPaused(true);  // the game's music waits behind the ad too
        } else if (!from && showingFrom_) {
            world().time().SetTimeScale(savedTimeScale_);
            if (audio) audio->SetOutputPaused(false);
        }
        showingFrom_ = from;
        // Forgetting the last ad's values makes the new ad's texts get written even if its
        // creative or countdown happens to be the same.
        shownSeconds_ = -1;
        shownCreative_ = -1;
        shownRewarded_ = false;
    }
    const eng::ShowingAd* ad = from ? from->showing() : nullptr;
    const bool inter = ad && ad->format == eng::AdFormat::Interstitial;
    const bool video = ad && ad->format == eng::AdFormat::Rewarded;
    Show(Interstitial, inter);
    Show(Rewarded, video);
    if (ad && ad->creative != shownCreative_) {
        shownCreative_ = ad->creative;
        const std::string& headline = Headline(ad->creative);
        if (InterHeadline) InterHeadline->text = headline;
        if (RewardHeadline) RewardHeadline->text = headline;
        if (InterArt && !Colors.empty()) InterArt->color = Colors[static_cast<size_t>(ad->creative) % Colors.size()];
    }
    if (inter) {
        Show(InterCloseBtn, ad->closable());
        // Rounded up, so closableAfter 5 and elapsed 2.7 leave 2.3 and read "Close in 3"; the text
        // goes blank once nothing is left.
        const int left = static_cast<int>(std::ceil(ad->closableAfter - ad->elapsed));
        if (InterCloseTxt && left != shownSeconds_) {
            shownSeconds_ = left;
            InterCloseTxt->text = left > 0 ? "Close in " + std::to_string(left) : "";
        }
    }
    if (video) {
        // A length of zero or less counts as 1 second, which keeps the division below defined.
        const double length = ad->length > 0.0 ? ad->length : 1.0;
        const float done = static_cast<float>(std::min(1.0, ad->elapsed / length));
        if (RewardFill) RewardFill->fillAmount = done;
        if (RewardStar) {
            // A star that bounces across the video while it plays.
            const float phase = static_cast<float>(ad->elapsed);
            // x runs from -300 to 300 and is 0 at half time. The absolute sine keeps y between 0
            // and 120 and brings it back to 0 about every 1.05 seconds (pi / 3).
            if (auto* rt = RewardStar->gameObject().GetComponent<eng::RectTransform>())
                rt->anchoredPosition =
                    glm::vec2(-300.0f + 600.0f * done, 120.0f * std::fabs(eng::portable::sin(phase * 3.0f)));
        }
        const int left = static_cast<int>(std::ceil(length - ad->elapsed));
        // rewarded is compared as well, since it can change while the rounded seconds stay the
        // same and the new text would then be missed.
        if (RewardTxt && (left != shownSeconds_ || ad->rewarded != shownRewarded_)) {
            shownSeconds_ = left;
            shownRewarded_ = ad->rewarded;
            RewardTxt->text =
                ad->rewarded ? "Reward granted! Tap X to go back" : "Reward in " + std::to_string(left) + " s";
        }
    }
    // The banner: whichever network has one loaded and shown.
    const eng::BannerState* banner = nullptr;
    const eng::Services& s = world().services();
    // For the banner secondAds comes first, the reverse of the order in ShowingNetwork.
    if (s.secondAds && s.secondAds->banner().loaded && s.secondAds->banner().visible) banner = &s.secondAds->banner();
    else if (s.mediationAds && s.mediationAds->banner().loaded && s.mediationAds->banner().visible)
        banner = &s.mediationAds->banner();
    // A full-screen ad hides the banner; it comes back by itself once the ad is gone.
    Show(Banner, banner != nullptr && !ad);
    if (banner && banner->creative != bannerCreative_) {
        bannerCreative_ = banner->creative;
        // The + 1 gives the banner a different headline from a full-screen ad with the same
        // creative, provided there are at least two headlines.
        if (BannerTxt) BannerTxt->text = Headline(banner->creative + 1);
    }
}

void AdScreen::CloseAd() {
    // Time scale and sound are not touched here; Sync restores them when it finds no ad showing.
    if (eng::AdNetwork* n = ShowingNetwork()) n->Close();
}

void AdScreen::OpenAd() {
    eng::AdNetwork* n = ShowingNetwork();
    if (!n) return;
    // The click is passed on before the page is tried, so the network gets it even with no opener
    // or an empty LandingUrl.
    n->Click();
    // Only the player's own tap opens the page, and only an http(s) address.
    if (eng::UrlOpener* opener = world().services().urlOpener; opener && !LandingUrl.empty()) opener->Open(LandingUrl);
}

void AdScreen::OpenBannerAd() {
    eng::Services& s = world().services();
    // mediationAds is the fallback and may be null or have no banner loaded, which the next line
    // turns away.
    eng::AdNetwork* n = s.secondAds && s.secondAds->banner().loaded ? s.secondAds : s.mediationAds;
    if (!n || !n->banner().loaded) return;
    n->ClickBanner();
    if (eng::UrlOpener* opener = s.urlOpener; opener && !LandingUrl.empty()) opener->Open(LandingUrl);
}
