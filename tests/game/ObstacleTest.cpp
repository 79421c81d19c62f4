// The obstacles of a level and the runner's reactions to them: glass floors and walls judged
// by her weight, the bystander who walks into her, the monster fight, the onlooker row and the
// rewarded shortcut, with the fail reasons and the trace lines that say how a level ended.
#include "engine/core/animation/Animator.h"
#include "engine/core/physics/Rigidbody.h"
#include "engine/core/render/MeshRenderer.h"
#include "engine/core/ui/Text.h"
#include "game/level/BreakableGlass.h"
#include "game/level/BreakableGlass_Anim.h"
#include "game/level/HurdlePlayer.h"
#include "game/level/SpawnSidePlayer.h"
#include "game/monetisation/RecordingRewardedVideo.h"
#include "game/runner/PlayerMovement.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

// The runner starts at z = 10 and walks 3 m/s.
class ObstacleTest : public GameFixture {
protected:
    // Installs the address of a member, which is already built when the constructor body runs. The
    // destructor body runs before members are destroyed, so the pointer is taken back while video_
    // still exists.
    ObstacleTest() { RewardedVideo::Install(&video_); }
    ~ObstacleTest() override { RewardedVideo::Install(nullptr); }

    // Loads the test gameplay scene with `extra` root objects, sets her weight and starts the run.
    void Play(const json& extra, float fat, const std::string& levelType = "Confidance") {
        // Tests with several rows call this once per row and get a new scene, so references into
        // the old one must be fetched again. The weight is set before StartGame, so the run begins
        // with it.
        json scene = GamePlayScene(1, levelType);
        for (const json& o : extra) scene["objects"].push_back(o);
        LoadGamePlay(scene);
        Manager().Player->FatLevel = fat;
        Manager().StartGame();
    }
    PlayerMovement& Runner() { return *Manager().Player; }
    float RunnerZ() { return Runner().transform().position().z; }

    // The template is inactive and its bodies are kinematic, so the pieces neither show nor fall
    // until a pane releases them. The wall and staged pane tests read isKinematic to see that this
    // happened.
    static json Pieces(int n) {
        json kids = json::array();
        for (int i = 0; i < n; ++i)
            kids.push_back({{"name", "Piece" + std::to_string(i)},
                            {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}},
                                                        {{"type", "Rigidbody"}, {"isKinematic", true}}})}});
        return {{"name", "Pieces"}, {"active", false}, {"children", kids}};
    }
    // At 3 m/s from z = 10 she reaches z = 13 after about one second. That is the middle of the
    // wall and the near edge of the floor, whose 2 m run from 13 to 15.
    static json Pane(bool wall, bool withPieces = true) {
        json glass = {{"type", "BreakableGlass"}, {"IsWall", wall}};
        // Leaving the key out, rather than naming a template that does not exist, gives the pane
        // with no pieces at all.
        if (withPieces) glass["Prefeb"] = "Templates/Pieces";
        return {{"name", wall ? "Wall" : "Floor"},
                {"position", {0, 0, wall ? 13 : 14}},
                {"components",
                 json::array({{{"type", "MeshRenderer"}},
                              {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {3, 2, wall ? 0.3 : 2}}},
                              glass})}};
    }
    // The template sits under its own root, apart from the pane. The pane gets a parent of its own
    // because its copy of the pieces is looked up beside it, as Level/Pieces.
    json Glass(bool wall, bool withPieces = true) const {
        return json::array({{{"name", "Templates"}, {"children", json::array({Pieces(3)})}},
                            {{"name", "Level"}, {"children", json::array({Pane(wall, withPieces)})}}});
    }
    // Finds whichever pane the current scene has, so it needs a scene made with Glass. It shares
    // its name with the static builder above; the call without arguments is this one.
    BreakableGlass& Pane() {
        return *Obj("Level/" + std::string(Obj("Level/Wall") ? "Wall" : "Floor"))->GetComponent<BreakableGlass>();
    }
    // Searches the whole log, so it tells that a trigger was fired at some point, not that its
    // animation is playing now.
    bool Triggered(const std::string& trigger) {
        const auto& log = Runner().anim->triggerLog();
        return std::find(log.begin(), log.end(), trigger) != log.end();
    }

    RecordingRewardedVideo video_;
};

TEST_F(ObstacleTest, GlassFloorHoldsASlimRunnerAndDropsAHeavyOne) {
    struct Row {
        float fat;
        bool piecesShown, drops;
    };
    // 0.7 sags to 0.9714, above the drop line of 0.97: the pieces show and shrink, but hold.
    const Row rows[] = {{0.5f, false, false}, {0.7f, true, false}, {1.0f, true, true}};
    for (const Row& r : rows) {
        // Fails() is compared as a whole list, so the trace must not still hold the fail of an
        // earlier row.
        trace_.clear();
        Play(Glass(false), r.fat);
        bool careWalk = false;
        // Stops at z = 14.5, while she is still on the floor that ends at 15. CareWalk is gathered
        // frame by frame because it is switched off again once she leaves the glass.
        for (int i = 0; i < 60 && RunnerZ() < 14.5f; ++i) {
            Frames(1);
            careWalk = careWalk || Runner().anim->GetBool("CareWalk");
        }
        if (!r.drops) {
            EXPECT_TRUE(careWalk) << r.fat << ": careful walk on the glass";
        }
        EXPECT_EQ(Pane().side, r.piecesShown) << r.fat;
        Frames(120);
        EXPECT_EQ(Runner().isFalling, r.drops) << r.fat;
        EXPECT_EQ(Pane().canWork, !r.drops) << r.fat;
        if (!r.drops) {
            EXPECT_GT(RunnerZ(), 17.0f) << r.fat << ": she walked on";
            EXPECT_FALSE(Runner().anim->GetBool("CareWalk")) << r.fat << ": off the glass again";
            EXPECT_TRUE(Fails().empty());
            continue;
        }
        EXPECT_TRUE(Triggered("FallIntoPool"));
        EXPECT_LT(Runner().transform().position().y, -1.0f) << "she drops through the floor";
        // The 120 frames since the loop are 2 s, too early for the fail. The next 90 make 3.5 s,
        // past the three seconds it waits.
        EXPECT_FALSE(Active("Canvas/ReviveScreen")) << "the fail waits three seconds";
        Frames(90);
        EXPECT_TRUE(Active("Canvas/ReviveScreen")) << "a glass fall offers a revive";
        EXPECT_EQ(Fails(), std::vector<std::string>{"LOSE FAT TO SURVIVE ON GLASS"});
        EXPECT_EQ(Obj("Canvas/FailReason")->GetComponent<eng::Text>()->text, "LOSE FAT TO SURVIVE ON GLASS");
    }
}

TEST_F(ObstacleTest, GlassWallBreaksForAHeavyRunnerAndTurnsASlimOneBack) {
    for (const float fat : {0.8f, 0.5f}) {
        trace_.clear();
        Play(Glass(true), fat);
        // 90 frames are 1.5 s, which at 3 m/s brings an unhindered runner to z = 14.5, past the
        // wall at 13 and past the 14 checked below.
        Frames(90);
        EXPECT_TRUE(Pane().side) << fat << ": the pieces show either way";
        EXPECT_FALSE(Pane().gameObject().GetComponent<eng::MeshRenderer>()->enabled());
        if (fat > 0.5f) {
            EXPECT_FALSE(Runner().isFalling);
            EXPECT_GT(RunnerZ(), 14.0f) << "she runs on through";
            // A wall that gives way keeps canWork, while one that stops her loses it. For a floor
            // it is the drop that clears it, so the flag does not simply mean that the glass is
            // whole.
            EXPECT_TRUE(Pane().canWork);
            const eng::GameObject* piece = Obj("Level/Pieces/Piece0");
            ASSERT_NE(piece, nullptr) << "the pieces live beside the pane";
            EXPECT_FALSE(piece->GetComponent<eng::Rigidbody>()->isKinematic) << "and fall";
            Frames(60);
            EXPECT_FALSE(Active("Level/Pieces/Piece0")) << "gone a second later";
            continue;
        }
        EXPECT_TRUE(Runner().isFalling);
        EXPECT_FALSE(Pane().canWork);
        EXPECT_TRUE(Triggered("GlassHit"));
        // She has to step back, and the fail follows later, so this waits five seconds before
        // looking for the reason and the screen.
        Frames(5 * 60);
        EXPECT_LT(RunnerZ(), 13.0f) << "she stepped back";
        EXPECT_EQ(Fails(), std::vector<std::string>{"GAIN WEIGHT TO BREAK WALL NEXT TIME"});
        EXPECT_TRUE(Active("Canvas/ReviveScreen"));
    }
}

TEST_F(ObstacleTest, APaneWithoutPiecesSaysSoAndStillJudgesHer) {
    Play(Glass(true, false), 0.5f);
    Frames(6 * 60);
    EXPECT_TRUE(Logged({"no pieces template"})) << AllLog();
    EXPECT_EQ(Fails(), std::vector<std::string>{"GAIN WEIGHT TO BREAK WALL NEXT TIME"})
        << "a wall still turns her back";

    // The wall's fail reason is cleared before the floor is tried. At weight 1.0 a floor with
    // pieces drops her, so only the missing template makes the difference here.
    trace_.clear();
    Play(Glass(false, false), 1.0f);
    Frames(4 * 60);
    EXPECT_FALSE(Runner().isFalling) << "a floor without pieces never drops her (documented)";
    // Four seconds at 3 m/s lead from 10 to 22, so passing 20 also shows that she was hardly held
    // up.
    EXPECT_GT(RunnerZ(), 20.0f);
}

TEST_F(ObstacleTest, StagedPaneMakesFreshPiecesEachTimeAndBreaksOnCue) {
    const json staged = {
        {"name", "Stage"},
        {"children",
         json::array(
             {{{"name", "Pane"},
               {"components", json::array({{{"type", "MeshRenderer"}},
                                           {{"type", "BreakableGlass_Anim"}, {"Prefeb", "Templates/Pieces"}}})}}})}};
    Play(json::array({{{"name", "Templates"}, {"children", json::array({Pieces(2)})}}, staged}), 0.5f);
    Frames(1);
    BreakableGlass_Anim& pane = *Obj("Stage/Pane")->GetComponent<BreakableGlass_Anim>();
    ASSERT_EQ(pane.BreakAbleParts.size(), 2u);
    EXPECT_FALSE(pane.side);
    EXPECT_FALSE(pane.BrakeAbleParent->gameObject().activeSelf()) << "the whole pane shows";
    // A second passes without a call to Breaked, to show that time alone does not break the pane.
    Frames(60);
    EXPECT_FALSE(pane.side) << "it waits for its cue";
    pane.Breaked();
    EXPECT_TRUE(pane.side);
    EXPECT_TRUE(pane.BrakeAbleParent->gameObject().activeSelf());
    // Kept only to be compared with the new parent. After the restaging it must not be followed,
    // since the old pieces need not exist any more.
    eng::Transform* first = pane.BrakeAbleParent;
    EXPECT_FALSE(first->GetChild(0)->gameObject().GetComponent<eng::Rigidbody>()->isKinematic) << "the pieces fall";
    // Switching the object off and on is what starts a new staging. The list must then hold 2
    // parts, not 4, so the old ones are replaced and not added to.
    Obj("Stage/Pane")->SetActive(false);
    Obj("Stage/Pane")->SetActive(true);
    EXPECT_NE(pane.BrakeAbleParent, first) << "a new staging makes new pieces";
    EXPECT_EQ(pane.BreakAbleParts.size(), 2u);
    EXPECT_FALSE(pane.side);
}

TEST_F(ObstacleTest, WalkingBystanderStartsNearTheRunnerAndKnocksHerDownOnce) {
    // It stands at the side, facing across the ramp, 9.5 m ahead of her.
    const json guy = {
        {"name", "Guy"},
        {"position", {-1.5, 0, 19.5}},
        {"rotation", {0, 90, 0}},
        {"components", json::array({{{"type", "Animator"}},
                                    {{"type", "Rigidbody"}, {"useGravity", false}},
                                    {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {0.6, 2, 0.6}}},
                                    {{"type", "HurdlePlayer"}, {"Score", -2}, {"MoveSpeed", 0.8}}})}};
    Play(json::array({guy}), 0.5f);
    HurdlePlayer& h = *Obj("Guy")->GetComponent<HurdlePlayer>();
    const float score = Manager().score;
    // The gap is taken before the frame and the flag read after it. At 3 m/s she moves 0.05 m a
    // frame, so the 0.1 m of tolerance is two frames. The assertion on z = 19 ends the loop if the
    // bystander stays put.
    while (!h.CanMove) {
        const float gap = 19.5f - RunnerZ();
        Frames(1);
        ASSERT_LT(RunnerZ(), 19.0f) << "it never set out";
        if (h.CanMove) {
            EXPECT_LT(std::hypot(gap, 1.5f), 7.0f + 0.1f) << "not before she is within 7 m";
        }
    }
    // With 1.5 m to the side, a distance of 7 m means a gap of sqrt(49 - 2.25), about 6.84 m along
    // z. He therefore sets out when she is near z = 12.66.
    EXPECT_GT(std::hypot(19.5f - RunnerZ(), 1.5f), 6.8f) << "in the first frame she is within 7 m";
    bool hit = false;
    // She needs about 2.3 s for those 6.84 m, so 180 frames leave room for the meeting and still
    // end the loop if it does not happen.
    for (int i = 0; i < 180 && !hit; ++i) {
        Frames(1);
        hit = Runner().isFalling;
    }
    ASSERT_TRUE(hit) << "she is knocked down";
    EXPECT_TRUE(Triggered("Hitting"));
    EXPECT_FLOAT_EQ(Manager().score, score - 2.0f);
    Frames(90);
    EXPECT_FALSE(Runner().isFalling) << "she gets up after a second";
    EXPECT_FLOAT_EQ(Manager().score, score - 2.0f) << "its score counts once";
    EXPECT_TRUE(Fails().empty()) << "the run goes on";
    // The bystander is removed during these frames, so `h` must not be used after this point.
    Frames(10 * 60);
    EXPECT_EQ(Obj("Guy"), nullptr) << "gone ten seconds after it set out";
}

TEST_F(ObstacleTest, InRunMonsterFightIsWonOrLostOnFatLevel) {
    const json monster = {
        {"name", "Monster"}, {"position", {0, 0, 18}}, {"components", json::array({{{"type", "Animator"}}})}};
    const json point = {{"name", "FightPoint"}, {"position", {0, 0, 16}}};
    // The trigger at 13, the fight point at 16 and the monster at 18 lie in her path in that
    // order. The trigger finds the other two by name.
    const json trigger = {
        {"name", "MonsterTrigger"},
        {"position", {0, 0, 13}},
        {"components",
         json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {3, 2, 0.5}}},
                      {{"type", "MonsterFightObj"}, {"Monster", "Monster"}, {"FightPoint", "FightPoint"}}})}};
    struct Row {
        float fat;
        const char* levelType;
        bool won;
    };
    // 0.3 exactly loses; a lost fight fails on a confidence level too, or the run could never end.
    const Row rows[] = {{0.31f, "Fat", true}, {0.3f, "Fat", false}, {0.2f, "Confidance", false}};
    for (const Row& r : rows) {
        trace_.clear();
        Play(json::array({monster, point, trigger}), r.fat, r.levelType);
        // She meets the trigger after about one second, so at three seconds the fight is on.
        // isFalling is true although she stands: it marks that her normal run is suspended.
        Frames(3 * 60);
        EXPECT_TRUE(Runner().isFalling) << r.fat << ": fighting";
        EXPECT_NEAR(RunnerZ(), 16.0f, 1e-3f) << "she fights at the fight point";
        Frames(5 * 60);
        // The whole list is compared, so a fight that reported its ending twice would fail here as
        // well.
        EXPECT_EQ(Finales(), (std::vector<json>{{{"ending", "fight"}, {"won", r.won}}})) << r.fat;
        if (r.won) {
            EXPECT_FALSE(Runner().isFalling) << "she runs on";
            EXPECT_TRUE(Active("Canvas/GamePlayScreen"));
            EXPECT_GT(RunnerZ(), 17.0f);
            EXPECT_TRUE(Fails().empty());
        } else {
            EXPECT_EQ(Fails(), std::vector<std::string>{"GAIN WEIGHT TO FIGHT AND SURVIVE"}) << r.levelType;
            EXPECT_TRUE(Active("Canvas/FailScreen")) << "no revive after a lost fight";
        }
    }
}

TEST_F(ObstacleTest, AMonsterTriggerWithoutAFightPointFightsWhereSheStands) {
    const json trigger = {
        {"name", "MonsterTrigger"},
        {"position", {0, 0, 13}},
        {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {3, 2, 0.5}}},
                                    {{"type", "MonsterFightObj"}}})}};
    Play(json::array({trigger}), 0.2f, "Fat");
    // Eight seconds, as long as the two waits of the fight test together, so a lost fight has had
    // time to end in its fail.
    Frames(8 * 60);
    EXPECT_TRUE(Logged({"has no FightPoint"})) << AllLog();
    EXPECT_EQ(Fails(), std::vector<std::string>{"GAIN WEIGHT TO FIGHT AND SURVIVE"}) << "the attempt still ends";
}

TEST_F(ObstacleTest, ShortcutRidesItsPointsOnlyWhenTheVideoRewards) {
    // Children of the pickup at z = 13: world z 16 and 24.
    const json points =
        json::array({{{"name", "P1"}, {"position", {2.5, 0, 3}}}, {{"name", "P2"}, {"position", {2.5, 0, 11}}}});
    const json entry = {
        {"name", "Shortcut"},
        {"position", {0, 0, 13}},
        {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {3, 2, 0.5}}},
                                    {{"type", "Pickable"},
                                     {"PickType", "extraPath"},
                                     {"ShowParticles", false},
                                     {"CanChangeTexture", false}}})},
        {"children",
         json::array({{{"name", "Path"},
                       {"components",
                        json::array({{{"type", "ExtraPath"}, {"points", {"Shortcut/Path/P1", "Shortcut/Path/P2"}}}})},
                       {"children", points}}})}};
    // The recorder outlives a row, so its count is cleared to let both rows expect exactly one
    // request. The refusal must leave her on the ramp's middle line, the grant must start the
    // ride.
    for (const auto answer : {RecordingRewardedVideo::Answer::Refuse, RecordingRewardedVideo::Answer::Grant}) {
        video_.Clear();
        video_.SetAnswer(answer);
        Play(json::array({entry}), 0.5f);
        // 75 frames are 1.25 s, enough to walk 3.75 m to about z = 13.75, beyond the middle of the
        // pickup.
        Frames(75);
        EXPECT_EQ(video_.requests(), 1);
        if (answer == RecordingRewardedVideo::Answer::Refuse) {
            EXPECT_FALSE(Runner().isFalling) << "no reward, no ride";
            EXPECT_NEAR(Runner().transform().position().x, 0.0f, 1e-3f);
            continue;
        }
        EXPECT_TRUE(Runner().isFalling) << "riding";
        EXPECT_FALSE(Runner().FOllowOutBounds) << "beyond the ramp's side limits";
        bool beyondEdge = false;
        // The points lie at x = 2.5, so going beyond 2.0 shows that she heads for them. Four
        // seconds cap the ride, so one that does not end fails the check below and does not hang.
        for (int i = 0; i < 4 * 60 && Runner().isFalling; ++i) {
            Frames(1);
            beyondEdge = beyondEdge || Runner().transform().position().x > 2.0f;
        }
        EXPECT_TRUE(beyondEdge);
        EXPECT_FALSE(Runner().isFalling) << "she runs on after the last point";
        // The ride ends at P2: the pickup's 13 plus the local 11 is 24.
        EXPECT_NEAR(RunnerZ(), 24.0f, 0.2f);
        // The side limits are checked half a second after the ride, which gives her time to come
        // back from x = 2.5.
        Frames(30);
        EXPECT_TRUE(Runner().FOllowOutBounds);
        EXPECT_LE(Runner().transform().localPosition().x, Runner().maxWidth) << "back inside the ramp";
        // The default in value() lets an event without a name be passed over, where a plain lookup
        // would fail on it.
        EXPECT_NE(std::find_if(analytics_.events().begin(), analytics_.events().end(),
                               [](const json& e) { return e.value("name", "") == "GameData:1:InGame_Reward"; }),
                  analytics_.events().end());
    }
}

TEST_F(ObstacleTest, AShortcutWithoutPointsSaysSoAndSheRunsOn) {
    const json entry = {
        {"name", "Shortcut"},
        {"position", {0, 0, 13}},
        {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {3, 2, 0.5}}},
                                    {{"type", "Pickable"},
                                     {"PickType", "extraPath"},
                                     {"ShowParticles", false},
                                     {"CanChangeTexture", false}}})},
        {"children", json::array({{{"name", "Path"}, {"components", json::array({{{"type", "ExtraPath"}}})}}})}};
    Play(json::array({entry}), 0.5f);
    // After 1.5 s an undisturbed walk is at z = 14.5, so the 14 checked below shows that the empty
    // path did not stop her.
    Frames(90);
    EXPECT_TRUE(Logged({"has no points"})) << AllLog();
    EXPECT_FALSE(Runner().isFalling);
    EXPECT_TRUE(Runner().FOllowOutBounds);
    EXPECT_GT(RunnerZ(), 14.0f);
}

TEST_F(ObstacleTest, OnlookerRowRollsAlongWithAtMostFourStanding) {
    // Char4 is left out on purpose: the gap must be logged by name and the other eight must still
    // be loaded.
    for (int i = 1; i <= 9; ++i)
        if (i != 4)
            Write("templates/RandomGuy/Char" + std::to_string(i) + ".json",
                  json({{"root", {{"name", "Char" + std::to_string(i)}}}}).dump());
    const json row = {{"name", "Row"},
                      {"components", json::array({{{"type", "SpawnSidePlayer"}, {"FinishPoint", "Finish"}}})}};
    Play(json::array({row}), 0.5f);
    Frames(1);
    EXPECT_TRUE(Logged({"RandomGuy/Char4", "missing"})) << AllLog();
    SpawnSidePlayer& s = *Obj("Row")->GetComponent<SpawnSidePlayer>();
    EXPECT_EQ(s.GroupsIns.size(), 8u);
    // 100 m in steps of at most 7 needs at least 14 positions; the integer division gives that
    // bound.
    ASSERT_GE(s.SpawningPositions.size(), 100u / 7u) << "the finish is 100 m away, gaps of 5 to 7";
    for (size_t i = 1; i < s.SpawningPositions.size(); ++i) {
        const float gap = s.SpawningPositions[i].z - s.SpawningPositions[i - 1].z;
        EXPECT_TRUE(gap >= 5.0f && gap <= 7.0f) << gap;
    }
    for (const glm::vec3& p : s.SpawningPositions) EXPECT_TRUE(std::fabs(p.x) >= 2.5f && std::fabs(p.x) <= 2.8f) << p.x;
    size_t most = 0;
    // From 10 to 105 are 95 m, about 32 s at 3 m/s, so the cap of 40 s leaves some slack for a
    // slower stretch.
    for (int f = 0; f < 40 * 60 && RunnerZ() < 105.0f; ++f) {
        Frames(1);
        size_t standing = 0;
        for (const auto& c : Obj("Row")->children()) standing += c->activeSelf();
        // Checked after each frame, so a group that leaves the list must be switched off or gone
        // in the same frame, and a new one must be active as soon as it is listed.
        EXPECT_EQ(standing, s.SpawnedGroups.size());
        most = std::max(most, standing);
        if (!s.SpawnedGroups.empty()) {
            // The two angles mirror each other, 220 being 360 - 140, so onlookers on both sides
            // are turned inwards to the ramp and back towards her.
            EXPECT_FLOAT_EQ(s.SpawnedGroups.front()->transform().localEulerAngles().y,
                            s.SpawnedGroups.front()->transform().position().x < 0 ? 140.0f : 220.0f);
        }
    }
    // Equality proves both halves: the row does reach four at once and does not go beyond.
    EXPECT_EQ(most, 4u);
    EXPECT_EQ(s.count, static_cast<int>(s.SpawningPositions.size())) << "every position was used";
}

TEST_F(ObstacleTest, NoOnlookersOnASmallDevice) {
    services_.device.SetSystemMemoryMb(3 * 1024);
    // All nine templates exist here, so an empty row can only come from the 3 GB set above and not
    // from missing files.
    for (int i = 1; i <= 9; ++i)
        Write("templates/RandomGuy/Char" + std::to_string(i) + ".json", json({{"root", {{"name", "Guy"}}}}).dump());
    const json row = {{"name", "Row"},
                      {"components", json::array({{{"type", "SpawnSidePlayer"}, {"FinishPoint", "Finish"}}})}};
    Play(json::array({row}), 0.5f);
    Frames(1);
    // The positions are still laid out on such a device; only the figures are left out.
    EXPECT_FALSE(Obj("Row")->GetComponent<SpawnSidePlayer>()->SpawningPositions.empty());
    EXPECT_TRUE(Obj("Row")->children().empty());
}

}  // namespace
}  // namespace game::test
