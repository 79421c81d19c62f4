// The following squad: members join and leave with the score, copy the runner, wait while she
// is down and catch up, walk to their final places; and the squads content can get wrong.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/animation/Animator.h"
#include "engine/core/render/MeshRenderer.h"
#include "game/level/LevelProperties.h"
#include "game/level/Pickable.h"
#include "game/finale/SquadController.h"
#include "game/finale/SquadPlayer.h"
#include "game/runner/PlayerMovement.h"
#include "tests/game/GameFixture.h"
#include "tests/support/LevelFinder.h"
#include "tests/support/MeshBounds.h"

namespace game::test {
namespace {

json SquadTemplate(int members) {
    json kids = json::array(), refs = json::array();
    for (int i = 0; i < members; ++i) {
        const std::string n = "Maid" + std::to_string(i + 1);
        kids.push_back({{"name", n},
                        {"components", json::array({{{"type", "Animator"}},
                                                    {{"type", "SquadPlayer"},
                                                     {"WalkPosition", {i % 2 ? 0.5 : -0.5, 0, -1.0 - i}},
                                                     {"FinalPos", {1.0 + i, 0, 100}},
                                                     {"FinalRot", {0, 90, 0}}}})}});
        refs.push_back("Members/" + n);
    }
    return {{"root",
             {{"name", "Squad"},
              {"components", json::array({{{"type", "SquadController"}, {"SquadPlayers", refs}}})},
              {"children", json::array({{{"name", "Members"}, {"active", false}, {"children", kids}}})}}}};
}

class SquadTest : public GameFixture {
protected:
    void LoadSquadLevel(int members = 9, float startScore = 0.0f) {
        Write("templates/Objs/Squad.json", SquadTemplate(members).dump());
        // The second level keeps the scene's starting score (the first always starts at 5).
        prefs_.SetInt("LevelNo", 1);
        prefs_.SetInt("VisibleLevelId", 1);
        json scene = GamePlayScene(2, "Confidance", "Wedding", true);
        scene["objects"].back()["components"][0]["score"] = startScore;
        LoadGamePlay(scene);
        Frames(1);
    }
    SquadController& Squad() { return *Manager().Squad; }
    SquadPlayer& Member(int i) { return *Squad().SquadPlayers[static_cast<size_t>(i)]; }
    void SetScore(float s) { Manager().Update_Score(s - Manager().score); }
    std::vector<int> Counts() const {
        std::vector<int> out;
        for (const json& e : TraceOf("squad")) out.push_back(e["count"]);
        return out;
    }
};

// Every score from 0 to 10 as the runner sees it: how many friends run with her and which
// crown she wears (0: none), read from the squad and her crown objects.
TEST_F(SquadTest, EveryScoreSizesTheRunningSquadAndTheCrown) {
    LoadSquadLevel(9, 0.0f);
    const struct {
        int members, crown;
    } kByScore[] = {{0, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {5, 2}, {7, 3}, {7, 3}, {9, 4}};
    for (int s = 0; s <= 10; ++s) {
        SetScore(static_cast<float>(s) + (s < 10 ? 0.5f : 0.0f));  // the floored score counts
        Frames(1);
        EXPECT_EQ(Squad().memberCount(), kByScore[s].members) << "score " << s;
        int worn = 0;
        for (int c = 1; c <= 4; ++c)
            if (Active("Player/Crown" + std::to_string(c))) {
                EXPECT_EQ(worn, 0) << "one crown at a time, score " << s;
                worn = c;
            }
        EXPECT_EQ(worn, kByScore[s].crown) << "score " << s;
    }
}

TEST_F(SquadTest, MembersAreLiveCopiesThatStartOutOfTheGroup) {
    LoadSquadLevel(9, 0.0f);
    ASSERT_EQ(Squad().SquadPlayers.size(), 9u);
    for (SquadPlayer* m : Squad().SquadPlayers) {
        EXPECT_EQ(m->transform().parent(), &Squad().transform()) << "copies live under the group root";
        EXPECT_FALSE(m->gameObject().activeSelf());
    }
    EXPECT_EQ(Counts(), std::vector<int>{0}) << "the level start reports the empty group";
}

TEST_F(SquadTest, TheGroupGathersBehindHerAndCheersUntilSheSetsOff) {
    LoadSquadLevel(9, 3.0f);
    GameManager& gm = Manager();
    EXPECT_NEAR(glm::length(Squad().transform().position() - gm.Player->transform().position()), 0.0f, 1e-4f);
    Frames(5);
    EXPECT_TRUE(Member(0).anim->GetBool("Idle"));
    gm.StartGame();
    Frames(2);
    EXPECT_FALSE(Member(0).anim->GetBool("Idle"));
}

TEST_F(SquadTest, RisingScoreBringsMembersInFromThreeUnitsBehindTheirSlots) {
    LoadSquadLevel(9, 7.9f);
    ASSERT_EQ(Squad().memberCount(), 5);
    Frames(60);
    SetScore(8.2f);  // 5 -> 7 members: members 5 and 6 join together
    for (int i : {5, 6}) {
        SquadPlayer& m = Member(i);
        EXPECT_TRUE(m.gameObject().activeSelf());
        EXPECT_NEAR(m.transform().localPosition().z, m.WalkPosition.z - 3.0f, 0.15f) << i;
    }
    Frames(31);
    for (int i : {5, 6}) {
        const glm::vec3 p = Member(i).transform().localPosition();
        EXPECT_NEAR(glm::length(p - Member(i).WalkPosition), 0.0f, 1e-4f) << "in the slot after half a second";
    }
    EXPECT_EQ(Counts(), (std::vector<int>{5, 7}));
}

TEST_F(SquadTest, FallingScoreSendsMembersBackEightUnitsAndThenAway) {
    LoadSquadLevel(9, 5.0f);
    Frames(60);
    const glm::vec3 slot = Member(0).transform().localPosition();
    SetScore(1.9f);  // 4 -> 0
    Frames(121);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(Member(i).gameObject().activeSelf()) << "still visible while it drops back";
        EXPECT_FALSE(Member(i).canFollow);
    }
    EXPECT_NEAR(Member(0).transform().localPosition().z, slot.z - 8.0f, 1e-3f);
    Frames(121);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Member(i).gameObject().activeSelf()) << i;
    EXPECT_EQ(Counts(), (std::vector<int>{4, 0}));
}

TEST_F(SquadTest, AMemberCalledBackWhileLeavingJoinsAgainFromBehindItsSlot) {
    LoadSquadLevel(9, 3.0f);  // 2 members
    Frames(60);
    SetScore(2.0f);  // member 1 leaves
    Frames(30);
    SetScore(3.0f);  // and is asked back
    SquadPlayer& m = Member(1);
    EXPECT_TRUE(m.canFollow);
    EXPECT_NEAR(m.transform().localPosition().z, m.WalkPosition.z - 3.0f, 0.15f);
    Frames(60 * 5);
    EXPECT_TRUE(m.gameObject().activeSelf()) << "the stopped leave no longer switches it off";
}

TEST_F(SquadTest, GroupRidesWithHerPausesWhileSheIsDownAndClosesTheGapInASecond) {
    LoadSquadLevel(9, 5.0f);
    GameManager& gm = Manager();
    gm.StartGame();
    PlayerMovement& her = *gm.Player;
    Frames(30);
    EXPECT_NEAR(glm::length(Squad().transform().position() - her.transform().position()), 0.0f, 1e-3f);
    // She falls: the group stands and idles in a cheering pose.
    Squad().UpdateAnim("Idle", true);
    Squad().canFollow = false;
    const glm::vec3 stood = Squad().transform().position();
    EXPECT_TRUE(Member(0).anim->GetBool("Idle"));
    const float cheer = Member(0).anim->GetFloat("Cheering");
    EXPECT_TRUE(cheer == 0.0f || cheer == 1.0f || cheer == 2.0f);
    her.transform().SetPosition(her.transform().position() + glm::vec3(0, 0, 3));
    Frames(30);
    EXPECT_EQ(Squad().transform().position(), stood);
    // Up again: they catch up within one second.
    Squad().UpdateAnim("Idle", false);
    Squad().FollowAgain();
    Frames(30);
    const float half = glm::length(Squad().transform().position() - her.transform().position());
    EXPECT_GT(half, 0.2f);
    Frames(35);
    EXPECT_NEAR(glm::length(Squad().transform().position() - her.transform().position()), 0.0f, 1e-3f);
    EXPECT_FALSE(Member(0).anim->GetBool("Idle"));
}

// What stands on the ramp of a squad level of the shipped catalogue, met one way or another:
// every friend whose way crosses it gets over it (hopping it), and none of their figures is
// ever inside it; the group runs after her instead of appearing on the far side in one frame.
struct ObstacleCase {
    const char* name;
    const char* object;  // the level object's name without its number ("Hurdle" for "Hurdle3")
    float fat;           // her FatLevel on the way (slim enough to hop a wall)
    bool intoIt;         // she runs into it (else along the other lane, beside it)
    int friendsOver;     // at least this many friends cross it where it stands
};

void PrintTo(const ObstacleCase& c, std::ostream* os) { *os << c.name; }

const ObstacleCase kObstacleCases[] = {
    {"jump_wall_hopped", "JumpWall", 0.2f, true, 6},
    {"hurdle_fallen_at", "Hurdle", 0.6f, true, 2},
    {"hurdle_passed_beside", "Hurdle", 0.6f, false, 1},
    {"rope_passed_beside", "Crossing", 0.4f, false, 1},
};

class SquadObstacleTest : public SquadTest, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(SquadObstacleTest, FriendsGetOverWhatStandsInTheirWayAndNeverPassThroughIt) {
    const ObstacleCase& k = GetParam();
    const int level = eng::test::FirstLevelWith([&](const eng::test::LevelInfo& l) {
        return l.props.value("haveSquad", false) && eng::test::HasObject(k.object)(l);
    });
    BootShippedGame(level - 1);
    ASSERT_FALSE(HasFatalFailure());
    GameManager& gm = Manager();
    PlayerMovement& her = *gm.Player;
    for (int i = 0; i < 60 && !(gm._LevelProperties() && gm._LevelProperties()->obj); ++i) FrameWithSound();
    ASSERT_TRUE(gm._LevelProperties() && gm._LevelProperties()->obj);
    // The first such obstacle of the level and its drawn parts, in world metres.
    const eng::GameObject* obstacle = nullptr;
    std::vector<Pickable*> pickups;
    gm._LevelProperties()->obj->GetComponentsInChildren(pickups, true);
    for (const Pickable* p : pickups) {
        const std::string& n = p->gameObject().name();
        if (n.rfind(k.object, 0) == 0 &&
            n.find_first_not_of("0123456789", std::strlen(k.object)) == std::string::npos) {
            obstacle = &p->gameObject();
            break;
        }
    }
    ASSERT_TRUE(obstacle) << k.object;
    std::vector<eng::MeshRenderer*> found;
    obstacle->GetComponentsInChildren(found, true);
    const std::vector<eng::Weak<eng::MeshRenderer>> parts(found.begin(), found.end());
    // What of it is drawn now (a rope she steps on is gone at once, and what she has left
    // behind is cleared away).
    const auto standing = [&] {
        eng::test::WorldBox box;
        for (const eng::Weak<eng::MeshRenderer>& r : parts)
            if (r && r->gameObject().activeInHierarchy()) box.Add(eng::test::MeshWorldBounds(*r.Get()));
        return box;
    };
    const eng::test::WorldBox whole = standing();
    ASSERT_FALSE(whole.empty());
    const glm::vec3 lo = whole.lo, hi = whole.hi;
    const float middle = (lo.x + hi.x) / 2;
    // She sets off in her lane 5 m before it: into it, or in the lane on its other side.
    const float lane = k.intoIt ? middle : (middle > 0.0f ? -0.75f : 0.75f);
    world().input().SetPointer(true, glm::vec2(540, 1100));
    FrameWithSound();
    world().input().SetPointer(false, glm::vec2(540, 1100));
    her.transform().SetPosition(glm::vec3(lane, her.transform().position().y, lo.z - 5.0f));
    FrameWithSound();

    constexpr float kSkirt = 0.25f;  // a friend's skirt reaches this far round her
    int over = 0;
    float deepest = 0.0f, longestStep = 0.0f;
    std::string deepestWho;
    std::vector<bool> before(Squad().SquadPlayers.size(), false);  // seen on her side of it
    glm::vec3 root = Squad().transform().position();
    for (int frame = 0; frame < 60 * 20 && her.transform().position().z < hi.z + 10.0f && !gm.Isfinished; ++frame) {
        if (gm.score < 10.0f) gm.Update_Score(10.0f - gm.score);  // the whole squad runs
        her.FatLevel = k.fat;
        FrameWithSound();
        longestStep = std::max(longestStep, glm::length(Squad().transform().position() - root));
        root = Squad().transform().position();
        const eng::test::WorldBox now = standing();
        for (size_t i = 0; i < Squad().SquadPlayers.size(); ++i) {
            const SquadPlayer& m = *Squad().SquadPlayers[i];
            const eng::Transform* fig = m.transform().Find("Model");
            if (!m.gameObject().activeInHierarchy() || !fig) continue;
            const glm::vec3 p = fig->position();
            const bool inItsWay = p.x + kSkirt > lo.x && p.x - kSkirt < hi.x;
            if (!now.empty() && p.x + kSkirt > now.lo.x && p.x - kSkirt < now.hi.x && p.z + kSkirt > now.lo.z &&
                p.z - kSkirt < now.hi.z && now.hi.y - p.y > deepest) {
                deepest = now.hi.y - p.y;
                deepestWho = m.gameObject().name() + " at x " + std::to_string(p.x) + ", z " + std::to_string(p.z);
            }
            if (p.z < lo.z) before[i] = inItsWay;
            if (before[i] && p.z > hi.z) {
                before[i] = false;
                ++over;
            }
        }
    }
    EXPECT_GT(her.transform().position().z, hi.z + 5.0f) << "she did not get past it";
    EXPECT_GE(over, k.friendsOver) << "too few friends got over it";
    EXPECT_LE(deepest, 0.0f) << "a friend's figure went " << deepest << " m into it: " << deepestWho;
    EXPECT_LT(longestStep, 0.5f) << "the group jumped " << longestStep << " m in one frame";
}

INSTANTIATE_TEST_SUITE_P(Obstacles, SquadObstacleTest, ::testing::ValuesIn(kObstacleCases),
                         [](const ::testing::TestParamInfo<ObstacleCase>& p) { return std::string(p.param.name); });

TEST_F(SquadTest, MembersCopyHerHeadingAndConfidenceUntilTheyStopRotating) {
    LoadSquadLevel(9, 3.0f);
    PlayerMovement& her = *Manager().Player;
    her.transform().SetEulerAngles(glm::vec3(0, 20, 0));
    her.Confidence = 0.8f;
    Frames(2);
    EXPECT_NEAR(std::abs(glm::dot(Member(0).transform().rotation(), her.transform().rotation())), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Member(0).anim->GetFloat("Confidence"), 0.8f);
    Squad().UpdateSquadRotate(false);
    her.transform().SetEulerAngles(glm::vec3(0, -20, 0));
    Frames(2);
    EXPECT_LT(std::abs(glm::dot(Member(0).transform().rotation(), her.transform().rotation())), 0.99f);
}

TEST_F(SquadTest, AtTheFinishMembersWalkToTheirPlacesAndCheerOrLookSad) {
    struct Row {
        float confidence;
        bool cheers;
    };
    for (const Row r : {Row{0.51f, true}, Row{0.5f, false}}) {
        trace_.clear();
        LoadSquadLevel(9, 5.0f);
        GameManager& gm = Manager();
        gm.StartGame();
        Frames(40);
        gm.FinishLine();
        gm.Player->Confidence = r.confidence;
        Frames(62);
        for (int i = 0; i < 9; ++i) {
            SquadPlayer& m = Member(i);
            EXPECT_TRUE(m.isFinished);
            if (i >= 4) {
                EXPECT_FALSE(m.gameObject().activeSelf()) << "members out of the group stay out";
                continue;
            }
            EXPECT_NEAR(glm::length(m.transform().position() - m.FinalPos), 0.0f, 1e-3f) << i;
            EXPECT_EQ(m.anim->GetBool("Idle"), r.cheers) << i;
            const auto& fired = m.anim->triggerLog();
            EXPECT_EQ(std::find(fired.begin(), fired.end(), "Sad") != fired.end(), !r.cheers) << i;
        }
    }
}

TEST_F(SquadTest, ASquadWithoutMembersOrTooSmallForTheScoreSaysSoAndRunsWhatItHas) {
    LoadSquadLevel(0, 10.0f);
    EXPECT_TRUE(Logged({"SquadController", "no members"})) << AllLog();
    EXPECT_EQ(Squad().memberCount(), 0);
    LoadSquadLevel(3, 10.0f);
    EXPECT_TRUE(Logged({"SquadController", "asks for 9", "has 3"})) << AllLog();
    EXPECT_EQ(Squad().memberCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Member(i).gameObject().activeSelf());
}

TEST_F(SquadTest, NonSquadLevelsHideTheGroupAndIgnoreEveryCall) {
    Write("templates/Objs/Squad.json", SquadTemplate(3).dump());
    LoadGamePlay(GamePlayScene(1, "Confidance", "Wedding", false));
    EXPECT_EQ(Manager().Squad, nullptr);
    // Every path of a run that speaks to the squad: the start, a score change, a fall and its
    // recovery, the finish.
    GameManager& gm = Manager();
    gm.StartGame();
    gm.Update_Score(4.0f);
    gm.Player->Fall();
    Frames(150);
    gm.Update_Score(-2.0f);
    gm.FinishLine();
    Frames(60);
    EXPECT_TRUE(TraceOf("squad").empty());
    EXPECT_EQ(world().Find("Squad"), nullptr);
    EXPECT_EQ(world().Find("Squad(Clone)"), nullptr);
    EXPECT_EQ(Finales().size(), 1u) << "the level goes on to its finale as usual";
}

}  // namespace
}  // namespace game::test
