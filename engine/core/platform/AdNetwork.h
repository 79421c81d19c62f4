#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

// The kinds of ad a network serves.
enum class AdFormat : int32_t { Interstitial = 0, Rewarded = 1, Banner = 2 };

// What a network tells its user, always on the main loop (from Update).
struct AdNetworkEvent {
    enum class Kind : int32_t {
        Initialized,
        Loaded,
        LoadFailed,
        Displayed,
        DisplayFailed,
        Clicked,
        Hidden,          // the player closed the full-screen ad
        RewardReceived,  // the rewarded video played to its end
    };
    Kind kind = Kind::Loaded;
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    int errorCode = 0;
    std::string error;  // empty unless a load or display failed
};

// The full-screen ad a network has on screen, for whoever draws it. Times are real seconds.
struct ShowingAd {
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    int creative = 0;      // which of the network's ads is playing
    double elapsed = 0.0;  // since it came on screen
    double length = 0.0;   // rewarded: the video's length; interstitial: 0
    double closableAfter = 0.0;
    bool rewarded = false;  // the reward has been granted
    bool closable() const { return elapsed >= closableAfter; }
};

// The banner strip as whoever draws it sees it.
struct BannerState {
    bool exists = false;  // created (loading or loaded)
    bool loaded = false;
    bool visible = false;  // shown by the game (drawn only once loaded)
    int creative = 0;
    bool top = false;  // at the top of the screen instead of the bottom
    int heightDp = 50;
};

// One ad network as the game's adapters drive it: start it, load ads by unit, ask whether one
// is ready, show it; a banner by unit. Results come back as events through the listener on the
// main loop, never from inside the call that caused them. Update advances the network's own
// clock (load latency, the video playing); the presenter calls it once a frame.
class AdNetwork {
public:
    using Listener = std::function<void(const AdNetworkEvent&)>;

    virtual ~AdNetwork() = default;

    // The network's name in logs ("Applovin", "admob", ...).
    virtual std::string_view name() const = 0;
    virtual void Initialize(std::string_view sdkKey) = 0;
    virtual bool initialized() const = 0;
    virtual void SetConsent(bool personalised) = 0;
    virtual void SetListener(Listener listener) = 0;

    virtual void Load(AdFormat format, std::string_view unit) = 0;
    virtual bool IsReady(AdFormat format, std::string_view unit) const = 0;
    virtual void Show(AdFormat format, std::string_view unit) = 0;

    virtual void CreateBanner(std::string_view unit, bool top) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;
    virtual const BannerState& banner() const = 0;

    // The player's side of the ad on screen: close it, or tap its call to action.
    virtual const ShowingAd* showing() const = 0;
    virtual void Close() = 0;
    virtual void Click() = 0;
    virtual void ClickBanner() = 0;

    virtual void Update(double realDeltaSeconds) = 0;
};

}  // namespace eng
