/*
 * Simulates an ad network in memory, with timers that Update moves on. Load and CreateBanner start
 * a wait; once Initialize has completed, Update ends that wait and draws a result. Show uses up a
 * ready slot and Close takes the ad off the screen. Events queue in pending_ and reach the
 * listener only at the end of Update, so nothing is reported without regular calls to it. Under
 * Outcome::Random, delays come from the settings and failures from the seeded generator; the other
 * outcomes load without delay.
 */
#include "engine/core/platform/LocalAdNetwork.h"

#include <algorithm>

#include "engine/core/platform/Reachability.h"

namespace eng {

namespace {
const char* FormatName(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial:
            return "Interstitial";
        case AdFormat::Rewarded:
            return "Rewarded";
        case AdFormat::Banner:
            return "Banner";
    }
    return "?";
}
double Clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }
}  // namespace

LocalAdNetwork::LocalAdNetwork(std::string name, const Reachability* reachability, unsigned seed)
    : name_(std::move(name)), reachability_(reachability), random_(seed) {}

// Values are forced into range here so the rest can use them unchecked: at least one creative, for
// instance, keeps the modulo in Show and CreateBanner from dividing by zero.
void LocalAdNetwork::SetSettings(const Settings& s) {
    settings_ = s;
    settings_.loadSeconds = std::clamp(s.loadSeconds, 0.0, 60.0);
    settings_.noFillRate = Clamp01(s.noFillRate);
    settings_.failRate = Clamp01(s.failRate);
    settings_.displayFailRate = Clamp01(s.displayFailRate);
    // The player can always leave an interstitial within five seconds.
    settings_.interstitialCloseAfter = std::clamp(s.interstitialCloseAfter, 0.0, 5.0);
    settings_.rewardedSeconds = std::clamp(s.rewardedSeconds, 0.0, 60.0);
    settings_.creatives = std::max(1, s.creatives);
}

// Loads in progress stay in progress and draw their result under the new outcome. An ad already on
// screen keeps the behaviour that Show chose for it.
void LocalAdNetwork::SetOutcome(Outcome outcome) {
    outcome_ = outcome;
    if (outcome == Outcome::NoFill || outcome == Outcome::Failed) {
        // Whatever was loaded is gone: the script wants nothing to be available now.
        for (Slot& s : slots_) s.ready = false;
    }
}

// Without a reachability object the network counts as online.
bool LocalAdNetwork::Online() const { return reachability_ == nullptr || reachability_->IsReachable(); }

double LocalAdNetwork::LoadDelay() const { return outcome_ == Outcome::Random ? settings_.loadSeconds : 0.0; }

void LocalAdNetwork::Note(const char* what, AdFormat format, std::string_view unit) {
    if (calls_.size() >= 256) calls_.erase(calls_.begin());  // a short history is all tests read
    calls_.push_back(std::string(what) + " " + FormatName(format) + " " + std::string(unit));
}

// Only queues the event; Update delivers it. The unit is copied, so the event stays valid when the
// slot, banner or ad it came from changes.
void LocalAdNetwork::Emit(AdNetworkEvent::Kind kind, AdFormat format, std::string_view unit, int code,
                          std::string error) {
    AdNetworkEvent e;
    e.kind = kind;
    e.format = format;
    e.unit = std::string(unit);
    e.errorCode = code;
    e.error = std::move(error);
    pending_.push_back(std::move(e));
}

void LocalAdNetwork::Initialize(std::string_view) {
    if (initialized_ || initializing_) return;
    initializing_ = true;
    // Even a wait of zero ends in Update, so Initialize never reports back during its own call.
    initWait_ = outcome_ == Outcome::Random ? 0.3 : 0.0;
}

LocalAdNetwork::Slot& LocalAdNetwork::SlotFor(AdFormat format, std::string_view unit) {
    for (Slot& s : slots_)
        if (s.format == format && s.unit == unit) return s;
    slots_.push_back(Slot{format, std::string(unit)});
    return slots_.back();
}

const LocalAdNetwork::Slot* LocalAdNetwork::FindSlot(AdFormat format, std::string_view unit) const {
    for (const Slot& s : slots_)
        if (s.format == format && s.unit == unit) return &s;
    return nullptr;
}

// The counter and the history record each request, including one that starts nothing because the
// unit is already loading or ready.
void LocalAdNetwork::Load(AdFormat format, std::string_view unit) {
    ++loads_[static_cast<int>(format)];
    Note("load", format, unit);
    Slot& s = SlotFor(format, unit);
    if (s.loading || s.ready) return;  // one ad per unit, as the SDKs keep it
    s.loading = true;
    // The delay is fixed now, so a later change of settings or outcome does not alter a wait
    // already begun.
    s.wait = LoadDelay();
}

bool LocalAdNetwork::IsReady(AdFormat format, std::string_view unit) const {
    const Slot* s = FindSlot(format, unit);
    return initialized_ && s && s->ready;
}

void LocalAdNetwork::Show(AdFormat format, std::string_view unit) {
    Note("show", format, unit);
    Slot* s = nullptr;
    for (Slot& slot : slots_)
        if (slot.format == format && slot.unit == unit) s = &slot;
    // Refusing because another ad is on screen leaves this slot's ad ready for a later try.
    if (!s || !s->ready || showing_) {
        Emit(AdNetworkEvent::Kind::DisplayFailed, format, unit, -2,
             showing_ ? "Another ad is on screen" : "Ad not ready");
        return;
    }
    // Cleared before the display draw, so an ad that then fails to play is used up as well and
    // needs a new Load.
    s->ready = false;
    if (outcome_ == Outcome::Random) {
        std::uniform_real_distribution<double> u(0.0, 1.0);
        if (u(random_) < settings_.displayFailRate) {
            Emit(AdNetworkEvent::Kind::DisplayFailed, format, unit, -3, "The ad could not be played");
            return;
        }
    }
    ShowingAd ad;
    ad.format = format;
    ad.unit = std::string(unit);
    // One counter serves full-screen ads and banners, so they share the rotation: with 3
    // creatives, counter values 3, 4, 5 give 0, 1, 2.
    ad.creative = nextCreative_++ % settings_.creatives;
    ad.length = format == AdFormat::Rewarded ? settings_.rewardedSeconds : 0.0;
    ad.closableAfter = format == AdFormat::Rewarded ? 0.0 : settings_.interstitialCloseAfter;
    showing_ = ad;
    // Both flags are set anew for each ad; Update acts on them, so Displayed is always queued
    // before the reward or the closing.
    autoFinish_ = outcome_ == Outcome::Filled;
    autoClose_ = outcome_ == Outcome::Closed;
    Emit(AdNetworkEvent::Kind::Displayed, format, unit);
}

void LocalAdNetwork::Close() {
    if (!showing_) return;
    // A copy, because the event still needs the format and unit after showing_ is reset.
    const ShowingAd ad = *showing_;
    if (!ad.closable()) return;  // the close button is not there yet
    showing_.reset();
    Emit(AdNetworkEvent::Kind::Hidden, ad.format, ad.unit);
}

void LocalAdNetwork::Click() {
    if (showing_) Emit(AdNetworkEvent::Kind::Clicked, showing_->format, showing_->unit);
}

void LocalAdNetwork::CreateBanner(std::string_view unit, bool top) {
    Note("banner", AdFormat::Banner, unit);
    ++loads_[static_cast<int>(AdFormat::Banner)];
    // A new banner replaces the previous one and its load, without an event for the old one.
    banner_ = BannerState{};
    banner_.exists = true;
    banner_.top = top;
    banner_.creative = nextCreative_++ % settings_.creatives;
    bannerUnit_ = std::string(unit);
    bannerLoading_ = true;
    bannerWait_ = LoadDelay();
}

void LocalAdNetwork::DestroyBanner() {
    banner_ = BannerState{};
    bannerLoading_ = false;
    bannerUnit_.clear();
}

void LocalAdNetwork::ClickBanner() {
    if (banner_.loaded && banner_.visible) Emit(AdNetworkEvent::Kind::Clicked, AdFormat::Banner, bannerUnit_);
}

// Returns 0 for a filled request, otherwise the error code for the event. Being offline wins over
// whichever outcome is set.
int LocalAdNetwork::DrawLoadResult() {
    if (!Online()) return -1009;
    switch (outcome_) {
        case Outcome::NoFill:
            return 204;
        case Outcome::Failed:
            return -1;
        case Outcome::Random: {
            std::uniform_real_distribution<double> u(0.0, 1.0);
            // One draw decides both cases: with a no-fill rate of 0.2 and a fail rate of 0.1,
            // below 0.2 is no fill, from 0.2 to below 0.3 is a failure, and the rest is filled. If
            // the rates add up to more than 1, no fill keeps its full share.
            const double r = u(random_);
            if (r < settings_.noFillRate) return 204;
            if (r < settings_.noFillRate + settings_.failRate) return -1;
            return 0;
        }
        default:
            return 0;
    }
}

namespace {
std::string LoadError(int code) {
    if (code == 204) return "No fill";
    if (code == -1009) return "No internet connection";
    return "Network error";
}
}  // namespace

void LocalAdNetwork::Update(double dt) {
    // A negative step counts as zero, so no timer runs backwards.
    if (dt < 0.0) dt = 0.0;
    if (initializing_) {
        initWait_ -= dt;
        if (initWait_ <= 0.0) {
            initializing_ = false;
            initialized_ = true;
            Emit(AdNetworkEvent::Kind::Initialized, AdFormat::Interstitial, {});
        }
    }
    // Loads asked for earlier wait until now, but the step that completes initialisation counts
    // for them in full: with 0.3 s to initialise and a 1 s load, Update(0.5) completes the first
    // and leaves 0.5 s of the second.
    if (initialized_) {
        for (Slot& s : slots_) {
            if (!s.loading) continue;
            s.wait -= dt;
            if (s.wait > 0.0) continue;
            s.loading = false;
            const int code = DrawLoadResult();
            if (code == 0) {
                s.ready = true;
                Emit(AdNetworkEvent::Kind::Loaded, s.format, s.unit);
            } else {
                Emit(AdNetworkEvent::Kind::LoadFailed, s.format, s.unit, code, LoadError(code));
            }
        }
        if (bannerLoading_) {
            bannerWait_ -= dt;
            if (bannerWait_ <= 0.0) {
                bannerLoading_ = false;
                const int code = DrawLoadResult();
                if (code == 0) {
                    banner_.loaded = true;
                    Emit(AdNetworkEvent::Kind::Loaded, AdFormat::Banner, bannerUnit_);
                } else {
                    // Resets the banner state but not bannerUnit_, which the event on the next
                    // line still needs.
                    banner_ = BannerState{};
                    Emit(AdNetworkEvent::Kind::LoadFailed, AdFormat::Banner, bannerUnit_, code, LoadError(code));
                }
            }
        }
    }
    if (showing_) {
        ShowingAd& ad = *showing_;
        ad.elapsed += dt;
        // Closing is tried before the reward check below, so an ad that closes here gives no
        // reward.
        if (autoClose_) {
            ad.closableAfter = 0.0;
            Close();
        } else if (autoFinish_) {
            // Jumps to the end of the ad: a 30 s rewarded ad reaches 30 in its first Update, which
            // queues the reward and then tries to close it, in that order.
            ad.elapsed = std::max(ad.elapsed, std::max(ad.length, ad.closableAfter));
        }
        // Close may have reset showing_, which would leave the reference ad dangling, so from here
        // on showing_ is checked and read directly. The rewarded flag limits the reward to one per
        // ad.
        if (showing_ && showing_->format == AdFormat::Rewarded && !showing_->rewarded &&
            showing_->elapsed >= showing_->length) {
            showing_->rewarded = true;
            Emit(AdNetworkEvent::Kind::RewardReceived, AdFormat::Rewarded, showing_->unit);
        }
        if (showing_ && autoFinish_) Close();
    }
    if (pending_.empty()) return;
    // The listener may call Load, Show or Close while it handles an event. What they emit goes
    // into pending_, not the list being walked, and is delivered by the next Update.
    delivering_.swap(pending_);
    for (const AdNetworkEvent& e : delivering_)
        if (listener_) listener_(e);
    delivering_.clear();
}

}  // namespace eng
