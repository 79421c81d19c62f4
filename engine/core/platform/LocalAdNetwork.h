#pragma once
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/platform/AdNetwork.h"

namespace eng {

class Reachability;

// Our own ad network: it serves the house ads of the content (drawn by the game's ad screen)
// with a load latency and no-fill, failure and display-failure rates from the settings, so
// every path of the adapters can be met on the desktop. A player can always leave its ads:
// an interstitial can be closed after `interstitialCloseAfter` seconds (never more than 5),
// a rewarded video at any time (without the reward before its end).
//
// Outcome::Random draws every load from the rates; the other outcomes fix what happens, which
// is how the recording network of tests and the driver is scripted:
//   Filled  every load succeeds at once; a shown ad plays to its end at once (a rewarded video
//           grants its reward) and is closed on the next update
//   Watch   every load succeeds at once; a shown ad stays on screen as a player sees it, until
//           closed
//   NoFill  loads fail with "No fill" and ready ads are gone
//   Failed  loads fail with a network error and ready ads are gone
//   Closed  loads succeed; a shown ad is closed by the player on the next update, before any
//           reward
class LocalAdNetwork : public AdNetwork {
public:
    enum class Outcome { Random, Filled, Watch, NoFill, Failed, Closed };
    struct Settings {
        double loadSeconds = 1.5;
        double noFillRate = 0.1;
        double failRate = 0.05;
        double displayFailRate = 0.0;
        double interstitialCloseAfter = 3.0;  // held at 0..5
        double rewardedSeconds = 8.0;
        int creatives = 3;
    };

    LocalAdNetwork(std::string name, const Reachability* reachability, unsigned seed);

    void SetSettings(const Settings& settings);
    const Settings& settings() const { return settings_; }
    void SetOutcome(Outcome outcome);
    Outcome outcome() const { return outcome_; }

    std::string_view name() const override { return name_; }
    void Initialize(std::string_view sdkKey) override;
    bool initialized() const override { return initialized_; }
    void SetConsent(bool personalised) override { personalised_ = personalised; }
    bool personalised() const { return personalised_; }
    void SetListener(Listener listener) override { listener_ = std::move(listener); }

    void Load(AdFormat format, std::string_view unit) override;
    bool IsReady(AdFormat format, std::string_view unit) const override;
    void Show(AdFormat format, std::string_view unit) override;

    void CreateBanner(std::string_view unit, bool top) override;
    void ShowBanner() override { banner_.visible = banner_.exists; }
    void HideBanner() override { banner_.visible = false; }
    void DestroyBanner() override;
    const BannerState& banner() const override { return banner_; }

    const ShowingAd* showing() const override { return showing_ ? &*showing_ : nullptr; }
    void Close() override;
    void Click() override;
    void ClickBanner() override;

    void Update(double realDeltaSeconds) override;

    // What the game asked of this network, for tests: "load Interstitial unit", "show ...".
    const std::vector<std::string>& calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    // Loads asked for so far, per format.
    int loadCount(AdFormat format) const { return loads_[static_cast<int>(format)]; }

private:
    struct Slot {
        AdFormat format = AdFormat::Interstitial;
        std::string unit;
        bool loading = false;
        bool ready = false;
        double wait = 0.0;
    };
    Slot& SlotFor(AdFormat format, std::string_view unit);
    const Slot* FindSlot(AdFormat format, std::string_view unit) const;
    // How a load ends: 0 loaded, else the error code (204 no fill, -1 network error, -1009 offline).
    int DrawLoadResult();
    bool Online() const;
    double LoadDelay() const;
    void Emit(AdNetworkEvent::Kind kind, AdFormat format, std::string_view unit, int code = 0, std::string error = {});
    void Note(const char* what, AdFormat format, std::string_view unit);

    std::string name_;
    const Reachability* reachability_;
    std::mt19937 random_;
    Settings settings_;
    Outcome outcome_ = Outcome::Random;
    bool initialized_ = false;
    bool initializing_ = false;
    double initWait_ = 0.0;
    bool personalised_ = false;
    Listener listener_;
    std::vector<Slot> slots_;
    std::optional<ShowingAd> showing_;
    bool autoFinish_ = false;  // Filled/Closed: the scripted player ends the ad on the next update
    bool autoClose_ = false;
    BannerState banner_;
    std::string bannerUnit_;
    double bannerWait_ = 0.0;
    bool bannerLoading_ = false;
    std::vector<AdNetworkEvent> pending_;
    std::vector<AdNetworkEvent> delivering_;
    std::vector<std::string> calls_;
    int loads_[3] = {0, 0, 0};
    int nextCreative_ = 0;
};

}  // namespace eng
