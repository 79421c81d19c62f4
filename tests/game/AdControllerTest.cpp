// The ad placement controller and the mediation adapter on the scripted networks: retention,
// remote refresh, the low-end rule, interstitial routing, banners and the load back-off.
#include <gtest/gtest.h>

#include "game/monetisation/AdsInitilizer.h"
#include "game/monetisation/AssignAdIds_CB.h"
#include "game/monetisation/IntiizeLovin_CB.h"
#include "game/monetisation/SecondNetworkAdapter.h"
#include "game/monetisation/ShowAds.h"
#include "tests/game/AdStackScene.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

using Outcome = eng::LocalAdNetwork::Outcome;

class AdControllerTest : public GameFixture {
protected:
    // Builds the one-scene game and loads it. Memory and the scene's fields must be fixed
    // beforehand because the ad controller acts on them during the load. The defaults describe a
    // device above the low-end limit. The ASSERT inside only leaves Boot on failure; the calling
    // test goes on.
    void Boot(int memoryMb = 4096, bool lowEndFlag = true, const std::string& showBanner = "showBanner") {
        services_.device.SetSystemMemoryMb(memoryMb);
        const json objects = AdStackObjects({{"BannerIds", {"b1", "b2"}},
                                             {"LovinID", "scene-key"},
                                             {"admobAppOpen", "ao"},
                                             {"SetLowEndDevices", lowEndFlag},
                                             {"showBanner", showBanner}});
        Write("scenes/build.json", R"({"scenes": ["Boot"]})");
        Write("scenes/Boot.json", json{{"objects", objects}}.dump());
        MakeWorld();
        ASSERT_TRUE(world().scenes().LoadScene(0));
        // Finishes the frame in which the load was asked for, so tests can read stored values and
        // events straight after Boot().
        world().scenes().EndOfFrame();
    }
    // The frames let the networks' start and first loads play out. A test that wants those first
    // loads to fail sets the outcome between Boot() and this call.
    void StartNetworks() {
        AdsInitilizer::instance->InitlizeAdNetworks();
        Frames(3);
    }
    AssignAdIds_CB& Ads() { return *AssignAdIds_CB::Get(); }
    // Lists, in order, the network choices reported for one ad type. An event of this kind without
    // that type appears as "?" instead of being dropped, so a report under the wrong type still
    // breaks an exact comparison.
    std::vector<std::string> Choices(const char* type) const {
        std::vector<std::string> out;
        for (const json& e : analytics_.events())
            if (e["sink"] == "named" && e["params"].contains("MaxAdsThroughRemote"))
                out.push_back(e["params"]["MaxAdsThroughRemote"].value(type, "?"));
        return out;
    }
    // Returns the earliest matching event, or nullptr. It points into the recorder's list, so use
    // it before analytics_ is cleared; tests that boot repeatedly clear the list first or they
    // would find an old event.
    const json* Engine(const std::string& name) const {
        for (const json& e : analytics_.events())
            if (e["sink"] == "engine" && e["name"] == name) return &e;
        return nullptr;
    }
};

TEST_F(AdControllerTest, FirstStartStoresTheDateAndMeasuresZeroDays) {
    Boot();
    ASSERT_TRUE(world().prefs().HasKey("StartDate"));
    const json* e = Engine("Self Retention");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ((*e)["params"]["AssignAdIds"], "0");
    // A later start three days on measures three days from the stored date.
    std::chrono::system_clock::time_point first;
    ASSERT_TRUE(AssignAdIds_CB::ParseDate(world().prefs().GetString("StartDate", ""), first));
    // The clock is a static hook, so it is put back to nullptr right after use; otherwise later
    // tests would run on this fixed time.
    AssignAdIds_CB::clock = [first] { return first + std::chrono::hours(72); };
    Ads().SendRetentionAnalytics();
    AssignAdIds_CB::clock = nullptr;
    EXPECT_DOUBLE_EQ(Ads().RetentionDays(), 3.0);
}

// The stored form is the platform's: 100-ns ticks since 0001-01-01 with the local kind in the sign
// bit, so a sane date reads negative. Text that is no date the clock can hold (damaged, the year 1,
// past the year 9999 or the clock's range) counts as unset: written anew, 0 days, a warning.
TEST_F(AdControllerTest, TheStoredStartDateIsReadAsThePlatformWritesItAndABadOneCountsAsUnset) {
    using namespace std::chrono;
    const system_clock::time_point newYear{seconds(1767225600)};  // 2026-01-01 00:00 UTC
    // 2026-01-01 is 639028224000000000 ticks; adding the sign bit, -9223372036854775808, gives
    // this text. The fourth row below is the same number without the bit.
    EXPECT_EQ(AssignAdIds_CB::SerializeDate(newYear), "-8584343812854775808");
    struct Row {
        const char* stored;
        double days;  // from 2026-01-01, measured on 2026-01-04
        bool rewritten;
    } rows[] = {{"-8584343812854775808", 3.0, false},
                {"-8584346404854775808", 3.0 + 3.0, false},  // three days before
                {"-6023372036854775808", 0.0, true},         // past the year 9999
                {"639028224000000000", 3.0, false},          // the same date of the unspecified kind
                {"0", 0.0, true},                            // the year 1: outside the clock
                {"-9223372036854775808", 0.0, true},
                {"2026-01-01", 0.0, true},
                {"", 0.0, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stored);
        // Each row must look like a fresh install holding just the stored text: old preferences,
        // log lines and statics would otherwise leak in from the row before.
        prefs_.DeleteAll();
        services_.log.Clear();
        ResetGameStatics();
        AnalyticsSink::Install(&analytics_);
        prefs_.SetString("StartDate", r.stored);
        // Set before Boot() because the controller reads the stored date and measures while the
        // scene loads.
        AssignAdIds_CB::clock = [newYear] { return newYear + hours(72); };
        Boot();
        AssignAdIds_CB::clock = nullptr;
        EXPECT_DOUBLE_EQ(Ads().RetentionDays(), r.days);
        // A rewritten date is the current time of the hooked clock, 2026-01-04, which is why the
        // count restarts at 0. A readable one must stay exactly as stored.
        const std::string now = r.rewritten ? AssignAdIds_CB::SerializeDate(newYear + hours(72)) : r.stored;
        EXPECT_EQ(prefs_.GetString("StartDate", ""), now);
        // The comparison works both ways: the warning must appear for rewritten dates and must be
        // absent for good ones.
        EXPECT_EQ(AllLog().find("treated as unset") != std::string::npos, r.rewritten);
        world_.reset();
    }
}

TEST_F(AdControllerTest, LowEndDevicesSkipTheMediationSdkAndTheMeasurement) {
    struct Row {
        int memoryMb;
        bool flag;
        // Both conditions are needed to count as low-end: memory of at most 1800 MB and the
        // scene's flag. 1801 MB with the flag, or 1800 MB without it, runs everything.
        bool measured, mediationStarted;
    } rows[] = {{1800, true, false, false}, {1801, true, true, true}, {1800, false, true, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.memoryMb);
        analytics_.Clear();
        ResetGameStatics();
        AnalyticsSink::Install(&analytics_);
        Boot(r.memoryMb, r.flag);
        StartNetworks();
        EXPECT_EQ(Engine("Self Retention") != nullptr, r.measured);
        EXPECT_EQ(services_.mediationAds.initialized(), r.mediationStarted);
        EXPECT_TRUE(services_.secondAds.initialized()) << "the second network always starts";
        world_.reset();
    }
}

TEST_F(AdControllerTest, RemoteRefreshWritesTheSixKeysOnlyForAHigherCounter) {
    services_.remoteSettings.SetValues({{"updateCounter", "2"}, {"LovinID", "remote-key"}, {"show_banner", "0"}});
    // Written through the world that exists before Boot(). The preferences outlive a world, so the
    // controller in the new one finds this counter.
    world().prefs().SetInt("updateCounter", 2);
    Boot();
    Frames(60 * 4);  // three seconds of real time, then the refresh
    EXPECT_FALSE(world().prefs().HasKey("LovinID")) << "an equal counter changes nothing";
    services_.remoteSettings.SetValue("updateCounter", "3");
    // Asks for the refresh directly instead of waiting for the delay again. Remote 3 is now above
    // the stored 2, so the values are taken over.
    Ads().UpdateAdIds();
    // The new counter is stored along with the values, so the same remote settings count as equal
    // next time and are not applied again.
    EXPECT_EQ(world().prefs().GetInt("updateCounter", 0), 3);
    EXPECT_EQ(world().prefs().GetString("LovinID", ""), "remote-key");
    // The fallback 9 differs from the expected 0, so a key that was not written fails here. The
    // fallback "x" below does the same for an empty string.
    EXPECT_EQ(world().prefs().GetInt("show_banner", 9), 0);
    EXPECT_EQ(world().prefs().GetInt("banner_type", 0), 1) << "the scene's banner type";
    EXPECT_EQ(world().prefs().GetInt("Show_CB", 9), 0);
    EXPECT_EQ(world().prefs().GetString("admobBanner", "x"), "");
    // The stored key is the one in effect at the next start.
    world_.reset();
    ResetGameStatics();
    Boot();
    // The scene still carries "scene-key", so this shows that the stored value takes precedence
    // over it.
    EXPECT_EQ(AssignAdIds_CB::_lovinid, "remote-key");
}

TEST_F(AdControllerTest, InterstitialsGoByTheProbeAndAreDroppedWhileItRuns) {
    Boot();
    StartNetworks();
    // The call only starts a connection probe; the choice of network comes some frames later, when
    // the probe answers.
    Ads().CallInterstitialAd(Adspref::GameEnd, false);
    Ads().CallInterstitialAd(Adspref::GameEnd, false);  // dropped: the first probe still runs
    Frames(2);
    // One request and one show. Had the second call been queued instead of dropped, the pair would
    // appear twice.
    EXPECT_EQ(Choices("Interstitial"), (std::vector<std::string>{"MaxRequested", "MaxShow"}));
    Frames(2);
    analytics_.Clear();
    services_.connectivity.SetPingMs(160);
    // Start-up calls are removed so that the search below can only find a show made after the slow
    // probe.
    services_.secondAds.ClearCalls();
    Ads().CallInterstitialAd(Adspref::GameEnd, false);
    Frames(3);
    EXPECT_TRUE(Choices("Interstitial").empty()) << "a slow line shows the second network's ad, unreported";
    const auto& calls = services_.secondAds.calls();
    // "si" is the second network's interstitial unit and "mi" the mediation's, as the scene names
    // them.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "show Interstitial si"), calls.end());
    analytics_.Clear();
    services_.SetOffline(true);
    Ads().CallInterstitialAd(Adspref::GameEnd, false);
    Frames(2);
    // Checks the whole event list, not just the interstitial choices, so a report of any kind
    // would fail.
    EXPECT_TRUE(analytics_.events().empty()) << "offline: nothing shows, nothing is reported";
}

// The direct show (no probe) reports which network it fell to under its own choice names.
TEST_F(AdControllerTest, ADirectInterstitialShowReportsTheNetworkItFellTo) {
    struct Row {
        Outcome mediation, second;
        std::vector<std::string> choices;
        const char* shownBy;  // the unit that went on screen, or nullptr
    } rows[] = {{Outcome::Watch, Outcome::Watch, {"Requested", "MaxShow"}, "mi"},
                {Outcome::NoFill, Outcome::Watch, {"Requested", "MaxFailed", "AdmoShow"}, "si"},
                {Outcome::NoFill, Outcome::NoFill, {"Requested", "AdmobFailed"}, nullptr}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.choices));
        ResetGameStatics();
        AnalyticsSink::Install(&analytics_);
        Boot();
        StartNetworks();
        services_.mediationAds.SetOutcome(r.mediation);
        services_.secondAds.SetOutcome(r.second);
        analytics_.Clear();
        services_.mediationAds.ClearCalls();
        services_.secondAds.ClearCalls();
        // No frames pass before the checks, so the fallback from one network to the other has to
        // be decided within this call.
        Ads().ShowInterstialAd();
        EXPECT_EQ(Choices("Interstitial"), r.choices);
        std::vector<std::string> shown;
        // Gathers the shows of both networks into one list. Comparing it exactly also catches an
        // ad shown on both, or on the wrong one.
        for (const eng::LocalAdNetwork* n : {&services_.mediationAds, &services_.secondAds})
            for (const std::string& call : n->calls())
                if (call.rfind("show ", 0) == 0) shown.push_back(call);
        EXPECT_EQ(shown, r.shownBy ? std::vector<std::string>{std::string("show Interstitial ") + r.shownBy}
                                   : std::vector<std::string>{});
        // The networks belong to the fixture and outlive the world, so an ad left open would still
        // be showing in the next row.
        services_.mediationAds.Close();
        services_.secondAds.Close();
        world_.reset();
    }
}

TEST_F(AdControllerTest, ShowAdsIsSilentOnTheFirstTwoLevels) {
    Boot();
    StartNetworks();
    for (int level : {1, 2}) {
        GameData::SetLevelNo(level);
        // The same controller serves both rounds and its counter keeps running, so only the
        // difference belongs to this trigger.
        const int before = Ads().interstitialRequests();
        eng::GameObject* o = world().CreateObject("Trigger");
        o->AddComponent<ShowAds>();
        // Adding the component is enough to make the request, before any frame runs. Level 1
        // expects none, level 2 expects one.
        EXPECT_EQ(Ads().interstitialRequests() - before, level >= 2 ? 1 : 0) << level;
        // Cleared after the request but before the frames in which the probe answers, so the count
        // below holds this round's show alone.
        services_.mediationAds.ClearCalls();
        Frames(3);
        const auto& calls = services_.mediationAds.calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "show Interstitial mi"), level >= 2 ? 1 : 0)
            << "the player sees an interstitial from the second level on";
    }
}

TEST_F(AdControllerTest, BannerShowsHidesAndIsDestroyedUnderHideBanner) {
    Boot(4096, true, "hideBanner");
    StartNetworks();
    // ShowBanner() depends on whether a view exists. Under this setting it requests one when there
    // is none and destroys one that is there, as the last call of the test shows.
    Ads().ShowBanner();  // no view yet: one is requested
    Frames(2);
    EXPECT_TRUE(services_.secondAds.banner().loaded);
    Ads().HideBanner();  // hideBanner: an existing view is destroyed
    EXPECT_FALSE(services_.secondAds.banner().exists);
    Ads().ShowBanner();
    Frames(2);
    EXPECT_TRUE(services_.secondAds.banner().exists) << "the next ShowBanner requests a new one";
    Ads().ShowBanner();
    EXPECT_FALSE(services_.secondAds.banner().exists);
}

TEST_F(AdControllerTest, FailedBannersFallBackThroughTheIdsToTheMediationBanner) {
    Boot();
    StartNetworks();
    // Changed after the start and for the second network only, so the mediation network can still
    // answer as the fallback.
    services_.secondAds.SetOutcome(Outcome::NoFill);
    Ads().ShowBanner();
    Frames(4);
    // loadCount counts attempts, failed ones included: one for each of the scene's two banner ids.
    EXPECT_EQ(services_.secondAds.loadCount(eng::AdFormat::Banner), 2) << "b1, then b2";
    EXPECT_EQ(services_.mediationAds.loadCount(eng::AdFormat::Banner), 1) << "then the banner of last resort";
    // Starting over at 0 means the next banner request tries b1 again. The fallback -1 tells a
    // stored 0 from a missing key.
    EXPECT_EQ(world().prefs().GetInt("BannerID", -1), 0) << "the position starts over";
}

TEST_F(AdControllerTest, FailedLoadsRetryAfterTwoFourAndEightSeconds) {
    Boot();
    services_.mediationAds.SetOutcome(Outcome::NoFill);
    StartNetworks();
    IntiizeLovin_CB& max = *IntiizeLovin_CB::instance.Get();
    // Taken after the first load has already failed, so the counts below are retries only.
    const int start = services_.mediationAds.loadCount(eng::AdFormat::Interstitial);
    // Each call moves time forward by the given seconds and then counts, so the arguments add up:
    // the checks fall at 1.9, 2.1, 5.9, 6.2 and 14.4 s, on either side of the retries due at 2 and
    // 6 s and past the one at 14 s.
    auto loadsAfter = [&](float seconds) {
        Frames(static_cast<int>(seconds * 60.0f));
        return services_.mediationAds.loadCount(eng::AdFormat::Interstitial) - start;
    };
    EXPECT_EQ(max.interstitialRetryAttempt, 1);
    EXPECT_EQ(loadsAfter(1.9f), 0);
    EXPECT_EQ(loadsAfter(0.2f), 1);  // 2 s
    EXPECT_EQ(loadsAfter(3.8f), 1);
    EXPECT_EQ(loadsAfter(0.3f), 2);  // 4 s more
    // Three failures in a row by now: the first load and the retries at 2 s and 6 s. The next
    // delay is therefore 8 s.
    EXPECT_EQ(max.interstitialRetryAttempt, 3);
    // Must change before the third retry, whose success sets the attempt counter back to 0 so that
    // a later failure starts again at 2 s.
    services_.mediationAds.SetOutcome(Outcome::Filled);
    EXPECT_EQ(loadsAfter(8.2f), 3);  // 8 s more, and this one loads
    EXPECT_EQ(max.interstitialRetryAttempt, 0);
    EXPECT_EQ(IntiizeLovin_CB::RetryDelay(1), 2.0);
}

TEST_F(AdControllerTest, TheAppOpenGateReopensAtOnceOrHalfASecondLater) {
    for (const bool openNow : {true, false}) {
        SCOPED_TRACE(openNow);
        ResetGameStatics();
        AnalyticsSink::Install(&analytics_);
        // Remote values arrive as text and are set before Boot(), so the controller has them from
        // the start.
        services_.remoteSettings.SetValue("OpenAppads", openNow ? "true" : "false");
        Boot();
        StartNetworks();
        services_.mediationAds.SetOutcome(Outcome::Watch);
        Ads().ShowInterstialAd();
        Frames(60 * 4);
        EXPECT_FALSE(SecondNetworkAdapter::AppOpenGate);
        services_.mediationAds.Close();
        Frames(1);  // dismissed
        // One frame after closing, the gate is open only if the setting says so; otherwise it is
        // still inside its half-second wait.
        EXPECT_EQ(SecondNetworkAdapter::AppOpenGate, openNow);
        // 40 frames are 0.67 s, enough for the delayed case to open as well.
        Frames(40);
        EXPECT_TRUE(SecondNetworkAdapter::AppOpenGate);
        world_.reset();
    }
}

TEST_F(AdControllerTest, ComingBackToTheForegroundShowsTheAppOpenAdWhileTheGateIsOpen) {
    Boot();
    StartNetworks();
    // A banner has to be on screen first, or its hiding and return could not be seen.
    Ads().ShowBanner();
    Frames(2);
    services_.secondAds.SetOutcome(Outcome::Watch);
    world().SetApplicationPaused(true);
    // Leaving and returning in the same frame is enough: the return sets off the app-open ad,
    // which is up within two frames.
    world().SetApplicationPaused(false);
    Frames(2);
    ASSERT_NE(services_.secondAds.showing(), nullptr);
    // "ao" is the app-open unit given in the scene, so the ad did not come from another format.
    EXPECT_EQ(services_.secondAds.showing()->unit, "ao");
    EXPECT_FALSE(services_.secondAds.banner().visible) << "the banner steps aside";
    Frames(60 * 4);
    services_.secondAds.Close();
    Frames(2);
    EXPECT_TRUE(services_.secondAds.banner().visible);
    // Right after a full-screen ad the gate is shut: coming back then shows nothing.
    services_.mediationAds.SetOutcome(Outcome::Watch);
    Ads().ShowInterstialAd();
    Frames(60 * 4);
    services_.mediationAds.Close();
    // A single frame stays inside the half-second wait. Many more would let the gate open and the
    // ad appear.
    Frames(1);
    world().SetApplicationPaused(true);
    world().SetApplicationPaused(false);
    Frames(1);
    // The second network would still fill the request, since its outcome is unchanged, so nothing
    // showing is down to the gate.
    EXPECT_EQ(services_.secondAds.showing(), nullptr);
}

}  // namespace
}  // namespace game::test
