// A designer may rearrange the children of the finale sets: the level controller finds the
// groom's spot, the fight mark and the monster by name, so the level still plays with everyone
// where they belong; a set that loses a mark is refused with an error that names it.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "engine/core/animation/Animator.h"
#include "engine/core/platform/RecordingLogSink.h"
#include "game/level/LevelProperties.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

// Checks that the finale sets are wired by name and not by child order. Each test copies the
// shipped content into its own directory, finds one level for each finale, edits the set templates
// on disk and boots again. An edit shows only after the next Boot, which builds a new world from
// that directory. Placement carries what a boot placed, so results from different worlds can be
// compared.
json ReadJson(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return json::parse(in);
}
// The stream is a temporary, so the file is flushed and closed when the statement ends and the
// next boot reads it whole.
void WriteJson(const fs::path& p, const json& j) { std::ofstream(p, std::ios::binary) << j.dump(1); }

// Every object's children, at every depth, in the opposite order.
void ReverseChildren(json& o) {
    // A child that is not an object is left as it is, and one without a children array ends the
    // recursion.
    if (!o.is_object()) return;
    if (auto it = o.find("children"); it != o.end() && it->is_array()) {
        std::reverse(it->begin(), it->end());
        for (json& c : *it) ReverseChildren(c);
    }
}

const char* const kSets[] = {"Endings/Ending 1", "Endings/Ending 2", "Endings/Ending3Monster"};

// What a level start placed: the groom and the finale's marks, in world space.
struct Placement {
    glm::vec3 groom{0.0f};
    glm::quat groomRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Empty when the level has no such mark, so a test can compare presence as well as position.
    std::optional<glm::vec3> fight, monster;
    bool setPlaced = false;
};

class FinaleSetOrderTest : public GameFixture {
protected:
    // The shipped content, copied so that a test can edit its finale sets.
    void CopyShippedContent() {
        // Overwriting lets a second call restore sets that an earlier case edited; without it the
        // copy would fail on the files already there.
        fs::copy(AISLE_SOURCE_CONTENT_DIR, dir_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    void EditSet(const char* set, const std::function<void(json& root)>& edit) {
        // "Endings/Ending 1" becomes templates/Endings/Ending 1.json. The edit gets the root by
        // reference, and the rest of the document is written back with it.
        const fs::path p = dir_ / "templates" / (std::string(set) + ".json");
        json doc = ReadJson(p);
        edit(doc["root"]);
        WriteJson(p, doc);
    }

    // Launches the copied content into catalogue entry `level` up to its menu.
    void Boot(int level) {
        // The old world goes first, so none of its objects are alive when the statics they may use
        // are reset.
        world_.reset();
        ResetGameStatics();
        // Log checks after a boot then see only that boot's lines, not an error left by an earlier
        // case.
        services_.log.Clear();
        prefs_.SetInt(GameData::Keys::PP, 1);
        prefs_.SetInt(GameData::Keys::LevelNo, level);
        prefs_.SetInt(GameData::Keys::VisibleLevelId, level);
        eng::WorldConfig config;
        config.contentDir = dir_.string();
        config.services = &services_.services;
        config.prefs = &prefs_;
        // The same seed for every boot keeps random choices from causing a difference between two
        // placements.
        config.seed = 7;
        world_ = std::make_unique<eng::World>(config);
        world_->input().SetScreenSize(1080, 1920);
        ASSERT_TRUE(world_->scenes().LoadScene(0));
        world_->scenes().EndOfFrame();
        // At most 1200 frames, 20 seconds at 60 a second; the assertion below reports a boot that
        // never arrives.
        for (int i = 0; i < 60 * 20 && world_->activeScene().name() != "GamePlay"; ++i) FrameWithSound();
        ASSERT_EQ(world_->activeScene().name(), "GamePlay") << AllLog();
        FrameWithSound();
    }

    // The first catalogue entry of each finale.
    std::map<GameEnding, int> LevelOfEachEnding() {
        Boot(0);
        // emplace keeps the value already stored, so when entries 0 and 4 share a finale, 0 stays.
        std::map<GameEnding, int> out;
        const auto& entries = Manager().Scenerio1_Levels;
        for (int i = 0; i < static_cast<int>(entries.size()); ++i)
            if (const LevelProperties* p = entries[static_cast<size_t>(i)]->GetComponent<LevelProperties>())
                out.emplace(p->EndingStyle, i);
        return out;
    }

    // Reads the groom without a check, so the level must have one even when its set is refused.
    // Everything is copied by value and outlives the world it came from.
    Placement Placed() {
        GameManager& gm = Manager();
        Placement p;
        p.groom = gm.Groom->position();
        p.groomRotation = gm.Groom->rotation();
        if (gm.FightPos) p.fight = gm.FightPos->position();
        if (gm.Monster) p.monster = gm.Monster->transform().position();
        p.setPlaced = gm.Ending1Obj || gm.Ending2Obj || gm.Ending3Obj;
        return p;
    }
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, const std::string& what) {
    EXPECT_NEAR(glm::distance(a, b), 0.0f, 1e-4f) << what;
}

TEST_F(FinaleSetOrderTest, ReorderedSetsPlaceTheGroomTheFightMarkAndTheMonsterAsBefore) {
    CopyShippedContent();
    const std::map<GameEnding, int> levels = LevelOfEachEnding();
    ASSERT_EQ(levels.size(), 3u) << "the catalogue has a level of each finale";

    // All finales are measured before any set is edited, since the edits below change the files
    // that every later boot reads.
    std::map<GameEnding, Placement> before;
    for (const auto& [ending, level] : levels) {
        Boot(level);
        before[ending] = Placed();
        ASSERT_TRUE(before[ending].setPlaced) << AllLog();
    }
    for (const char* set : kSets) EditSet(set, ReverseChildren);
    for (const auto& [ending, level] : levels) {
        Boot(level);
        const Placement after = Placed();
        const Placement& was = before[ending];
        const std::string what = "level " + std::to_string(level + 1);
        ASSERT_TRUE(after.setPlaced) << what << "\n" << AllLog();
        ExpectNear(after.groom, was.groom, what + ": the groom");
        // A quaternion and its negative are the same rotation, so a dot product of -1 counts as
        // equal too.
        EXPECT_NEAR(std::abs(glm::dot(after.groomRotation, was.groomRotation)), 1.0f, 1e-4f) << what;
        // Presence is asserted first: the next line dereferences both optionals when the earlier
        // one has a value.
        ASSERT_EQ(after.fight.has_value(), was.fight.has_value()) << what;
        if (was.fight) ExpectNear(*after.fight, *was.fight, what + ": the fight mark");
        ASSERT_EQ(after.monster.has_value(), was.monster.has_value()) << what;
        if (was.monster) ExpectNear(*after.monster, *was.monster, what + ": the monster");
    }
    // The staircase groom waits at the top, not at the scene's kiss spot.
    EXPECT_GT(before[GameEnding::Stairs].groom.y, 1.0f);
}

TEST_F(FinaleSetOrderTest, ASetThatLosesAMarkIsRefusedByName) {
    CopyShippedContent();
    // Looked up while the sets are still whole, so the search does not depend on a broken one.
    const std::map<GameEnding, int> levels = LevelOfEachEnding();
    struct Case {
        const char* name;
        GameEnding ending;
        const char* set;
        std::function<void(json&)> edit;
        std::vector<std::string> logged;  // parts of one error line
    };
    // The returned edit holds its own copies of both names, because it is stored in a Case and
    // runs long after this call. It renames every match at any depth, the root included.
    const auto renameChild = [](const std::string& from, const std::string& to) {
        return [from, to](json& root) {
            std::function<void(json&)> walk = [&](json& o) {
                if (o.value("name", "") == from) o["name"] = to;
                if (o.contains("children"))
                    for (json& c : o["children"]) walk(c);
            };
            walk(root);
        };
    };
    // The children keep their names; only the root's components go, so the error has to name the
    // missing component instead of a child.
    const auto dropMarks = [](json& root) { root["components"] = json::array(); };
    const Case cases[] = {
        {"kiss groom spot renamed",
         GameEnding::Wedding,
         kSets[0],
         renameChild("GroomPos", "GroomSpot"),
         {"Ending 1", "GroomPos"}},
        {"staircase groom spot renamed",
         GameEnding::Stairs,
         kSets[1],
         renameChild("GroomPos", "Spot"),
         {"Ending 2", "GroomPos"}},
        {"fight mark renamed",
         GameEnding::Monster,
         kSets[2],
         renameChild("FightPos", "Mark"),
         {"Ending3Monster", "FightPos"}},
        {"kiss set without its marks", GameEnding::Wedding, kSets[0], dropMarks, {"Ending 1", "FinaleGroomMark"}},
        {"monster set without its marks",
         GameEnding::Monster,
         kSets[2],
         dropMarks,
         {"Ending3Monster", "FinaleFightMarks"}},
    };
    for (const Case& c : cases) {
        // Must come before the edit: otherwise the sets broken by earlier cases would still be
        // broken in this one.
        CopyShippedContent();  // the pristine sets again
        EditSet(c.set, c.edit);
        Boot(levels.at(c.ending));
        const Placement p = Placed();
        EXPECT_FALSE(p.setPlaced) << c.name;
        EXPECT_FALSE(p.fight.has_value()) << c.name;
        bool found = false;
        for (const auto& e : services_.log.Entries()) {
            // One entry must be an error and contain every part. "Ending 1" in one line and
            // "GroomPos" in another do not count, nor does a warning with both.
            bool all = e.level == eng::RecordingLogSink::Level::Error;
            for (const std::string& part : c.logged) all = all && e.text.find(part) != std::string::npos;
            found = found || all;
        }
        EXPECT_TRUE(found) << c.name << "\n" << AllLog();
    }
}

}  // namespace
}  // namespace game::test
