// Her look on the shipped content: the outfit model's slots, smell, fat shape and the saved-look
// restore, and what the pickups on the ramp look like and do when she touches them.
#include <algorithm>
#include <cmath>

#include "engine/core/content/SceneManager.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/physics/Collider.h"
#include "engine/core/render/Material.h"
#include "engine/core/render/MeshRenderer.h"
#include "game/level/Pickable.h"
#include "tests/support/LevelFinder.h"
#include "game/monetisation/RecordingRewardedVideo.h"
#include "game/monetisation/RewardedVideoButton.h"
#include "game/runner/PlayerMovement.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

class WardrobeTest : public GameFixture {
protected:
    WardrobeTest() { RewardedVideo::Install(&video_); }
    ~WardrobeTest() override { RewardedVideo::Install(nullptr); }

    // The shipped game from the boot scene to the gameplay menu, then the gameplay scene loaded
    // once more with vibration on and `prefs` saved, as a level start after the shop would be.
    void Launch(std::initializer_list<std::pair<const char*, int>> prefs = {}, int level = 0) {
        world_.reset();  // one world at a time
        prefs_.SetInt(GameData::Keys::PP, 1);
        MakeShippedWorld(11);
        ASSERT_TRUE(world_->scenes().LoadScene(0));
        world_->scenes().EndOfFrame();
        for (int i = 0; i < 60 * 20 && world_->activeScene().name() != "GamePlay"; ++i) Frames(1);
        ASSERT_EQ(world_->activeScene().name(), "GamePlay") << AllLog();
        prefs_.SetInt(GameData::Keys::Vibration, 1);
        prefs_.SetInt(GameData::Keys::LevelNo, level);
        for (const auto& [k, v] : prefs) prefs_.SetInt(k, v);
        trace_.clear();
        ASSERT_TRUE(world_->scenes().LoadScene("GamePlay"));
        world_->scenes().EndOfFrame();
        Frames(4);  // the generators place their pairs, the pickups take their paints
    }
    UpdateDress& Look() { return *Manager().Player->_UpdateDress; }
    PlayerMovement& Runner() { return *Manager().Player; }

    // Trace lines of a kind since `from` (an index into the trace).
    std::vector<json> Since(size_t from, const std::string& ev) const {
        std::vector<json> out;
        for (size_t i = from; i < trace_.size(); ++i)
            if (trace_[i].value("ev", "") == ev) out.push_back(trace_[i]);
        return out;
    }
    static bool Has(const std::vector<json>& lines, const std::string& key, const json& value) {
        return std::any_of(lines.begin(), lines.end(), [&](const json& l) { return l.value(key, json()) == value; });
    }
    int Shown(const std::vector<UpdateDress::MakeOver>& list) const {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].Object && list[i].Object->activeSelf()) return static_cast<int>(i);
        return -1;
    }
    int ShownShoes() {
        for (size_t i = 0; i < Look().shoes.size(); ++i)
            if (Look().shoes[i].Object.front()->gameObject().activeSelf()) return static_cast<int>(i) + 1;
        return 0;
    }
    std::string DressTexture(int i) {
        return Look()
            .Dress[static_cast<size_t>(i)]
            .Object->GetComponent<eng::MeshRenderer>()
            ->drawnMaterial()
            ->mainTexture;
    }
    // The generated pickups of the level, by type.
    std::vector<Pickable*> Pickups(PickableType type) {
        std::vector<Pickable*> all, out;
        world_->FindObjectsOfType(all);
        for (Pickable* p : all)
            if (p->PickType == type && p->gameObject().activeInHierarchy()) out.push_back(p);
        return out;
    }
    void Touch(Pickable& p) { p.OnTriggerEnter(*Runner().gameObject().GetComponent<eng::Collider>()); }

    // Catalogue indices (0-based, as saved) of the first level that has what a test needs.
    static int LevelIndexWith(const std::function<bool(const eng::test::LevelInfo&)>& want) {
        return eng::test::FirstLevelWith(want) - 1;
    }
    static int OutfitLevel() {  // mixed dress pairs (good and bad), shoes and hair
        return LevelIndexWith([](const eng::test::LevelInfo& l) {
            return eng::test::PairSpots(l.root, "Dress", true) >= 1 && eng::test::PairSpots(l.root, "Dress") >= 2 &&
                   eng::test::PairSpots(l.root, "Shoes") >= 1 && eng::test::PairSpots(l.root, "Hairs") >= 1;
        });
    }
    static int FoodLevel() {  // a slimming item against food
        return LevelIndexWith(
            [](const eng::test::LevelInfo& l) { return eng::test::PairSpots(l.root, "Fit", true) >= 1; });
    }

    RecordingRewardedVideo video_;
};

TEST_F(WardrobeTest, TheRunnerCarriesTheWholeWardrobe) {
    Launch();
    UpdateDress& look = Look();
    EXPECT_GE(look.Dress.size(), 5u);
    EXPECT_GE(look.Hairs.size(), 4u);
    EXPECT_GE(look.shoes.size(), 3u);
    EXPECT_GE(look.Bouquet.size(), 3u);
    EXPECT_GE(look.Crown.size(), 3u);
    for (const auto* list : {&look.Dress, &look.Hairs})
        for (const UpdateDress::MakeOver& m : *list) {
            ASSERT_NE(m.Object, nullptr);
            EXPECT_FALSE(m.cleanMat.empty()) << m.Object->name();
            EXPECT_FALSE(m.badMat.empty()) << m.Object->name();
        }
    for (const UpdateDress::MakeOver2& s : look.shoes) {
        EXPECT_EQ(s.Object.size(), 2u) << "a left and a right shoe";
        EXPECT_FALSE(s.cleanMat.empty());
        EXPECT_NE(s.badMat, nullptr);
    }
    // Every fattening mesh has the fat shape, and the authored look is one item a slot.
    for (const eng::MeshRenderer* r : look.BlendShapedObjs) {
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->mesh && r->mesh->hasMorph()) << r->gameObject().name();
    }
    EXPECT_EQ(Shown(look.Dress), 0);
    EXPECT_EQ(Shown(look.Hairs), 0);
    EXPECT_EQ(Shown(look.Bouquet), 0);
    EXPECT_EQ(ShownShoes(), 0);
    EXPECT_TRUE(Since(0, "vibrate").empty()) << "a fresh install restores nothing";
}

TEST_F(WardrobeTest, ABadDressSoundsAtOnceChangesLaterAndSmellsUntilPickedAgain) {
    Launch();
    UpdateDress& look = Look();
    const size_t t0 = trace_.size();
    eng::Material* soiled = look.Dress[2].badMat.front();
    look.Update_Dress(2, soiled, -1.5f);
    EXPECT_TRUE(Has(Since(t0, "sound"), "type", "PickBadObj"));
    EXPECT_TRUE(Has(Since(t0, "vibrate"), "ms", 40));
    EXPECT_TRUE(Has(Since(t0, "particle"), "type", "ChangeCloth"));
    EXPECT_EQ(Shown(look.Dress), 0) << "the swap waits";
    EXPECT_EQ(UpdateDress::dressIndex, 2);

    Frames(12);  // 0.2 s
    EXPECT_EQ(Shown(look.Dress), 2);
    EXPECT_EQ(DressTexture(2), soiled->mainTexture) << "she wears the pickup's paint";
    EXPECT_TRUE(look.Smells(look.Dress[2].Object));
    ASSERT_EQ(Since(t0, "look").size(), 1u);
    EXPECT_EQ(Since(t0, "look")[0], (json{{"ev", "look"},
                                          {"slot", "dress"},
                                          {"index", 2},
                                          {"smell", true},
                                          {"frame", Since(t0, "look")[0]["frame"]},
                                          {"t", Since(t0, "look")[0]["t"]}}));

    // The same dress again, good this time: the smell goes and none comes back.
    const size_t t1 = trace_.size();
    look.Update_Dress(2, look.Dress[2].cleanMat.front(), 1.0f);
    Frames(12);
    EXPECT_FALSE(look.Smells(look.Dress[2].Object));
    EXPECT_FALSE(Has(Since(t1, "particle"), "type", "SmellClouds"));
    EXPECT_TRUE(Has(Since(t1, "sound"), "type", "PickGoodObj"));
    EXPECT_EQ(Since(t1, "look").back()["smell"], false);

    // An index far outside the list shows the nearest dress.
    look.Update_Dress(99, nullptr, 0.0f);
    Frames(2);
    EXPECT_EQ(Shown(look.Dress), static_cast<int>(look.Dress.size()) - 1);
}

TEST_F(WardrobeTest, ShoesHairBouquetAndCrownFollowTheirIndexRules) {
    Launch();
    UpdateDress& look = Look();
    size_t t = trace_.size();
    look.Update_Shoes(2, 1.0f, look.shoes[1].cleanMat.back(), true);
    EXPECT_EQ(ShownShoes(), 2);
    for (const eng::MeshRenderer* r : look.shoes[1].Object) EXPECT_EQ(r->sharedMaterial, look.shoes[1].cleanMat.back());

    // No shoes: all hidden, silent and still, but the change effect shows.
    t = trace_.size();
    look.Update_Shoes(0, -1.0f, nullptr, true);
    EXPECT_EQ(ShownShoes(), 0);
    EXPECT_TRUE(Since(t, "sound").empty());
    EXPECT_TRUE(Since(t, "vibrate").empty());
    EXPECT_TRUE(Has(Since(t, "particle"), "type", "ChangeShoes"));
    look.Update_Shoes(50, 0.0f, nullptr, false);
    EXPECT_EQ(ShownShoes(), static_cast<int>(look.shoes.size()));

    // A bad hair pick smells at once (a trail effect half size).
    t = trace_.size();
    look.Update_Hairs(3, -1.0f, look.Hairs[3].badMat.front());
    EXPECT_EQ(Shown(look.Hairs), 3);
    EXPECT_TRUE(look.Smells(look.Hairs[3].Object));
    EXPECT_TRUE(Has(Since(t, "particle"), "type", "SmellCloudsTrail"));
    EXPECT_TRUE(Has(Since(t, "particle"), "type", "ChangeHair"));

    // Bouquet 0 is raised to the first; a good bouquet sounds like a bad pick, softly.
    t = trace_.size();
    look.Update_bouquet(0, 1.0f);
    EXPECT_EQ(Shown(look.Bouquet), 0);
    EXPECT_EQ(UpdateDress::bouquetIndex, 1);
    ASSERT_EQ(Since(t, "sound").size(), 1u);
    EXPECT_EQ(Since(t, "sound")[0]["type"], "PickBadObj");
    EXPECT_NEAR(Since(t, "sound")[0]["volume"].get<double>(), 0.3, 1e-6);
    t = trace_.size();
    look.Update_bouquet(3, -1.0f);
    EXPECT_EQ(Shown(look.Bouquet), 2);
    EXPECT_EQ(Since(t, "sound")[0]["type"], "PickGoodObj");

    // Crowns: 0 is none, k is crown k - 1, beyond the list the last; no feedback.
    t = trace_.size();
    look.Update_Crown(2);
    EXPECT_TRUE(look.Crown[1]->activeSelf());
    look.Update_Crown(99);
    EXPECT_TRUE(look.Crown.back()->activeSelf());
    EXPECT_FALSE(look.Crown[1]->activeSelf());
    look.Update_Crown(0);
    for (const eng::GameObject* c : look.Crown) EXPECT_FALSE(c->activeSelf());
    EXPECT_TRUE(Since(t, "sound").empty());
    EXPECT_TRUE(Since(t, "vibrate").empty());
}

TEST_F(WardrobeTest, FatChangesAnimateTheBodyAlongTheCurve) {
    Launch();
    UpdateDress& look = Look();
    const eng::MeshRenderer& belly = *look.BlendShapedObjs.front();
    Runner().FatLevel = 0.9f;
    size_t t = trace_.size();
    look.Update_Fat(0.3f);
    EXPECT_FLOAT_EQ(Runner().FatLevel, 1.0f);
    ASSERT_EQ(Since(t, "fat").size(), 1u);
    EXPECT_DOUBLE_EQ(Since(t, "fat")[0]["value"].get<double>(), 1.0);
    EXPECT_TRUE(Has(Since(t, "particle"), "type", "PickFat"));
    EXPECT_TRUE(Has(Since(t, "sound"), "type", "PickGoodObj"));
    // Half-way through the third of a second the body is between the shapes; then it lands.
    Frames(10);
    EXPECT_GT(belly.GetBlendShapeWeight(0), 50.0f);
    Frames(20);
    EXPECT_NEAR(belly.GetBlendShapeWeight(0), 100.0f, 0.5f);
    for (const eng::MeshRenderer* r : look.BlendShapedObjs)
        EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(0), belly.GetBlendShapeWeight(0));

    // Slimming twice in quick succession: the second starts where the first got to.
    t = trace_.size();
    look.Update_Fat(-0.5f);
    Frames(5);
    const float midway = belly.GetBlendShapeWeight(0);
    EXPECT_LT(midway, 100.0f);
    look.Update_Fat(-0.5f);
    Frames(1);
    EXPECT_LE(belly.GetBlendShapeWeight(0), midway + 8.0f) << "no jump back to the old shape";
    Frames(30);
    EXPECT_NEAR(belly.GetBlendShapeWeight(0), 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(Runner().FatLevel, 0.0f);
    EXPECT_TRUE(Has(Since(t, "vibrate"), "ms", 20));
    EXPECT_TRUE(Has(Since(t, "particle"), "type", "PickFit"));
    EXPECT_TRUE(Has(Since(t, "sound"), "type", "PickBadObj"));

    // No change at all still reads as food: vibrate 40, PickFat, silent.
    t = trace_.size();
    look.Update_Fat(0.0f);
    EXPECT_TRUE(Since(t, "sound").empty());
    EXPECT_TRUE(Has(Since(t, "vibrate"), "ms", 40));
    EXPECT_TRUE(Has(Since(t, "particle"), "type", "PickFat"));
}

TEST_F(WardrobeTest, LowEndChangesTheLookWithoutEffects) {
    Launch();
    Splash::LowEnd = true;
    const size_t t = trace_.size();
    Look().Update_Dress(1, Look().Dress[1].badMat.front(), -1.0f);
    Look().Update_Hairs(1, -1.0f, nullptr);
    Look().Update_Fat(0.2f);
    Frames(12);
    EXPECT_EQ(Shown(Look().Dress), 1);
    EXPECT_EQ(Shown(Look().Hairs), 1);
    EXPECT_TRUE(Since(t, "particle").empty());
    EXPECT_FALSE(Look().Smells(Look().Dress[1].Object));
    EXPECT_FALSE(Since(t, "sound").empty());
}

TEST_F(WardrobeTest, TheShopChoiceIsWornAtEveryLevelStart) {
    Launch({{GameData::Keys::DressChange, 1},
            {GameData::Keys::DressNum, 3},
            {GameData::Keys::HairsNum, 2},
            {GameData::Keys::ShoesNum, 3},
            {GameData::Keys::BouqeClick, 1},
            {GameData::Keys::BouqeNum, 2}});
    EXPECT_EQ(Shown(Look().Dress), 3);
    EXPECT_EQ(DressTexture(3), Look().Dress[3].cleanMat.front()->mainTexture);
    EXPECT_EQ(Shown(Look().Hairs), 2);
    EXPECT_EQ(ShownShoes(), 3);
    EXPECT_EQ(Shown(Look().Bouquet), 1);
    EXPECT_FALSE(Look().Smells(Look().Dress[3].Object)) << "the bought dress is worn clean";
    EXPECT_EQ(prefs_.GetInt(GameData::Keys::DressNum), 3) << "wearing the saved choice keeps it";
    EXPECT_EQ(prefs_.GetInt(GameData::Keys::BouqeNum), 2);
    // Dress, hair, shoes and bouquet each vibrate; the restore shows no change effect and no good/bad sound.
    EXPECT_EQ(TraceOf("vibrate").size(), 4u);
    EXPECT_FALSE(Has(TraceOf("sound"), "type", "PickGoodObj"));
    EXPECT_FALSE(Has(TraceOf("particle"), "type", "ChangeCloth"));

    // The next level starts in it too.
    prefs_.SetInt(GameData::Keys::LevelNo, 3);
    ASSERT_TRUE(world_->scenes().LoadScene("GamePlay"));
    world_->scenes().EndOfFrame();
    Frames(2);
    EXPECT_EQ(Shown(Look().Dress), 3);
    EXPECT_EQ(ShownShoes(), 3);
}

TEST_F(WardrobeTest, ASavedChoiceOutsideTheListsIsReportedAndStopsTheRestore) {
    // A dress far outside: nothing is restored, the authored look stays.
    Launch({{GameData::Keys::DressChange, 1}, {GameData::Keys::DressNum, 57}, {GameData::Keys::HairsNum, 1}});
    EXPECT_TRUE(Logged({" Error ex : ", "DressNum 57"})) << AllLog();
    EXPECT_EQ(Shown(Look().Dress), 0);
    EXPECT_EQ(Shown(Look().Hairs), 0);

    // Shoes far outside: dress and hair are worn, shoes and bouquet keep the authored look.
    Launch({{GameData::Keys::DressChange, 1},
            {GameData::Keys::DressNum, 1},
            {GameData::Keys::HairsNum, 1},
            {GameData::Keys::ShoesNum, -4},
            {GameData::Keys::BouqeClick, 1},
            {GameData::Keys::BouqeNum, 3}});
    EXPECT_TRUE(Logged({" Error ex : ", "ShoesNum -4"}));
    EXPECT_EQ(Shown(Look().Dress), 1);
    EXPECT_EQ(Shown(Look().Hairs), 1);
    EXPECT_EQ(ShownShoes(), 0);
    EXPECT_EQ(Shown(Look().Bouquet), 0);
}

TEST_F(WardrobeTest, PickupsWearCleanOrSoiledPaintsFromTheWardrobe) {
    Launch({}, OutfitLevel());  // outfit pairs of every kind
    const UpdateDress& look = Look();
    int dresses = 0, shoes = 0;
    for (Pickable* p : Pickups(PickableType::Dress)) {
        const UpdateDress::MakeOver& item = look.Dress[static_cast<size_t>(p->index)];
        const eng::Material* m = p->gameObject().GetComponent<eng::MeshRenderer>()->sharedMaterial;
        const auto& expect = p->Score > 0 ? item.cleanMat : item.badMat;
        EXPECT_NE(std::find(expect.begin(), expect.end(), m), expect.end())
            << p->gameObject().name() << " " << p->Score;
        ++dresses;
    }
    for (Pickable* p : Pickups(PickableType::Shoes)) {
        const auto& clean = look.shoes[static_cast<size_t>(p->index - 1)].cleanMat;
        std::vector<eng::MeshRenderer*> rs;
        p->gameObject().GetComponentsInChildren(rs);
        for (const eng::MeshRenderer* r : rs)
            EXPECT_NE(std::find(clean.begin(), clean.end(), r->sharedMaterial), clean.end());
        ++shoes;
    }
    for (Pickable* p : Pickups(PickableType::Hairs)) {
        const eng::Material* m = p->gameObject().GetComponent<eng::MeshRenderer>()->sharedMaterial;
        const auto& clean = look.Hairs[static_cast<size_t>(p->index)].cleanMat;
        EXPECT_EQ(std::find(clean.begin(), clean.end(), m) != clean.end(), p->Score > 0)
            << "a bad wig keeps its messy paint";
    }
    EXPECT_GE(dresses, 4);
    EXPECT_GE(shoes, 2);

    // An index outside the lists keeps the template paint and says so.
    Pickable& p = *Pickups(PickableType::Dress).front();
    eng::Material* before = p.gameObject().GetComponent<eng::MeshRenderer>()->sharedMaterial;
    p.index = 40;
    p.SetMaterial();
    EXPECT_EQ(p.gameObject().GetComponent<eng::MeshRenderer>()->sharedMaterial, before);
    EXPECT_TRUE(Logged({"Dress index 40"}));

    // A pickup without a renderer says so, and touching it still dresses her (in the paint she had).
    p.index = 1;
    world_->DestroyImmediate(p.gameObject().GetComponent<eng::MeshRenderer>());
    p.SetMaterial();
    EXPECT_TRUE(Logged({"has no renderer"}));
    Manager().StartGame();
    Touch(p);
    Frames(12);
    EXPECT_EQ(Shown(Look().Dress), 1);
}

TEST_F(WardrobeTest, TouchingPickupsChangesLookScoreAndFat) {
    Launch({}, OutfitLevel());
    GameManager& gm = Manager();
    gm.StartGame();
    const float score = gm.score;
    Pickable* good = nullptr;
    Pickable* bad = nullptr;
    for (Pickable* p : Pickups(PickableType::Dress)) (p->Score > 0 ? good : bad) = p;
    ASSERT_TRUE(good && bad);

    Touch(*bad);
    EXPECT_FALSE(bad->gameObject().activeSelf()) << "an outfit pickup leaves the ramp";
    EXPECT_NEAR(gm.score, score + bad->Score, 1e-4);
    Frames(12);
    EXPECT_EQ(Shown(Look().Dress), bad->index);
    EXPECT_TRUE(Look().Smells(Look().Dress[static_cast<size_t>(bad->index)].Object));

    Touch(*good);
    Frames(12);
    EXPECT_EQ(Shown(Look().Dress), good->index);
    EXPECT_NEAR(gm.score, eng::Mathf::Clamp(score + bad->Score + good->Score, 0.0f, 10.0f), 1e-4);

    // Level 2: food raises her fat level by a tenth of its score, slimming lowers it.
    Launch({}, FoodLevel());
    Manager().StartGame();
    Pickable& food = *Pickups(PickableType::Fat).front();
    Pickable& slim = *Pickups(PickableType::Fit).front();
    EXPECT_LT(food.Score, 0.0f);
    EXPECT_GT(slim.Score, 0.0f);
    Touch(food);
    EXPECT_NEAR(Runner().FatLevel, 0.5f - food.Score / 10.0f, 1e-5);
    Touch(slim);
    EXPECT_NEAR(Runner().FatLevel, 0.5f - food.Score / 10.0f - slim.Score / 10.0f, 1e-5);
    EXPECT_EQ(TraceOf("fat").size(), 3u) << "the level start and the two picks";
}

TEST_F(WardrobeTest, TheFirstMagnetIsFreeAndLaterOnesAskForAVideo) {
    const int magnetLevel = LevelIndexWith(eng::test::HasObject("Magnet"));
    Launch({}, magnetLevel);
    ASSERT_EQ(prefs_.GetInt(GameData::Keys::FreeMagnert, 0), 0);
    std::vector<Pickable*> magnets = Pickups(PickableType::Magnet);
    ASSERT_EQ(magnets.size(), 1u);
    eng::GameObject& magnet = magnets[0]->gameObject();
    eng::GameObject* badge = magnet.FindDescendant("Model/Badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->activeSelf()) << "the free magnet shows no video badge";

    Manager().StartGame();
    Touch(*magnets[0]);
    EXPECT_TRUE(Runner().MagnetCol->activeSelf()) << "switched on at once";
    EXPECT_EQ(prefs_.GetInt(GameData::Keys::FreeMagnert, 0), 1);
    EXPECT_EQ(video_.requests(), 0);
    EXPECT_FALSE(magnet.GetComponent<eng::Collider>()->enabled());

    // Switched on, the magnet pulls the diamonds of the far lane to her.
    const int coins = GameData::Temp_Coins;
    for (int f = 0; f < 60 * 4; ++f) {
        const glm::vec3 at = Runner().transform().position();
        Runner().transform().SetPosition({0.75f, at.y, at.z});  // the diamonds line up at -0.75
        Frames(1);
    }
    EXPECT_GE(GameData::Temp_Coins - coins, 4) << "diamonds 1.5 m away flew to her";

    // Next level start: the badge shows, and touching asks the magnet's rewarded-video button
    // for a video; the magnet stays off until the video is watched.
    Launch({}, magnetLevel);
    magnets = Pickups(PickableType::Magnet);
    eng::GameObject& paid = magnets[0]->gameObject();
    EXPECT_TRUE(paid.FindDescendant("Model/Badge")->activeSelf());
    Manager().StartGame();
    Touch(*magnets[0]);
    RewardedVideoButton& button = *paid.GetComponent<RewardedVideoButton>();
    EXPECT_EQ(button.requests(), 1);
    EXPECT_FALSE(Runner().MagnetCol->activeSelf());
    EXPECT_FALSE(paid.GetComponent<eng::Collider>()->enabled()) << "out of play whatever the video does";
    button.VideoWatches();  // the video flow's answer
    EXPECT_TRUE(Runner().MagnetCol->activeSelf());
    EXPECT_TRUE(Logged({"For Magnet Diamonds"}));
}

// A whole run of an outfit level steered at every pair to the good item, or to the bad one.
TEST_F(WardrobeTest, GoodPicksDressHerUpAndBadPicksMakeHerSmell) {
    using eng::test::PairSpots;
    const int level = LevelIndexWith([](const eng::test::LevelInfo& l) {
        return PairSpots(l.root, "Dress", true) + PairSpots(l.root, "Hairs", true) + PairSpots(l.root, "Shoes", true) +
                       PairSpots(l.root, "bouquet", true) >=
                   5 &&
               !eng::test::HasObject("Walker")(l) && !eng::test::HasObject("Hurdle")(l);
    });
    for (const bool good : {true, false}) {
        Launch({}, level);
        GameManager& gm = Manager();
        const float startScore = gm.score;
        const int startDress = Shown(Look().Dress);
        const std::string startPaint = DressTexture(startDress);
        gm.StartGame();
        std::vector<eng::Weak<Pickable>> outfit;  // passed items are cleared away behind her
        for (PickableType t : {PickableType::Dress, PickableType::Hairs, PickableType::Shoes, PickableType::bouquet})
            for (Pickable* p : Pickups(t)) outfit.emplace_back(p);
        int picked = 0;
        for (int f = 0; f < 60 * 40 && !gm.Isfinished; ++f) {
            // Walk in the lane of the chosen item of the next pair ahead.
            const glm::vec3 at = Runner().transform().position();
            const Pickable* target = nullptr;
            for (const eng::Weak<Pickable>& w : outfit) {
                const Pickable* p = w.Get();
                if (!p) continue;
                const glm::vec3 q = p->transform().position();
                // Taken items keep her lane until she is past their pair.
                if (q.z < at.z - 0.8f || (p->Score > 0) != good) continue;
                if (!target || q.z < target->transform().position().z) target = p;
            }
            if (target) Runner().transform().SetPosition({target->transform().position().x, at.y, at.z});
            const size_t looks = TraceOf("look").size();
            Frames(1);
            picked += TraceOf("look").size() > looks;
        }
        ASSERT_TRUE(gm.Isfinished) << "she reached the finish";
        EXPECT_GE(picked, 5) << "every pair gave her something";
        const int dress = Shown(Look().Dress);
        bool smells = false;
        for (const auto* list : {&Look().Dress, &Look().Hairs, &Look().Bouquet})
            for (const UpdateDress::MakeOver& m : *list) smells = smells || Look().Smells(m.Object);
        if (good) {
            EXPECT_GT(gm.score, startScore + 4.0f);
            EXPECT_TRUE(dress != startDress || DressTexture(dress) != startPaint) << "dressed differently";
            EXPECT_FALSE(smells);
        } else {
            EXPECT_LT(gm.score, startScore);
            EXPECT_TRUE(smells);
            EXPECT_TRUE(Has(TraceOf("look"), "smell", true));
        }
    }
}

TEST_F(WardrobeTest, TheCrownFollowsTheScoreInASquadLevel) {
    Launch({}, LevelIndexWith([](const eng::test::LevelInfo& l) { return l.props.value("haveSquad", false); }));
    GameManager& gm = Manager();
    ASSERT_TRUE(gm.haveSquad);
    gm.StartGame();
    auto crown = [&] {
        for (size_t i = 0; i < Look().Crown.size(); ++i)
            if (Look().Crown[i]->activeSelf()) return static_cast<int>(i) + 1;
        return 0;
    };
    int last = crown();
    std::vector<int> seen{last};
    for (int step = 0; step < 12; ++step) {
        gm.Update_Score(1.0f);
        if (crown() != last) seen.push_back(last = crown());
    }
    EXPECT_EQ(seen.back(), static_cast<int>(Look().Crown.size())) << "a full score wears the biggest crown";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "the crown only grows as the score rises";
    for (int step = 0; step < 12; ++step) gm.Update_Score(-1.0f);
    EXPECT_EQ(crown(), 0) << "no score, no crown";
    EXPECT_TRUE(Has(TraceOf("look"), "slot", "crown"));
}

}  // namespace
}  // namespace game::test
