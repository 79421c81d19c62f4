#pragma once
// The ad stack of a test boot scene, as the game's boot scene holds it: the ids, both networks,
// the rewarded video, the splash's interstitial requester, the ad layer and the initializer.
#include <nlohmann/json.hpp>

namespace game::test {

// `ids`: fields of AssignAdIds_CB beyond the four ad unit ids and the caller, which every test
// stack has.
inline nlohmann::json AdStackObjects(const nlohmann::json& ids = nlohmann::json::object()) {
    nlohmann::json assign = {{"type", "AssignAdIds_CB"}, {"LovinInter", "mi"},    {"LovinRewarded", "mr"},
                             {"admobInterstial", "si"},  {"admobRewarded", "sr"}, {"adCaller", "Ads"}};
    assign.update(ids);
    return nlohmann::json::array({
        {{"name", "Ads"},
         {"components", nlohmann::json::array({assign,
                                               {{"type", "IntiizeLovin_CB"}},
                                               {{"type", "SecondNetworkAdapter"}},
                                               {{"type", "WatchRewardedVideoAd_CB"}},
                                               {{"type", "InterstitialRequester"}, {"isSplashRequester", true}}})}},
        {{"name", "AdsLayer"}, {"components", nlohmann::json::array({{{"type", "Canvas"}}, {{"type", "AdScreen"}}})}},
        {{"name", "Init"}, {"components", nlohmann::json::array({{{"type", "AdsInitilizer"}}})}},
    });
}

}  // namespace game::test
