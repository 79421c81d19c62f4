// The characters' poses as the content writes them: the walk's look follows her confidence,
// knock-downs lie on the ramp mid-clip and only the trips get up, a refused kiss turns away.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/render/PoseSet.h"

namespace game::test {
namespace {

using eng::PoseSet;

// The fixture parses the shipped pose file anew for each case, and the cases evaluate poses
// directly at chosen times and confidences, with no world, animator or frames in between. Changing
// the content file can therefore fail these cases without any code change.
class CharacterPosesTest : public ::testing::Test {
protected:
    // EXPECT is used since a fatal assertion returns from its function, which a constructor does
    // not allow. A file that is absent or is not JSON throws from parse before ok_ is set.
    CharacterPosesTest() {
        std::ifstream in(std::string(AISLE_SOURCE_CONTENT_DIR) + "/poses/Character.json", std::ios::binary);
        std::string error;
        ok_ = set_.Parse(nlohmann::json::parse(in), error);
        EXPECT_TRUE(ok_) << error;
    }
    // t and nt are given separately and must be chosen to agree: the refusal's end is read at t 2
    // with nt 1. The last argument of Evaluate stays 1 in all cases.
    PoseSet::Pose At(const char* pose, float t, float nt, float confidence) const {
        return set_.Evaluate(pose, t, nt, confidence, 1.0f);
    }
    PoseSet set_;
    bool ok_ = false;
};

TEST_F(CharacterPosesTest, EveryStatePoseOfTheAnimatorsIsInTheSet) {
    int checked = 0;
    for (const char* animator : {"Runner", "Walker", "Monster", "Squad", "Groom"}) {
        std::ifstream in(std::string(AISLE_SOURCE_CONTENT_DIR) + "/animators/" + animator + ".json", std::ios::binary);
        // An animator without a file is passed over, so the count at the end is what keeps the
        // case from succeeding with nothing checked.
        if (!in) continue;
        const nlohmann::json doc = nlohmann::json::parse(in);
        for (const auto& layer : doc.value("layers", nlohmann::json::array()))
            for (const auto& state : layer.value("states", nlohmann::json::array()))
                if (state.contains("pose")) {
                    ++checked;
                    EXPECT_TRUE(set_.Knows(state["pose"].get<std::string>())) << animator << ": " << state["pose"];
                }
    }
    EXPECT_GT(checked, 20);
}

TEST_F(CharacterPosesTest, PoseChoiceFollowsStateNamesAndConfidence) {
    EXPECT_TRUE(set_.Knows("Walk"));
    EXPECT_FALSE(set_.Knows("moonwalk"));
    // Both calls share time and confidence, so the name is the sole difference and equal head
    // angles show the fallback.
    const auto idle = At("idle", 0.3f, 0.1f, 1.0f);
    const auto unknown = At("moonwalk", 0.3f, 0.1f, 1.0f);
    EXPECT_EQ(unknown.euler[PoseSet::Head], idle.euler[PoseSet::Head]) << "unknown poses play idle";
    // Shy walk looks down, the confident one up; the catwalk sways the hips more.
    const float t = 0.25f;  // a quarter stride: hips at their furthest
    const auto shy = At("walk", t, 0.0f, 0.0f);
    const auto bold = At("walk", t, 0.0f, 1.0f);
    const auto cat = At("walk", t, 0.0f, 1.25f);
    // A positive x angle tips the head down and a negative one lifts it. Confidence 1.25, above
    // the full 1, must add over 3 degrees of hip sway.
    EXPECT_GT(shy.euler[PoseSet::Head].x, 10.0f);
    EXPECT_LT(bold.euler[PoseSet::Head].x, 0.0f);
    EXPECT_GT(std::abs(cat.euler[PoseSet::Hips].z), std::abs(bold.euler[PoseSet::Hips].z) + 3.0f);
    // Magnitudes are compared, since the leg's sign depends on which way it swings at this moment:
    // the bold stride is the longer.
    EXPECT_GT(std::abs(bold.euler[PoseSet::UpperLegL].x), std::abs(shy.euler[PoseSet::UpperLegL].x));
    EXPECT_TRUE(set_.MovesRoot("jump"));
    EXPECT_FALSE(set_.MovesRoot("walk"));
}

TEST_F(CharacterPosesTest, KnockDownsLieOnTheGroundMidClipAndOnlyTheTripsGetUp) {
    struct Row {
        const char* pose;
        bool upAtEnd;
    };
    for (const Row r : {Row{"hit", true}, Row{"falling", true}, Row{"fallintopool", false}}) {
        // The middle of the clip is where the body must be lowest: hips more than 0.4 down and
        // tipped over 60 degrees, forward or back.
        const auto down = At(r.pose, 0.5f, 0.5f, 0.5f);
        EXPECT_LT(down.hipsOffset.y, -0.4f) << r.pose << ": the hips drop toward the ramp";
        EXPECT_GT(std::abs(down.euler[PoseSet::Hips].x), 60.0f) << r.pose << ": the body tips over";
        const auto end = At(r.pose, 1.0f, 1.0f, 0.5f);
        if (r.upAtEnd) {
            // Getting up means the clip ends at the standing pose, within 0.01 in height and half
            // a degree, so what plays next starts without a jump.
            EXPECT_NEAR(end.hipsOffset.y, 0.0f, 0.01f) << r.pose << ": back on her feet";
            EXPECT_NEAR(end.euler[PoseSet::Hips].x, 0.0f, 0.5f) << r.pose;
        } else {
            EXPECT_LT(end.hipsOffset.y, -0.4f) << r.pose << ": stays down";
        }
    }
}

TEST_F(CharacterPosesTest, ARefusedKissEndsWithTheGroomSteppedBackAndTurnedAway) {
    ASSERT_TRUE(set_.Knows("Refuse"));
    const auto start = At("refuse", 0.0f, 0.0f, 0.5f);
    const auto held = At("refuse", 2.0f, 1.0f, 0.5f);
    EXPECT_NEAR(start.euler[PoseSet::Hips].y, 0.0f, 0.5f) << "he starts facing her";
    // Over 90 degrees of yaw in either direction counts as turned away. The step is along negative
    // z because he faces positive z at the start.
    EXPECT_GT(std::abs(held.euler[PoseSet::Hips].y), 90.0f) << "his back is to her";
    EXPECT_LT(held.hipsOffset.z, -0.3f) << "a step back, away from her";
}

}  // namespace
}  // namespace game::test
