// The pickup pair generators and their template store: which pairs they place, where, with
// which scores, drawn without repetition from the seeded random source; and what they do with
// content they cannot use.
#include <cmath>
#include <map>
#include <set>

#include "engine/core/math/Random.h"
#include "game/level/FixObj.h"
#include "game/level/LevelGenerator.h"
#include "game/level/LevelReferences.h"
#include "game/level/Pickable.h"
#include "game/level/Probability.h"
#include "game/level/SequenceRandom.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

// Each test describes its generators as JSON, loads them into a fresh world and reads back what
// ended up under each one. `Gen` makes one generator object, `Scene` puts a list of them beside a
// template store, `Load` writes the files, seeds the random source and loads the scene, and
// `PlacedBy` turns a generator's children into plain records. `PlacedBy` looks in the current
// world, so it must follow the `Load` it is meant to examine.
class PairGeneratorTest : public GameFixture {
protected:
    // A store with `dresses` dress templates (and one of each other kind, except where a test
    // empties one) and the given generator entries.
    json Scene(const json& generators, int dresses = 3, bool emptyHairs = false) const {
        json kids = json::array();
        // Each triple is a kind's placement offset: x is the distance to either side of the
        // generator, y the height. Fit and Fat differ (0.6 and 0.9), so a mixed pair shows whether
        // each item used its own kind's distance.
        json fields = {{"type", "LevelReferences"},
                       {"DressH", {0.8, 1.0, 0}},
                       {"HairsH", {0.7, 0.5, 0}},
                       {"FitH", {0.6, 0.0, 0}},
                       {"FatH", {0.9, 0.0, 0}}};
        // Adds n inactive templates of one kind and lists their paths, relative to the store, in
        // the named array. It fills both `kids` and `fields` by reference, so every call must come
        // before the return statement copies them into the scene.
        auto add = [&](const std::string& array, const std::string& type, int n) {
            json refs = json::array();
            for (int i = 0; i < n; ++i) {
                // The names are numbered per kind, such as Dress0 to Dress2. Placed items are
                // later traced back to their template by this name.
                const std::string name = type + std::to_string(i);
                kids.push_back(
                    {{"name", name},
                     {"active", false},
                     {"rotation", {10, 0, 5}},
                     {"components",
                      json::array(
                          {{{"type", "Pickable"}, {"PickType", type}, {"index", i}, {"ShowParticles", false}}})}});
                refs.push_back("./Templates/" + name);
            }
            fields[array] = refs;
        };
        add("AllDresses", "Dress", dresses);
        // With n = 0 the loop adds nothing, but the array is still written: the store gets an
        // empty Hairs list, not a missing field.
        add("Hairs", "Hairs", emptyHairs ? 0 : 1);
        add("Fit", "Fit", 2);
        add("Fat", "Fat", 2);
        return {{"objects", json::array({{{"name", "Store"},
                                          {"components", json::array({fields})},
                                          {"children", json::array({{{"name", "Templates"}, {"children", kids}}})}},
                                         {{"name", "Level"}, {"children", generators}}})}};
    }
    static json Gen(const std::string& name, const std::string& type, bool same = false, bool positive = false) {
        // The marker child stands for something left under the spot in the scene. It has no
        // Pickable, so only a count of all the children can show whether it was removed.
        return {
            {"name", name},
            {"children", json::array({{{"name", "AuthoringMarker"}}})},
            {"components",
             json::array(
                 {{{"type", "LevelGenerator"}, {"PickType", type}, {"BoothSame", same}, {"BothPositive", positive}}})}};
    }
    void Load(const json& scene, uint64_t seed = 5) {
        Write("scenes/build.json", R"({"scenes": ["GamePlay"]})");
        Write("scenes/GamePlay.json", scene.dump());
        MakeWorld();
        // Seeding comes after the world is made and before the scene loads, so the draws made from
        // loading onwards start at the beginning of the seeded sequence.
        eng::Random::Global().Seed(seed);  // as the driver's --seed does
        // A fatal failure here leaves only `Load`; the calling test carries on with its next
        // statement.
        ASSERT_TRUE(world().scenes().LoadScene("GamePlay"));
        world().scenes().EndOfFrame();
        Frames(2);
    }
    struct Placed {
        PickableType type;
        float x, y, yaw, score;
        std::string from;
    };
    // Reads the direct children in child order and skips those without a Pickable. Positions and
    // yaw are local, so x is the signed side offset from the generator's own centre. Callers rely
    // on the order: the first item of a same-kind pair is expected at +0.8.
    std::vector<Placed> PlacedBy(const std::string& generator) {
        std::vector<Placed> out;
        eng::Transform& g = Obj("Level/" + generator)->transform();
        for (int i = 0; i < g.childCount(); ++i) {
            eng::Transform* c = g.GetChild(i);
            const Pickable* p = c->gameObject().GetComponent<Pickable>();
            if (!p) continue;
            out.push_back({p->PickType, c->localPosition().x, c->localPosition().y, c->localEulerAngles().y, p->Score,
                           c->gameObject().name()});
        }
        return out;
    }
};

TEST_F(PairGeneratorTest, PairsByKind) {
    json gens = json::array();
    // Sides, scores and templates are drawn at random, so each rule is checked on 40 spots of each
    // sort instead of one.
    for (int i = 0; i < 40; ++i) {
        gens.push_back(Gen("Same" + std::to_string(i), "Dress", true, true));
        gens.push_back(Gen("Dress" + std::to_string(i), "Dress"));
        gens.push_back(Gen("Fit" + std::to_string(i), "Fit"));
        gens.push_back(Gen("Fat" + std::to_string(i), "Fat"));
    }
    Load(Scene(gens));
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        // Both set: always two of the kind, both +r, on the two sides; the authoring marker is gone.
        auto same = PlacedBy("Same" + n);
        ASSERT_EQ(same.size(), 2u);
        // `PlacedBy` would pass over a leftover marker, so the raw child count is checked as well.
        EXPECT_EQ(Obj("Level/Same" + n)->transform().childCount(), 2);
        for (const Placed& p : same) {
            EXPECT_EQ(p.type, PickableType::Dress);
            EXPECT_GE(p.score, 1.0f);
            EXPECT_LE(p.score, 2.0f);
            EXPECT_FLOAT_EQ(p.score, same[0].score);
            EXPECT_FLOAT_EQ(p.y, 1.0f);
            // The wrap makes both ways of writing a half turn equal: -180 + 360 = 180, and 180 +
            // 360 = 540, which leaves 180.
            EXPECT_NEAR(std::fmod(p.yaw + 360.0f, 360.0f), 180.0f, 0.01f) << "turned to face her";
        }
        EXPECT_FLOAT_EQ(same[0].x, 0.8f);
        EXPECT_FLOAT_EQ(same[1].x, -0.8f);

        // An opposite pair of dresses: +s and -s on opposite sides.
        auto dress = PlacedBy("Dress" + n);
        ASSERT_EQ(dress.size(), 2u);
        EXPECT_FLOAT_EQ(dress[0].score, -dress[1].score);
        EXPECT_FLOAT_EQ(dress[0].x, -dress[1].x);
        EXPECT_FLOAT_EQ(std::abs(dress[0].x), 0.8f);

        // Slimming against food, whichever kind the spot names: the slimming item scores
        // positive, the food negative, each at its own kind's distance on opposite sides.
        for (const char* kind : {"Fit", "Fat"}) {
            auto pair = PlacedBy(kind + n);
            ASSERT_EQ(pair.size(), 2u);
            // Either kind may come first, so the pair is sorted by type. The two type checks below
            // then reject a pair of one kind: with two Fit items, `fat` would be a Fit and fail.
            const Placed& fit = pair[0].type == PickableType::Fit ? pair[0] : pair[1];
            const Placed& fat = pair[0].type == PickableType::Fit ? pair[1] : pair[0];
            EXPECT_EQ(fit.type, PickableType::Fit);
            EXPECT_EQ(fat.type, PickableType::Fat);
            EXPECT_GT(fit.score, 0.0f);
            EXPECT_FLOAT_EQ(fat.score, -fit.score);
            EXPECT_FLOAT_EQ(std::abs(fit.x), 0.6f);
            EXPECT_FLOAT_EQ(std::abs(fat.x), 0.9f);
            // A negative product means opposite signs, for example 0.6 * -0.9 = -0.54, without
            // fixing which item is on which side.
            EXPECT_LT(fit.x * fat.x, 0.0f);
        }
    }
}

TEST_F(PairGeneratorTest, BoothSameAloneMakesASamePairAThirdOfTheTimeHalfOfThemBad) {
    json gens = json::array();
    constexpr int kN = 600;
    for (int i = 0; i < kN; ++i) gens.push_back(Gen("G" + std::to_string(i), "Dress", true, false));
    // The seed is fixed, so these counts repeat from run to run. The tolerances below allow for
    // sampling spread: 0.07 around a third of 600 accepts roughly 158 to 242 same pairs.
    Load(Scene(gens));
    int same = 0, sameBad = 0, goodLeft = 0;
    for (int i = 0; i < kN; ++i) {
        auto pair = PlacedBy("G" + std::to_string(i));
        ASSERT_EQ(pair.size(), 2u);
        // Exact comparison is enough to tell the sorts apart: a same pair carries one score twice,
        // while an opposite pair carries s and -s.
        if (pair[0].score == pair[1].score) {
            ++same;
            sameBad += pair[0].score < 0.0f;
        } else {
            // Takes the x of the positive item and counts it when it lies on the negative side.
            // With +1.5 at x = 0.8 and -1.5 at x = -0.8, nothing is added.
            goodLeft += (pair[0].score > 0.0f ? pair[0].x : pair[1].x) < 0.0f;
        }
    }
    EXPECT_NEAR(same / double(kN), 1.0 / 3.0, 0.07);
    EXPECT_NEAR(sameBad / double(same), 0.5, 0.12);
    EXPECT_NEAR(goodLeft / double(kN - same), 0.5, 0.08) << "the good item's side is drawn";
}

TEST_F(PairGeneratorTest, TemplatesAreDealtWithoutRepetition) {
    // Three opposite dress pairs draw six times from three templates:
    // two full cycles, each template once in each.
    json gens = json::array();
    for (int i = 0; i < 3; ++i) gens.push_back(Gen("G" + std::to_string(i), "Dress"));
    Load(Scene(gens, 3));
    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i)
        for (const Placed& p : PlacedBy("G" + std::to_string(i))) order.push_back(p.from);
    // This has to be fatal, because the ranges below step three elements into the vector.
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(std::set<std::string>(order.begin(), order.begin() + 3).size(), 3u) << "a cycle deals each once";
    EXPECT_EQ(std::set<std::string>(order.begin() + 3, order.end()).size(), 3u) << "then a new cycle starts";

    // The bag on its own: nine draws from three indices are three full cycles, so each index turns
    // up three times. The multiset checks the totals, not the order.
    SequenceRandom bag;
    EXPECT_FALSE(bag.initialised());
    bag.InitilizeRandom(3);
    std::multiset<int> dealt;
    for (int i = 0; i < 9; ++i) dealt.insert(bag.getSequenceRandom());
    EXPECT_EQ(dealt, (std::multiset<int>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
    SequenceRandom empty;
    // A bag of size zero yields -1, which a caller must not use as an index.
    empty.InitilizeRandom(0);
    EXPECT_EQ(empty.getSequenceRandom(), -1);
}

TEST_F(PairGeneratorTest, TheSameSeedPlacesTheSameRamp) {
    json gens = json::array();
    // Mixes kinds and flags: odd spots are Fit and even ones Dress, and spots 0, 3 and 6 also ask
    // for `BoothSame`.
    for (int i = 0; i < 8; ++i) gens.push_back(Gen("G" + std::to_string(i), i % 2 ? "Fit" : "Dress", i % 3 == 0));
    // A fresh launch starts from the first values of the process-wide state, as the game does.
    auto ramp = [&](uint64_t seed, bool freshLaunch = true) {
        if (freshLaunch) {
            // The sink is installed again after the reset, so that the load which follows reports
            // to this fixture's analytics.
            ResetGameStatics();
            AnalyticsSink::Install(&analytics_);
        }
        Load(Scene(gens), seed);
        std::vector<std::string> out;
        for (int i = 0; i < 8; ++i)
            for (const Placed& p : PlacedBy("G" + std::to_string(i)))
                out.push_back(p.from + "@" + std::to_string(p.x) + ":" + std::to_string(p.score));
        return out;
    };
    const auto a = ramp(42);
    EXPECT_EQ(ramp(42), a);
    EXPECT_NE(ramp(43), a);
    // A retry in the same launch (the scene loaded again) deals a ramp of its own.
    ramp(42);
    // The seed is 42 both times, so the difference comes from static state that outlives the first
    // load when the reset is skipped.
    EXPECT_NE(ramp(42, false), a);
}

TEST_F(PairGeneratorTest, UnusableContentIsReportedAndPlacesNothing) {
    // A type outside the table, an empty template array, and a scene without a store.
    Load(Scene(json::array({Gen("Keys", "Key"), Gen("Hair", "Hairs")}), 3, true));
    EXPECT_TRUE(PlacedBy("Keys").empty());
    EXPECT_TRUE(PlacedBy("Hair").empty());
    EXPECT_TRUE(Logged({"no pickup templates for the type Key"})) << AllLog();
    EXPECT_TRUE(Logged({"template array of Hairs is empty"})) << AllLog();

    json bare = {{"objects", json::array({{{"name", "Level"}, {"children", json::array({Gen("G", "Dress")})}}})}};
    Load(bare);
    EXPECT_TRUE(PlacedBy("G").empty());
    EXPECT_TRUE(Logged({"has no LevelReferences"}));

    LevelReferences* store = nullptr;
    // The scene loaded before has no store, so a complete one is loaded here, without generators,
    // to question the store directly.
    Load(Scene(json::array()));
    store = world().FindObjectOfType<LevelReferences>();
    ASSERT_NE(store, nullptr);
    // Kinds without an entry in the store give a null template and a zero offset.
    EXPECT_EQ(store->GetRandomObj(PickableType::diamond), nullptr);
    EXPECT_EQ(store->ObjHeight(PickableType::Magnet), glm::vec3(0.0f));
    EXPECT_EQ(store->ObjHeight(PickableType::Dress), glm::vec3(0.8f, 1.0f, 0.0f));
}

TEST_F(PairGeneratorTest, FixObjPutsACopyWhereEachChildStandsAndKeysFillTheirSlots) {
    json markers = json::array();
    // Local positions are (i, 0, 2i) under a row standing at z = 10.
    for (int i = 0; i < 3; ++i) markers.push_back({{"name", "M" + std::to_string(i)}, {"position", {i, 0, 2.0 * i}}});
    json keys = json::array();
    json keyRefs = json::array();
    for (int i = 0; i < 3; ++i) {
        keys.push_back({{"name", "Key" + std::to_string(i)}});
        keyRefs.push_back("./Key" + std::to_string(i));
    }
    json scene = {{"objects", json::array({
                                  {{"name", "Gem"}, {"active", false}},
                                  {{"name", "Row"},
                                   {"position", {0, 0, 10}},
                                   {"components", json::array({{{"type", "FixObj"}, {"obj", "Gem"}}})},
                                   {"children", markers}},
                                  {{"name", "KeyBar"},
                                   {"components", json::array({{{"type", "KeyBarHandler"}, {"Keys", keyRefs}}})},
                                   {"children", keys}},
                              })}};
    // The key count is saved before loading, because the slots are already expected to be set once
    // `Load` returns.
    prefs_.SetInt(GameData::Keys::KeyVal, 2);
    Load(scene);
    EXPECT_TRUE(Obj("KeyBar/Key0")->activeSelf());
    EXPECT_TRUE(Obj("KeyBar/Key1")->activeSelf());
    EXPECT_FALSE(Obj("KeyBar/Key2")->activeSelf()) << "two saved keys, two slots shown";

    FixObj& fix = *Obj("Row")->GetComponent<FixObj>();
    // `Collect` lists the children while only the three markers exist; `Fix` then records their
    // positions and adds the copies.
    fix.Collect();
    ASSERT_EQ(fix.childs.size(), 3u);
    fix.Fix();
    ASSERT_EQ(fix.position.size(), 3u);
    // World space: the row's (0, 0, 10) plus marker 2's (2, 0, 4).
    EXPECT_EQ(fix.position[2], glm::vec3(2, 0, 14));
    eng::Transform& row = Obj("Row")->transform();
    ASSERT_EQ(row.childCount(), 6) << "the markers stay, a copy joins each";
    // The copies are appended after the markers, so copy i is child 3 + i.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(row.GetChild(3 + i)->position(), fix.position[static_cast<size_t>(i)]);

    // More saved keys than slots: every slot.
    prefs_.SetInt(GameData::Keys::KeyVal, 7);
    Load(scene);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Obj("KeyBar/Key" + std::to_string(i))->activeSelf());
}

TEST(Probability, ChoosesByWeight) {
    eng::Random::Global().Seed(3);
    std::map<int, int> seen;
    // The weights sum to 4, so index 0 is expected in 1/4 of the draws and index 2 in 3/4, about
    // 1000 and 3000 of 4000.
    for (int i = 0; i < 4000; ++i) ++seen[Probability::Choose({1, 0, 3})];
    // `count` looks without inserting, whereas `seen[1]` would create the entry.
    EXPECT_EQ(seen.count(1), 0u) << "a zero weight is never chosen";
    EXPECT_NEAR(seen[0] / 4000.0, 0.25, 0.03);
    EXPECT_NEAR(seen[2] / 4000.0, 0.75, 0.03);
    // No weights at all gives -1, unlike the all-zero list below, which still returns a valid
    // index.
    EXPECT_EQ(Probability::Choose({}), -1);
    EXPECT_EQ(Probability::Choose({0, 0}), 1) << "nothing to weigh: the last index";
}

}  // namespace
}  // namespace game::test
