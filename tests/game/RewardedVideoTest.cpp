// The rewarded-video path end to end on the scripted networks: connectivity, network choice,
// reward and failure delivery, toasts.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/monetisation/AdsInitilizer.h"
#include "game/monetisation/AssignAdIds_CB.h"
#include "game/monetisation/IntiizeLovin_CB.h"
#include "game/monetisation/RewardedVideoButton.h"
#include "game/monetisation/WatchRewardedVideoAd_CB.h"
#include "tests/game/AdStackScene.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

using Outcome = eng::LocalAdNetwork::Outcome;

// Sends rewarded-video requests through the ad objects of a small boot scene and checks who gets
// the reward or failure, which network played and what the player was told. Boot loads the scene,
// starts the networks and lets their first ads load. A request from the Offer button then passes a
// connectivity probe, goes to the mediation network or the second one, and ends in the button's
// reward and failure counters. Delivery takes some frames, so tests step time between a request
// and its checks.
json AdObjects(bool testingInEditor = false, bool forFamily = false) {
    json objects = AdStackObjects({{"TestingInEditor", testingInEditor}, {"IsForFamily", forFamily}});
    objects.push_back(
        {{"name", "Offer"}, {"components", json::array({{{"type", "RewardedVideoButton"}, {"RewardInteger", 1}}})}});
    return objects;
}

class RewardedVideoTest : public GameFixture {
protected:
    // Must run before anything else touches the ad objects, since their instances come from the
    // scene it loads. The networks are started explicitly once the scene is in.
    void Boot(bool testingInEditor = false, bool forFamily = false) {
        Write("scenes/build.json", R"({"scenes": ["Boot"]})");
        Write("scenes/Boot.json", json{{"objects", AdObjects(testingInEditor, forFamily)}}.dump());
        MakeWorld();
        ASSERT_TRUE(world().scenes().LoadScene(0));
        world().scenes().EndOfFrame();
        AdsInitilizer::instance->InitlizeAdNetworks();
        Frames(3);  // started, loaded
        // Drops whatever start-up displayed, so that a test compares only the toasts of its own
        // requests.
        services_.toast.Clear();
    }
    RewardedVideoButton& Offer() { return *Obj("Offer")->GetComponent<RewardedVideoButton>(); }
    std::vector<std::string> Toasts() const { return services_.toast.Shown(); }
    // Reads the network decisions back from analytics, in the order they were logged. Other events
    // are skipped, so an empty list means that no such decision was logged, not that no video
    // played.
    std::vector<std::string> Choices() const {
        std::vector<std::string> out;
        for (const json& e : analytics_.events())
            if (e["sink"] == "named" && e["params"].contains("MaxAdsThroughRemote"))
                out.push_back(e["params"]["MaxAdsThroughRemote"]["RewardedVideo"]);
        return out;
    }
};

// One scripted situation and its full result. The toasts and choices are compared as whole lists,
// so an extra or reordered entry fails the case.
struct OutcomeCase {
    const char* what;
    Outcome mediation, second;
    bool online;
    int pingMs;
    int rewards, failures;
    std::vector<std::string> toasts;
    std::vector<std::string> choices;
};

class RewardedOutcome : public RewardedVideoTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(RewardedOutcome, ReachesTheRequesterAndThePlayer) {
    const OutcomeCase& c = GetParam();
    Boot();
    // Conditions are changed only after Boot, so start-up runs on the fixture's defaults and the
    // request alone meets the scripted outcome, ping and connection.
    services_.mediationAds.SetOutcome(c.mediation);
    services_.secondAds.SetOutcome(c.second);
    services_.connectivity.SetPingMs(c.pingMs);
    services_.SetOffline(!c.online);
    Offer().CallRewardedVideo();
    Frames(4);
    EXPECT_EQ(Offer().rewards(), c.rewards);
    EXPECT_EQ(Offer().failures(), c.failures);
    EXPECT_EQ(Toasts(), c.toasts);
    EXPECT_EQ(Choices(), c.choices);
}

// The cases at 159 and 160 ms mark the boundary: at 159 the mediation network is still asked
// first, while from 160 the request goes straight to the second network and logs no choices. A
// video watched on the second network counts one reward and one failure, so a failure alone does
// not mean the player went without.
INSTANTIATE_TEST_SUITE_P(
    Flow, RewardedOutcome,
    ::testing::Values(
        OutcomeCase{"MediationWatched",
                    Outcome::Filled,
                    Outcome::Filled,
                    true,
                    40,
                    1,
                    0,
                    {},
                    {"IronSourceRequested", "IronSourceShow"}},
        OutcomeCase{
            "OfflineAtTheButton", Outcome::Filled, Outcome::Filled, false, 40, 0, 1, {"No, Network Available"}, {}},
        OutcomeCase{"NoFillAnywhere",
                    Outcome::NoFill,
                    Outcome::NoFill,
                    true,
                    40,
                    0,
                    1,
                    {"Sorry,No Video Available"},
                    {"IronSourceRequested", "IronSourceFailed", "AdmobFailed"}},
        // The second network also says "failed" when its video closes after the reward.
        OutcomeCase{"SecondNetworkFills",
                    Outcome::NoFill,
                    Outcome::Filled,
                    true,
                    40,
                    1,
                    1,
                    {},
                    {"IronSourceRequested", "IronSourceFailed", "AdmobShow"}},
        OutcomeCase{"SlowLineGoesToTheSecondNetworkAlone", Outcome::Filled, Outcome::Filled, true, 160, 1, 1, {}, {}},
        OutcomeCase{"Ping159StillTriesTheMediationFirst",
                    Outcome::Filled,
                    Outcome::Filled,
                    true,
                    159,
                    1,
                    0,
                    {},
                    {"IronSourceRequested", "IronSourceShow"}},
        OutcomeCase{"SlowLineNothingOnTheSecondNetwork",
                    Outcome::Filled,
                    Outcome::NoFill,
                    true,
                    500,
                    0,
                    1,
                    {"Sorry,No Video Available"},
                    {}},
        // Closed before the reward: the mediation side tells nobody.
        OutcomeCase{"MediationClosedEarly",
                    Outcome::Closed,
                    Outcome::Closed,
                    true,
                    40,
                    0,
                    0,
                    {},
                    {"IronSourceRequested", "IronSourceShow"}}),
    [](const ::testing::TestParamInfo<OutcomeCase>& p) { return std::string(p.param.what); });

TEST_F(RewardedVideoTest, TestingInEditorNeverWaitsForTheProbe) {
    Boot(true);
    // Counted from here because only probes started by the request matter, not those that start-up
    // may have made.
    const int before = services_.connectivity.starts();
    Offer().CallRewardedVideo();
    EXPECT_EQ(services_.connectivity.starts(), before);
    Frames(2);
    EXPECT_EQ(Offer().rewards(), 1);
}

// Calls the flow directly and so skips the button's own check, which has a different toast, "No,
// Network Available". The requester has to be set by hand for the failure to find its way back.
// Both results are there at once, without a frame being run.
TEST_F(RewardedVideoTest, OfflineAtTheFlowToastsNoInternetAndTellsTheRequester) {
    Boot();
    WatchRewardedVideoAd_CB::SetRequester(Obj("Offer"));
    services_.SetOffline(true);
    WatchRewardedVideoAd_CB::instance->CallRewardedAd();
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Sorry,No Internet Connection"});
    EXPECT_EQ(Offer().failures(), 1);
}

TEST_F(RewardedVideoTest, ASecondRequestWhileTheProbeRunsIsDropped) {
    Boot();
    Offer().CallRewardedVideo();
    // Comes in the same frame as the first request, before its probe can have finished.
    Offer().CallRewardedVideo();
    Frames(4);
    EXPECT_EQ(Offer().rewards(), 1);
    // One load at start-up plus two for a single showing makes 3. A second showing would have
    // brought it to 5.
    EXPECT_EQ(services_.mediationAds.loadCount(eng::AdFormat::Rewarded), 3)
        << "first load, then displayed and dismissed";
}

TEST_F(RewardedVideoTest, AnActionRequestIsCalledOnceAndALaterButtonReplacesIt) {
    Boot();
    int calls = 0;
    // The counter is captured by reference, so it must stay alive until the reward has been
    // delivered.
    RewardedVideoButton::RequestWithAction([&calls] { ++calls; });
    Frames(4);
    EXPECT_EQ(calls, 1);
    Offer().CallRewardedVideo();
    Frames(4);
    // The count staying at 1 shows that the button's reward went to the button alone and did not
    // also call the earlier action.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Offer().rewards(), 1);
}

TEST_F(RewardedVideoTest, ARewardForARequesterThatIsGoneIsLoggedAndDropped) {
    Boot();
    Offer().CallRewardedVideo();
    // The request is already under way when its button is destroyed, so the reward arrives with
    // nobody to take it.
    world().Destroy(Obj("Offer"));
    Frames(4);
    // A time scale stuck at 0 would mean that the pause for the video was never lifted because the
    // requester was missing.
    EXPECT_EQ(world().time().timeScale(), 1.0f) << "the game goes on";
    // The next offer is answered as usual.
    world().CreateObject("Offer")->AddComponent<RewardedVideoButton>()->RewardInteger = 1;
    Frames(1);
    Offer().CallRewardedVideo();
    Frames(4);
    EXPECT_EQ(Offer().rewards(), 1);
}

TEST_F(RewardedVideoTest, WatchedVideoKeepsTheGamePausedUntilTheReward) {
    Boot();
    // With this outcome the video plays for its full length and stays open until the test closes
    // it.
    services_.mediationAds.SetOutcome(Outcome::Watch);
    Offer().CallRewardedVideo();
    Frames(2);
    ASSERT_NE(services_.mediationAds.showing(), nullptr);
    EXPECT_EQ(world().time().timeScale(), 0.0f) << "the game stands still behind the video";
    // About 4 s have passed here, half of the video, so no reward is due yet. The next 5 s bring
    // it to about 9 s, past the end. The video's clock therefore runs on although the game's time
    // scale is 0.
    Frames(60 * 4);
    EXPECT_EQ(Offer().rewards(), 0);
    Frames(60 * 5);  // the video is eight seconds long
    EXPECT_EQ(Offer().rewards(), 1);
    // The reward is given before the video is closed; normal game speed is checked only after
    // closing.
    services_.mediationAds.Close();
    Frames(2);
    EXPECT_EQ(world().time().timeScale(), 1.0f);
    EXPECT_EQ(services_.mediationAds.showing(), nullptr);
}

// A build for families shows only the second network's ads, rewarded and interstitial alike,
// unless the remote settings switch the mediation side back on.
TEST_F(RewardedVideoTest, AFamilyBuildShowsOnlyTheSecondNetworkUnlessTheRemoteAllowsAds) {
    struct Row {
        bool family;
        const char* showAds;  // the remote "showAds", or nullptr when the remote says nothing
        bool mediation;       // whether the mediation side shows the ads
    } rows[] = {{false, nullptr, true}, {true, nullptr, false}, {true, "false", false}, {true, "true", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.family ? "family" : "general") + " showAds=" + (r.showAds ? r.showAds : "-"));
        // Statics are reset first and the analytics sink installed afterwards, so it is in place
        // whatever the reset clears.
        ResetGameStatics();
        AnalyticsSink::Install(&analytics_);
        // The remote value has to be there before Boot, which starts the networks. Without one, a
        // family build keeps the mediation side off.
        if (r.showAds) services_.remoteSettings.SetValue("showAds", r.showAds);
        Boot(false, r.family);
        // Forgets the calls made during start-up, leaving only those of the two requests below.
        services_.mediationAds.ClearCalls();
        services_.secondAds.ClearCalls();
        Offer().CallRewardedVideo();
        Frames(4);
        AssignAdIds_CB::Get()->CallInterstitialAd(Adspref::GameEnd, false);
        Frames(4);
        EXPECT_EQ(Offer().rewards(), 1) << "a video plays on either side";
        const auto shown = [](const eng::LocalAdNetwork& n, const std::string& what) {
            return std::count(n.calls().begin(), n.calls().end(), what);
        };
        // Each format is checked on both networks, so an ad on the wrong side fails, and so does
        // one shown on both.
        EXPECT_EQ(shown(services_.mediationAds, "show Rewarded mr"), r.mediation ? 1 : 0);
        EXPECT_EQ(shown(services_.mediationAds, "show Interstitial mi"), r.mediation ? 1 : 0);
        EXPECT_EQ(shown(services_.secondAds, "show Rewarded sr"), r.mediation ? 0 : 1);
        EXPECT_EQ(shown(services_.secondAds, "show Interstitial si"), r.mediation ? 0 : 1);
        world_.reset();
        // Empties the remote settings so that no row inherits a showAds value from the one before.
        services_.remoteSettings.SetValues({});
    }
}

}  // namespace
}  // namespace game::test
