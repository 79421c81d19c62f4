// A run on the shipped levels as the player sees it: the camera that goes with her and steps back
// as her friends join, what a fall costs her and her friends, the thumbs and smells over the
// pickups, the pickups cleared behind her, and the bar over her head on each kind of level.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/render/Camera.h"
#include "game/finale/SquadController.h"
#include "game/finale/SquadPlayer.h"
#include "game/level/Pickable.h"
#include "game/runner/BarOnHead.h"
#include "game/runner/PlayerMovement.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

class ShippedRunTest : public GameFixture {
protected:
    // Catalogue entry `level` (0-based) of the shipped game, its run started.
    void StartRun(int level) {
        BootShippedGame(level);
        Frames(30);
        Manager().StartGame();
        Frames(30);
    }
    PlayerMovement& Her() { return *Manager().Player; }
    float HerZ() { return Her().transform().position().z; }
    glm::vec3 Eye() {
        const eng::Camera* cam = eng::Camera::main();
        EXPECT_NE(cam, nullptr);
        return cam ? cam->transform().position() : glm::vec3(0.0f);
    }
    std::vector<float> FriendsZ() {
        std::vector<float> z;
        if (const SquadController* s = Manager().Squad)
            for (const SquadPlayer* p : s->SquadPlayers)
                if (p && p->gameObject().activeInHierarchy()) z.push_back(p->transform().position().z);
        return z;
    }
    // The first `particle` trace line of that type after game time `after`, or null.
    const json* ParticleAfter(const std::string& type, double after) const {
        for (const json& l : trace_)
            if (l.value("ev", "") == "particle" && l.value("type", "") == type && l.value("t", 0.0) > after) return &l;
        return nullptr;
    }
    double Now() { return world().time().time(); }
};

TEST_F(ShippedRunTest, TheRunCameraGoesDownTheRampWithHer) {
    StartRun(0);
    const float gap = HerZ() - Eye().z;
    const float z0 = HerZ();
    Frames(60 * 4);
    ASSERT_GT(HerZ() - z0, 8.0f) << "she runs";
    EXPECT_NEAR(HerZ() - Eye().z, gap, 1.5f) << "the camera keeps its distance behind her";
}

TEST_F(ShippedRunTest, TheCameraStepsBackAsHerFriendsJoin) {
    StartRun(2);  // a squad level
    ASSERT_NE(Manager().Squad, nullptr);
    const float before = HerZ() - Eye().z;
    Manager().Update_Score(4.0f);
    Frames(60 * 3);
    EXPECT_GT(HerZ() - Eye().z, before + 0.5f) << "more friends, a wider view";
}

TEST_F(ShippedRunTest, AFallHoldsHerAndHerFriendsForItsTimeWithStarsOverHerHead) {
    StartRun(2);
    Manager().Update_Score(4.0f);  // friends join
    Frames(60);
    ASSERT_FALSE(FriendsZ().empty());
    const double fell = Now();
    const float z0 = HerZ();
    Her().Fall();
    Frames(30);
    const std::vector<float> downZ = FriendsZ();
    Frames(60);  // 1.5 s after the fall
    EXPECT_NEAR(HerZ(), z0, 0.8f) << "she is still down";
    const std::vector<float> stillZ = FriendsZ();
    ASSERT_EQ(stillZ.size(), downZ.size());
    for (size_t i = 0; i < stillZ.size(); ++i) EXPECT_NEAR(stillZ[i], downZ[i], 0.3f) << "friend " << i << " waits";
    // The stars come while she is down, not after she is up.
    const json* stars = ParticleAfter("circlingStar", fell);
    ASSERT_NE(stars, nullptr);
    EXPECT_NEAR((*stars)["t"].get<double>() - fell, 0.3, 0.05);
    Frames(18);  // 1.8 s: up again
    const float upZ = HerZ();
    Frames(60);
    EXPECT_GT(HerZ() - upZ, 2.0f) << "she runs on";
    const std::vector<float> onZ = FriendsZ();
    ASSERT_EQ(onZ.size(), stillZ.size());
    for (size_t i = 0; i < onZ.size(); ++i)
        EXPECT_GT(onZ[i] - stillZ[i], 1.0f) << "friend " << i << " follows her again";
}

TEST_F(ShippedRunTest, AFallThroughTheGlassTakesAllHerFriends) {
    StartRun(2);
    Manager().Update_Score(4.0f);
    Frames(60);
    ASSERT_FALSE(TraceOf("squad").empty());
    ASSERT_GT(TraceOf("squad").back()["count"].get<int>(), 0);
    Her().StartRoutine(Her().GlassFall());
    Frames(30);
    EXPECT_EQ(TraceOf("squad").back()["count"], 0);
}

TEST_F(ShippedRunTest, ThumbsAndSmellsMarkThePickupsWhereTheyStand) {
    StartRun(3);  // good and bad pickups side by side
    int good = 0, bad = 0;
    std::vector<Pickable*> pickups;
    world().FindObjectsOfType(pickups, true);
    for (const Pickable* p : pickups) {
        if (!p->ShowParticles || p->Score == 0.0f || !p->gameObject().activeInHierarchy()) continue;
        const glm::vec3 at = p->transform().position();
        const std::string want = p->Score > 0.0f ? "ThumbUp" : "ThumbDown";
        bool thumb = false, smell = false;
        for (const json& e : TraceOf("particle")) {
            const auto& a = e["at"];
            if (std::fabs(a[0].get<double>() - at.x) > 0.02 || std::fabs(a[2].get<double>() - at.z) > 0.02) continue;
            const double lift = a[1].get<double>() - at.y;
            if (e["type"] == want && std::fabs(lift) < 0.02) thumb = true;
            if (e["type"] == "SmellClouds" && lift > -0.02 && lift < 0.52) smell = true;
        }
        EXPECT_TRUE(thumb) << want << " at " << at.x << ", " << at.z;
        const bool smells = p->Score < 0.0f && p->PickType != PickableType::Fit && p->PickType != PickableType::Fat;
        EXPECT_EQ(smell, smells) << "a smell cloud, low over a bad outfit pickup, at " << at.x << ", " << at.z;
        (p->Score > 0.0f ? good : bad)++;
    }
    EXPECT_GT(good, 0);
    EXPECT_GT(bad, 0);
}

TEST_F(ShippedRunTest, PickupsSheHasPassedAreClearedBehindHer) {
    StartRun(0);
    Frames(60 * 6);
    std::vector<Pickable*> pickups;
    world().FindObjectsOfType(pickups, true);
    int behind = 0;
    for (const Pickable* p : pickups)
        if (p->gameObject().activeInHierarchy() && !p->gameObject().pendingDestroy() &&
            p->transform().position().z < HerZ() - 8.0f)
            ++behind;
    EXPECT_EQ(behind, 0);
}

TEST_F(ShippedRunTest, TheBarOverHerHeadIsOfTheLevelsKind) {
    struct Row {
        int level;
        bool confidence;
    };
    for (const Row r : {Row{1, false}, Row{3, true}}) {  // the first level shows no bar
        StartRun(r.level);
        const BarOnHead* bar = Manager().Bar->GetComponentInChildren<BarOnHead>(true);
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->Bar_A && bar->Bar_B);
        EXPECT_EQ(bar->Bar_A->activeSelf(), r.confidence) << "level " << r.level + 1;
        EXPECT_EQ(bar->Bar_B->activeSelf(), !r.confidence) << "level " << r.level + 1;
        world_.reset();
        ResetGameStatics();
        AnalyticsSink::Install(&analytics_);
    }
}

}  // namespace
}  // namespace game::test
