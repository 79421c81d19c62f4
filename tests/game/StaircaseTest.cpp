// The multiplier staircase and the staircase finale: labels, colours, folding, the climb as far
// as her confidence carries her, the verdict, the four choices at the top, and bad content.
#include <cmath>

#include "engine/core/animation/Animator.h"
#include "engine/core/render/MeshRenderer.h"
#include "engine/core/ui/Text.h"
#include "game/finale/Ending2Ref.h"
#include "game/level/Stairs.h"
#include "game/runner/PlayerMovement.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

// Builds a staircase finale as JSON, plays it through a gameplay scene and checks what the climb,
// the verdict and the finale leave behind. StaircaseTemplate supplies the content,
// LoadStaircaseLevel writes it to disk and loads a scene around it, and Finish sends her over the
// line with a chosen confidence. Tests then advance time with Frames, where 60 frames count as one
// second, and read object states, logs and the "stairs" trace events. Loading must come before
// Finish, and a choice at the top is made only once the Endings panel is up. The multiplier label
// and verdict table tests call static functions and need no level.
constexpr int kSteps = 10;
constexpr float kRise = 0.3f, kDepth = 0.8f;

// Step indices are zero-based while object names are one-based: k = 0 is Step1 with its top at
// 0.3, and k = 9 is Step10 with its top at 3.0.
float StepTop(int k) { return kRise * static_cast<float>(k + 1); }
float StepZ(int k) { return 1.8f + kDepth * static_cast<float>(k); }

// A staircase finale like the game's: `steps` coloured steps and a landing; a path of the foot,
// `pathSteps` step points and the landing (pass pathPoints < 3 to break it).
json StaircaseTemplate(int steps = kSteps, int pathSteps = kSteps, bool renderers = false) {
    json stepObjs = json::array(), data = json::array(), pathObjs = json::array(), pathRefs = json::array();
    // The loop runs one past the last step, so ten steps give eleven objects. The extra one is the
    // landing, one rise above the last step: 3.0 + 0.3 = 3.3.
    for (int k = 0; k <= steps; ++k) {
        const bool top = k == steps;
        json o = {{"name", top ? "Landing" : "Step" + std::to_string(k + 1)},
                  {"position", {0, top ? StepTop(steps - 1) + kRise : StepTop(k), top ? StepZ(steps) : StepZ(k)}}};
        if (renderers)
            o["components"] = json::array({{{"type", "MeshRenderer"}, {"sharedMaterial", "materials/Step"}}});
        stepObjs.push_back(o);
        // The path is built from the object's own name, so the Data entries stay in step order
        // with the landing last. The tests rely on that order when they treat the last entry as
        // the top.
        data.push_back({{"obj", "Staircase/Steps/" + o["name"].get<std::string>()}, {"_color", "#FF0000"}});
    }
    pathObjs.push_back({{"name", "P0"}, {"position", {0, 0, 1.0}}});
    for (int k = 0; k < pathSteps; ++k)
        pathObjs.push_back({{"name", "P" + std::to_string(k + 1)}, {"position", {0, StepTop(k), StepZ(k)}}});
    // With pathSteps at 0 the path is only P0 and PTop, two points, which is the broken path one
    // test asks for. The default of ten gives twelve points.
    if (pathSteps >= 0)
        pathObjs.push_back(
            {{"name", "PTop"}, {"position", {0, StepTop(pathSteps - 1) + kRise, StepZ(pathSteps) + 1.0}}});
    for (const json& p : pathObjs) pathRefs.push_back("./" + p["name"].get<std::string>());

    // The lambda is called at once for groom 1 and serves as a pattern. The loop below replaces
    // the name and position, so only the children, a hidden House and a visible status, carry over
    // unchanged.
    json groom = [](int g) {
        return json{{"name", "G" + std::to_string(g)},
                    {"position", {2.4, StepTop(3 * g - 2), StepZ(3 * g - 2)}},
                    {"children", json::array({{{"name", "House"}, {"active", false}}, {{"name", "status"}}})}};
    }(1);
    json grooms = json::array();
    for (int g = 1; g <= 3; ++g) {
        json o = groom;
        o["name"] = "G" + std::to_string(g);
        // Grooms stand beside steps 2, 5 and 8, since 3g - 2 gives the indices 1, 4 and 7. Their
        // heights are 0.6, 1.5 and 2.4, and only the second stands on the positive x side.
        o["position"] = {g == 2 ? 2.4 : -2.4, StepTop(3 * g - 2), StepZ(3 * g - 2)};
        grooms.push_back(o);
    }
    json ref = {{"type", "Ending2Ref"}, {"_stairs", "Staircase"}, {"conffitiParticles", "Confetti"}};
    for (int g = 1; g <= 3; ++g) {
        const std::string n = "G" + std::to_string(g);
        ref[n] = {{"Obj", "Grooms/" + n},
                  {"House", "Grooms/" + n + "/House"},
                  {"status", "Grooms/" + n + "/status"},
                  {"Prefeb", "Model"}};
    }
    // The groom at the top is given no Obj here, unlike the other three. The lift test reads
    // G4.Obj after a choice, so the finale has to have filled it in by then.
    ref["G4"] = {{"House", "Staircase/Top/House"}, {"status", "Staircase/Top/status"}};
    json top = {{"name", "Top"},
                {"position", {0, StepTop(steps - 1) + kRise, StepZ(steps)}},
                {"children", json::array({{{"name", "Floor"}},
                                          {{"name", "House"}, {"active", false}},
                                          {{"name", "status"}},
                                          {{"name", "GroomPos"},
                                           {"position", {0, StepTop(steps - 1) + kRise, StepZ(steps) + 2}},
                                           {"rotation", {0, 180, 0}}}})}};
    json staircase = {
        {"name", "Staircase"},
        {"components", json::array({{{"type", "Stairs"}, {"Data", data}, {"StairsPath", "Staircase/Path"}}})},
        {"children", json::array({{{"name", "Steps"}, {"children", stepObjs}},
                                  {{"name", "Path"},
                                   {"components", json::array({{{"type", "ExtraPath"}, {"points", pathRefs}}})},
                                   {"children", pathObjs}},
                                  {{"name", "Labels"}},
                                  {{"name", "Balconies"}},
                                  top})}};
    return {{"root",
             {{"name", "Ending 2"},
              {"components", json::array({ref, {{"type", "FinaleGroomMark"}, {"GroomPos", "Staircase/Top/GroomPos"}}})},
              {"children",
               json::array(
                   {staircase,
                    {{"name", "Grooms"}, {"children", grooms}},
                    {{"name", "Confetti"}, {"active", false}},
                    {{"name", "Model"}, {"active", false}, {"components", json::array({{{"type", "Animator"}}})}}})}}}};
}

class StaircaseTest : public GameFixture {
protected:
    // The gameplay scene of one staircase level, with the finale's panel, groom and camera rig.
    void LoadStaircaseLevel(const json& finale = StaircaseTemplate(), bool finaleCamera = true) {
        // The template goes to disk before the scene is loaded, and it is rewritten on each call
        // so that a test can pass its own variant. The test without a staircase skips this step
        // and finds ending2 null.
        Write("templates/Endings/Ending 2.json", finale.dump());
        Write("materials/Step.json", R"({"color": "#FFFFFF"})");
        json scene = GamePlayScene(1, "Confidance", "Stairs");
        json& objects = scene["objects"];
        for (json& o : objects)
            if (o["name"] == "Canvas") o["children"].push_back({{"name", "Endings"}});
        const json groom = {{"name", "Groom"}, {"components", json::array({{{"type", "Animator"}}})}};
        const json rig = {
            {"name", "RotatingCam"},
            {"active", false},
            {"components", json::array({{{"type", "AutoRotate"}, {"enabled", false}}})},
            {"children", json::array({{{"name", "Cam"}, {"components", json::array({{{"type", "VirtualCamera"}}})}}})}};
        objects.insert(objects.begin(), groom);
        if (finaleCamera) objects.insert(objects.begin(), rig);
        // The manager is taken to be the first component of the last object. The reference is
        // fetched after the inserts at the front, because they shift the array's elements and an
        // earlier reference would then point at another object.
        json& gm = objects.back()["components"][0];
        gm["_Endings"] = "Canvas/Endings";
        gm["Groom"] = "Groom";
        // Without the rig the manager gets no reference to it either, so the scene holds no
        // dangling name when a test leaves the camera out.
        if (finaleCamera) gm["RotatingCam"] = "RotatingCam";
        LoadGamePlay(scene);
        Frames(2);
    }
    // Runs to the foot of the staircase with the given confidence and crosses the finish.
    PlayerMovement& Finish(float confidence, bool barShown = false) {
        GameManager& gm = Manager();
        // The run is started first; position and confidence are set just before the finish, so the
        // climb begins from exactly these values. She starts at z = 0, one unit short of the
        // path's first point at z = 1.
        gm.StartGame();
        if (barShown) gm.Bar->SetActive(true);  // over her head, as in every level after the first
        PlayerMovement& her = *gm.Player;
        her.transform().SetPosition(glm::vec3(0.0f));
        her.Confidence = confidence;
        gm.FinishLine();
        return her;
    }
    // This dereferences ending2 directly, so it may be used only after a level with a staircase
    // finale has been loaded.
    Ending2Ref& Finale() { return *Manager().ending2; }
    Stairs& Steps() { return *Obj("Manager/Ending 2/Staircase")->GetComponent<Stairs>(); }
    std::vector<json> StairsEvents() const { return TraceOf("stairs"); }
    bool AnalyticsMention(const std::string& text) const {
        // The search runs over the whole serialised event, so the text may sit in a key or a value
        // at any depth.
        for (const json& e : analytics_.events())
            if (e.dump().find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(StaircaseTest, LabelsCountInTenthsWithTheirSinglePrecisionDrift) {
    EXPECT_EQ(Stairs::MultiplierText(1.0f), "X 1");
    float m = 1.0f;
    std::vector<std::string> labels;
    // The repeated single-precision addition is the point: the rounding error grows with each
    // step, so the label after 18 additions reads 2.799999 instead of 2.8. Whole values carry no
    // decimals, as the "X 2" after ten additions shows.
    for (int i = 0; i < 20; ++i, m = m + 0.1f) labels.push_back(Stairs::MultiplierText(m));
    EXPECT_EQ(labels[1], "X 1.1");
    EXPECT_EQ(labels[9], "X 1.9");
    EXPECT_EQ(labels[10], "X 2");
    EXPECT_EQ(labels[18], "X 2.799999");
    EXPECT_EQ(labels[19], "X 2.899999");
}

TEST_F(StaircaseTest, ApplyColoursEveryStepButTheTopAndLabelsThemFromTheBottom) {
    LoadStaircaseLevel(StaircaseTemplate(kSteps, kSteps, true));
    Stairs& s = Steps();
    ASSERT_EQ(s.Data.size(), static_cast<size_t>(kSteps + 1));
    for (size_t i = 0; i < s.Data.size(); ++i) {
        const eng::MeshRenderer* r = s.Data[i].obj->GetComponent<eng::MeshRenderer>();
        const bool top = i + 1 == s.Data.size();
        EXPECT_EQ(r->hasOwnMaterial(), !top) << i;
        // The landing's Data entry also carries red, so finding it white and still on its shared
        // material proves that the top was skipped, not merely given another colour.
        EXPECT_EQ(r->drawnMaterial()->color, top ? eng::Color::White() : eng::Color(1, 0, 0, 1)) << i;
    }
    // The authoring command writes the labels the content carries.
    for (stairsData& d : s.Data) d.txt = world().CreateObject("Label")->AddComponent<eng::Text>();
    s.multiplaytxt();
    EXPECT_EQ(s.Data[0].txt->text, "X 1");
    EXPECT_EQ(s.Data[9].txt->text, "X 1.9");
}

TEST_F(StaircaseTest, ApplyStopsAtAStepWithoutRendererAndSaysSo) {
    LoadStaircaseLevel(StaircaseTemplate(kSteps, kSteps, false));
    // No step in this template has a MeshRenderer, so colouring already halts at the first one and
    // the message has to name Step1.
    EXPECT_TRUE(Logged({"Error ", "Step1", "no renderer"})) << AllLog();
}

TEST_F(StaircaseTest, FoldingBringsEveryHigherStepDownToHerFeetWithinASecond) {
    LoadStaircaseLevel();
    Stairs& s = Steps();
    const float height = StepTop(4);  // she stands on step 5
    s.Fold(height);
    // Sixty frames make up the second the fold may take; one more lets the last movement land
    // before the heights are read.
    Frames(61);
    for (size_t i = 0; i < s.Data.size(); ++i) {
        const float y = s.Data[i].obj->transform().position().y;
        const bool top = i + 1 == s.Data.size();
        const float original = top ? StepTop(kSteps - 1) + kRise : StepTop(static_cast<int>(i));
        // With her feet at 1.5 the limit is 1.35. Steps 1 to 4, with tops from 0.3 to 1.2, stay
        // put; step 5 itself and those above it come down to 1.35, while the landing stops level
        // with her feet at 1.5.
        if (original <= height - 0.15f) EXPECT_FLOAT_EQ(y, original) << i;
        else EXPECT_FLOAT_EQ(y, top ? height : height - 0.15f) << i;
    }
}

TEST_F(StaircaseTest, VerdictTableByConfidenceAtTheFinish) {
    struct Row {
        float percent;
        int groom;
    };
    // Each pair of rows pins a boundary. At 0.65, 0.35 and 0 the exact value belongs to the higher
    // groom, but 0.95 still gives the third, and the fourth needs more than that. Below zero the
    // answer is 0, no groom.
    for (const Row r : {Row{0.96f, 4}, Row{0.95f, 3}, Row{0.65f, 3}, Row{0.6499f, 2}, Row{0.35f, 2}, Row{0.3499f, 1},
                        Row{0.0f, 1}, Row{-0.01f, 0}})
        EXPECT_EQ(Ending2Ref::GroomFor(r.percent, true), r.groom) << r.percent;
    // With the second argument false even a positive confidence gives no groom.
    EXPECT_EQ(Ending2Ref::GroomFor(0.1f, false), 0);
}

TEST_F(StaircaseTest, HalfConfidenceStopsHalfwayMeetsTheMiddleGroomAndCompletesSevenSecondsLater) {
    LoadStaircaseLevel();
    // The bar is switched on beforehand; otherwise the later check that the verdict hides it would
    // pass without proving anything.
    PlayerMovement& her = Finish(0.5f, true);
    Frames(30);
    ASSERT_TRUE(StairsEvents().empty()) << "still climbing";
    // The over-head bar stays up on the steps, so the player watches her confidence drain.
    EXPECT_TRUE(Manager().Bar->activeSelf()) << "the bar shows her confidence on the steps";
    const float midway = her.Confidence;
    EXPECT_LT(midway, 0.5f);
    Frames(30);
    EXPECT_TRUE(Manager().Bar->activeSelf());
    EXPECT_LT(her.Confidence, midway) << "her confidence drains as she climbs";
    // Together with the two waits of 30 frames this comes to 360 frames, six seconds after the
    // finish. The verdict has to be in by then, but the level must not be complete.
    Frames(60 * 6 - 60);
    EXPECT_FALSE(Manager().Bar->activeSelf()) << "the verdict takes the bar away";
    const auto ev = StairsEvents();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0]["groom"], 2);
    EXPECT_TRUE(ev[0]["choice"].is_null());
    const int step = ev[0]["step"];
    // Half the confidence should carry her about half of the ten steps; the range leaves one step
    // of slack on either side of the fourth.
    EXPECT_GE(step, 3);
    EXPECT_LE(step, 5);
    EXPECT_NEAR(her.Confidence, 0.0f, 0.02f) << "her confidence drains as she climbs";
    // The steps above her folded down to her feet; the other grooms left with their houses.
    const float feet = her.transform().position().y;
    const Stairs& s = Steps();
    // The landing is the entry that folds exactly to her feet, while ordinary steps stop 0.15
    // lower, so it is the one to compare with her height.
    EXPECT_NEAR(s.Data.back().obj->transform().position().y, feet, 1e-4f);
    EXPECT_FALSE(Finale().G1.Obj->gameObject().activeSelf());
    EXPECT_FALSE(Finale().G3.Obj->gameObject().activeSelf());
    EXPECT_FALSE(Active("Manager/Ending 2/Grooms/G1/status"));
    EXPECT_TRUE(Finale().G2.Obj->gameObject().activeInHierarchy());
    EXPECT_TRUE(Active("Manager/Ending 2/Grooms/G2/House"));
    EXPECT_FALSE(Active("Manager/Ending 2/Grooms/G2/status")) << "his sign stays behind when he comes to her";
    // The verdict also replaces the manager's Groom, which was the scene's own groom until now,
    // with the one she met.
    EXPECT_EQ(Manager().Groom, Finale().G2.Obj);
    EXPECT_LT(glm::length(Finale().G2.Obj->position() - her.transform().position()), 0.7f) << "he comes to her side";
    EXPECT_FALSE(Active("Canvas/CompleteScreen"));
    Frames(60 * 4);
    EXPECT_TRUE(Active("Canvas/CompleteScreen"));
    EXPECT_EQ(prefs_.GetInt("LevelNo"), 1);
}

TEST_F(StaircaseTest, NoConfidenceEndsTheClimbAtOnceWithTheLowestGroom) {
    LoadStaircaseLevel();
    PlayerMovement& her = Finish(0.0f);
    Frames(1);
    const auto ev = StairsEvents();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0]["groom"], 1);
    EXPECT_EQ(ev[0]["step"], 0);
    // The first path point lies at z = 1, so a z under 0.5 shows that she had hardly left the
    // starting position when the verdict fell.
    EXPECT_LT(her.transform().position().z, 0.5f) << "she never reached the foot";
    Frames(60);
    EXPECT_EQ(Manager().Groom, Finale().G1.Obj) << "the lowest groom is the one she leaves with";
    EXPECT_FALSE(Finale().G2.Obj->gameObject().activeSelf());
    EXPECT_FALSE(Finale().G3.Obj->gameObject().activeSelf());
}

TEST_F(StaircaseTest, JustBelowTheTopClimbsEverythingYetMeetsTheThirdGroom) {
    LoadStaircaseLevel();
    // 0.95 is the highest tested value that still belongs to the third groom, so a full climb and
    // the top verdict are shown to be separate things.
    PlayerMovement& her = Finish(0.95f);
    Frames(60 * 8);
    const auto ev = StairsEvents();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0]["groom"], 3);
    EXPECT_EQ(ev[0]["step"], kSteps);
    EXPECT_FALSE(Active("Canvas/Endings"));
    // The limit works out at 3.0 + 0.3 - 0.2 = 3.1, which is above the tenth step's top at 3.0, so
    // she must be on the landing.
    EXPECT_GT(her.transform().position().y, StepTop(kSteps - 1) + kRise - 0.2f);
}

TEST_F(StaircaseTest, EachChoiceAtTheTopCompletesTheLevelOnItsOwnTime) {
    struct Row {
        int choice;
        const char* name;
        float completesAfter;
    };
    for (const Row r : {Row{0, "Choise_Kissing_Btn", 3.0f}, Row{1, "Choise_Walk_Btn", 7.0f},
                        Row{2, "Choise_Lift_Btn", 5.0f}, Row{3, "Choise_Dance_Btn", 5.0f}}) {
        // All four rounds share one fixture. Old trace events would break the counts of one and
        // two below, so saved values and the trace are cleared before each reload. The analytics
        // check looks for a different button name each round.
        prefs_.DeleteAll();
        trace_.clear();
        LoadStaircaseLevel();
        Finish(1.0f);
        Frames(60 * 10);
        ASSERT_TRUE(Active("Canvas/Endings")) << r.name;
        ASSERT_EQ(StairsEvents().size(), 1u);
        EXPECT_EQ(StairsEvents()[0]["groom"], 4);
        Manager().EndingByChoice(r.choice);
        EXPECT_FALSE(Active("Canvas/Endings"));
        const auto ev = StairsEvents();
        ASSERT_EQ(ev.size(), 2u) << r.name;
        // The choice is passed in counting from zero but traced counting from one, so the kiss,
        // choice 0, appears as 1.
        EXPECT_EQ(ev[1]["choice"], r.choice + 1);
        EXPECT_EQ(ev[1]["groom"], 4);
        EXPECT_TRUE(AnalyticsMention(r.name)) << r.name;
        Frames(1);
        EXPECT_FALSE(Active("Manager/Ending 2/Staircase/Top/status"))
            << r.name << ": the top groom's sign leaves the close-up";
        // Completion is pinned to within ten frames either way. For the kiss, 1 + 169 frames make
        // 170, ten short of three seconds, and the 20 that follow reach 190.
        Frames(static_cast<int>(60 * r.completesAfter) - 11);
        EXPECT_FALSE(Active("Canvas/CompleteScreen")) << r.name;
        Frames(20);
        EXPECT_TRUE(Active("Canvas/CompleteScreen")) << r.name;
        if (r.choice == 0 || r.choice == 3) {
            EXPECT_TRUE(Active("RotatingCam")) << "the celebration is framed by the finale camera";
        }
    }
}

// Hand in hand they walk off as soon as he stands beside her; for the lift he first takes her up,
// so they set off 1.8 s later.
TEST_F(StaircaseTest, TheLiftHoldsThemWhileHeTakesHerUpBeforeTheyWalkOff) {
    float setsOff[2] = {0.0f, 0.0f};
    for (const int choice : {1, 2}) {
        SCOPED_TRACE(choice);
        prefs_.DeleteAll();
        trace_.clear();
        LoadStaircaseLevel();
        PlayerMovement& her = Finish(1.0f);
        Frames(60 * 10);
        ASSERT_TRUE(Active("Canvas/Endings"));
        Manager().EndingByChoice(choice);
        const glm::vec3 stood = her.transform().position();
        int frames = 0;
        // She counts as moving once she is a thousandth of a unit from where she stood. The cap of
        // 600 frames ends the loop if she stays put, and the assertion after it reports that case.
        while (frames < 60 * 10 && glm::length(her.transform().position() - stood) < 1e-3f) {
            Frames(1);
            ++frames;
        }
        ASSERT_LT(frames, 60 * 10) << "they never walk off";
        setsOff[choice - 1] = static_cast<float>(frames) / 60.0f;
        Frames(60 * 2);
        EXPECT_GT(her.transform().position().z, stood.z + 2.0f) << "they walk off forward together";
        EXPECT_LT(glm::length(Finale().G4.Obj->position() - her.transform().position()), 0.7f) << "he goes with her";
    }
    // Only the difference between the two starts is compared, so any delay both choices share
    // cancels out. The tolerance of 0.15 s is nine frames.
    EXPECT_NEAR(setsOff[1] - setsOff[0], 1.8f, 0.15f)
        << "hand in hand after " << setsOff[0] << " s, lifted after " << setsOff[1];
}

TEST_F(StaircaseTest, BelowZeroTheLevelFailsAfterThreeSecondsWithoutRevive) {
    LoadStaircaseLevel();
    Finish(-0.1f);
    Frames(2);
    ASSERT_EQ(StairsEvents().size(), 1u);
    // A verdict without a groom is traced as null, although GroomFor expresses the same outcome as
    // 0.
    EXPECT_TRUE(StairsEvents()[0]["groom"].is_null());
    Frames(60 * 3 + 5);
    EXPECT_TRUE(Active("Canvas/FailScreen"));
    EXPECT_FALSE(Active("Canvas/ReviveScreen"));
    EXPECT_FALSE(Active("Canvas/KissReward"));
}

TEST_F(StaircaseTest, WithoutAFinaleCameraTheCelebrationSaysSoAndStillCompletes) {
    LoadStaircaseLevel(StaircaseTemplate(), false);
    Finish(1.0f);
    Frames(60 * 10);
    ASSERT_TRUE(Active("Canvas/Endings"));
    // Choice 3, the dance, is one of the two celebrations that turn on the finale camera, so it is
    // the kind of choice that notices the rig is absent. It should still finish after its usual
    // five seconds.
    Manager().EndingByChoice(3);
    EXPECT_TRUE(Logged({"Ending2Ref", "no RotatingCam"})) << AllLog();
    Frames(60 * 5 + 5);
    EXPECT_TRUE(Active("Canvas/CompleteScreen"));
}

TEST_F(StaircaseTest, AStaircaseLevelWithoutItsStaircaseEndsOnTheKissInstead) {
    // The scene is loaded directly, with no finale template written, so ending2 stays null and the
    // Finale helper cannot be used here.
    LoadGamePlay(GamePlayScene(1, "Confidance", "Stairs"));
    GameManager& gm = Manager();
    ASSERT_EQ(gm.ending2, nullptr);
    gm.StartGame();
    gm.Player->Confidence = 0.8f;
    gm.FinishLine();
    EXPECT_TRUE(Logged({"staircase", "kiss finale plays instead"})) << AllLog();
    Frames(60 * 6);
    EXPECT_TRUE(Active("Canvas/CompleteScreen"));
}

TEST_F(StaircaseTest, APathTooShortToClimbStillEndsTheLevelAsHerConfidenceSays) {
    // Zero path steps leave two points. She cannot climb, so the verdict comes within two frames
    // from her undrained 0.5, which falls in the second groom's range.
    LoadStaircaseLevel(StaircaseTemplate(kSteps, 0));
    Finish(0.5f);
    Frames(2);
    EXPECT_TRUE(Logged({"Ending2Ref", "at least three points"})) << AllLog();
    ASSERT_EQ(StairsEvents().size(), 1u);
    EXPECT_EQ(StairsEvents()[0]["groom"], 2);
    Frames(60 * 8);
    EXPECT_TRUE(Active("Canvas/CompleteScreen"));
}

TEST_F(StaircaseTest, FewerStepsThanPathPointsStillClimbsAndFolds) {
    // Data has five entries here, four steps and the landing, against twelve path points. Progress
    // along the path can therefore run ahead of the steps, and both climb and fold have to cope
    // with that.
    LoadStaircaseLevel(StaircaseTemplate(4, kSteps));
    Finish(0.5f);
    Frames(60 * 14);
    ASSERT_EQ(StairsEvents().size(), 1u);
    EXPECT_TRUE(Active("Canvas/CompleteScreen"));
}

}  // namespace
}  // namespace game::test
