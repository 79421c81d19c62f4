// The recipe language of content (poses, sprite shapes) and the pose sets written in it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/math/Expression.h"
#include "engine/core/render/PoseSet.h"
#include "engine/core/render/ProceduralImage.h"

namespace eng {
namespace {

// Tests one recipe language at three levels. Expression compiles text against a list of names and
// evaluates it over an array of slots, PoseSet parses poses whose bone angles are such
// expressions, and ProceduralImage draws a sprite from a shape and a shade. Good input is checked
// by its numbers, bad input by a refusal and an error text that points at the cause.
TEST(Expression, ComputesWhatItSays) {
    // A name's position in this list is its index in slots, so a reads 2 and b reads -3.
    const std::vector<std::string> names = {"a", "b"};
    const float slots[] = {2.0f, -3.0f};
    struct Row {
        const char* text;
        float value;
    };
    // The shape functions give signed distances, negative inside. circle(3, 4, 1) is 5 - 1 = 4,
    // and segment is the distance 2 from (0, 2) to the line between (-1, 0) and (1, 0), less the
    // radius 0.5. Subtraction and division group from the left: a - b - 1 is 5 - 1 = 4, where
    // grouping from the right would give 6.
    for (const Row& r :
         {Row{"1 + 2 * 3", 7.0f}, Row{"(1 + 2) * 3", 9.0f}, Row{"-a * b", 6.0f}, Row{"a - b - 1", 4.0f},
          Row{"8 / a / 2", 2.0f}, Row{"a < b ? 10 : 20", 20.0f}, Row{"a >= 2 ? (b <= -3 ? 1 : 2) : 3", 1.0f},
          Row{"clamp(b, -1, 1) + max(a, 5) + min(a, 5)", 6.0f}, Row{"lerp(10, 20, 0.25)", 12.5f},
          Row{"smooth(2) + smooth(-1) + smooth(0.5)", 1.5f}, Row{"abs(b) + sqrt(16) + floor(1.7) + fract(2.25)", 8.25f},
          Row{"circle(3, 4, 1)", 4.0f}, Row{"box(0, 0, 1, 1, 0)", -1.0f}, Row{"segment(0, 2, -1, 0, 1, 0, 0.5)", 1.5f},
          Row{"pi > 3.14 ? 1 : 0", 1.0f}, Row{"sin(0) + cos(0)", 1.0f}}) {
        Expression e;
        std::string error;
        ASSERT_TRUE(e.Compile(r.text, names, error)) << r.text << ": " << error;
        EXPECT_NEAR(e.Evaluate(slots), r.value, 1e-5f) << r.text;
    }
}

TEST(Expression, RefusesWhatItCannotRunAndSaysWhere) {
    struct Row {
        std::string text;
        const char* says;
    };
    // 1e99 fits a double but not a float. The last two rows are refused for their size: 200
    // brackets around a 1 exceed the nesting limit, and 5000 digits exceed the text length before
    // their value matters.
    const std::vector<Row> rows = {{"1 +", "expected a value"},
                                   {"2 * (3", "expected \")\""},
                                   {"nope + 1", "unknown name \"nope\""},
                                   {"wobble(1)", "unknown function \"wobble\""},
                                   {"min(1)", "min takes 2 values, not 1"},
                                   {"1 ? 2", "expected \":\""},
                                   {"3 $ 4", "unexpected \"$\""},
                                   {"1e99", "number out of range"},
                                   {std::string(200, '(') + "1" + std::string(200, ')'), "nested too deep"},
                                   {std::string(5000, '1'), "longer than"}};
    for (const Row& r : rows) {
        Expression e;
        std::string error;
        EXPECT_FALSE(e.Compile(r.text, {}, error)) << r.text.substr(0, 40);
        EXPECT_NE(error.find(r.says), std::string::npos) << r.text.substr(0, 40) << ": " << error;
        // A failed compile must leave no half-built program that could be evaluated.
        EXPECT_TRUE(e.empty());
    }
    // Operands that pile up beyond the evaluator's stack are refused, not overrun: each level
    // leaves six values waiting for the seventh.
    std::string wide = "1";
    // Each pass puts the old text in the seventh place. When the innermost 1 is reached, 6 * 6 =
    // 36 values are waiting, while the calls are nested only six deep, so the stack limit is hit
    // and not the nesting limit.
    for (int i = 0; i < 6; ++i) wide = "segment(1, 1, 1, 1, 1, 1, " + wide + ")";
    Expression e;
    std::string error;
    EXPECT_FALSE(e.Compile(wide, {}, error));
    EXPECT_NE(error.find("values at once"), std::string::npos) << error;
}

// Clears the error first, so a message from an earlier parse cannot be taken for this one's. The
// text must be well-formed JSON, because nlohmann's parse throws otherwise.
PoseSet Parsed(const char* text, std::string& error) {
    PoseSet set;
    error.clear();
    set.Parse(nlohmann::json::parse(text), error);
    return set;
}

TEST(PoseSetTest, BasesFallbacksAndNamesInAnyCase) {
    std::string error;
    // The J delimiter is needed because the text contains a bracket followed by a quote, as in
    // "sin(t)", which would end a plain raw string.
    const PoseSet set = Parsed(R"J({"fallback": "Stand", "poses": [
        {"name": "Stand", "values": [["sway", "sin(t)"], ["lean", 5]], "bones": {"Spine": ["lean", 0, "sway"]}, "hips": [0, 0.1, 0]},
        {"name": "wave", "base": "stand", "rootMotion": true, "values": [["lean", "nt * 10"]],
         "bones": {"UpperArmL": [0, 0, "style * 100 + cycle"]}}]})J",
                               error);
    ASSERT_TRUE(error.empty()) << error;
    // The numbers reach the recipes as t = 0, nt = 0.5, style = 1 and cycle = 2. Spine is (lean,
    // 0, sway) = (5, 0, sin 0).
    const auto stand = set.Evaluate("STAND", 0.0f, 0.5f, 1.0f, 2.0f);
    EXPECT_EQ(stand.euler[PoseSet::Spine], glm::vec3(5, 0, 0));
    EXPECT_EQ(stand.euler[PoseSet::UpperArmL], glm::vec3(0));
    EXPECT_FLOAT_EQ(stand.hipsOffset.y, 0.1f);
    const auto wave = set.Evaluate("Wave", 0.0f, 0.5f, 1.0f, 2.0f);
    EXPECT_EQ(wave.euler[PoseSet::Spine], glm::vec3(5, 0, 0)) << "the base's bones use the replaced value";
    // style * 100 + cycle = 1 * 100 + 2.
    EXPECT_EQ(wave.euler[PoseSet::UpperArmL], glm::vec3(0, 0, 102));
    EXPECT_FLOAT_EQ(wave.hipsOffset.y, 0.1f);
    EXPECT_EQ(set.Evaluate("moonwalk", 0.0f, 0.5f, 1.0f, 2.0f).euler[PoseSet::Spine], glm::vec3(5, 0, 0))
        << "the fallback";
    EXPECT_TRUE(set.MovesRoot("WAVE"));
    EXPECT_FALSE(set.MovesRoot("stand"));
    EXPECT_EQ(PoseSet().Evaluate("stand", 0, 0, 0, 1).euler[PoseSet::Spine], glm::vec3(0)) << "an empty set rests";
}

TEST(PoseSetTest, BadSetsAreRefusedNamingThePose) {
    struct Row {
        const char* text;
        const char* says;
    };
    // Order and letter case matter in these rows: a base must come earlier in the list, a value
    // sees just the values before it, and "a" and "A" are the same name.
    for (const Row& r :
         {Row{R"({"poses": 3})", "\"poses\" must be a list"},
          Row{R"({"poses": [{"bones": {}}]})", "pose 1: needs a \"name\""},
          Row{R"({"poses": [{"name": "a"}, {"name": "A"}]})", "pose \"a\": named twice"},
          Row{R"({"poses": [{"name": "a", "base": "b"}, {"name": "b"}]})", "\"base\" must name an earlier pose"},
          Row{R"({"poses": [{"name": "a", "bones": {"Tail": [0, 0, 0]}}]})", "no bone named \"Tail\""},
          Row{R"({"poses": [{"name": "a", "bones": {"Head": [0, 0]}}]})", "Head: must be a list of three"},
          Row{R"({"poses": [{"name": "a", "bones": {"Head": [0, "later", 0]}}], "x": 1})", "unknown name \"later\""},
          Row{R"({"poses": [{"name": "a", "values": [["v", "w"], ["w", 1]]}]})", "value \"v\": unknown name \"w\""},
          Row{R"({"poses": [{"name": "a", "rootMotion": 1}]})", "\"rootMotion\" must be true or false"},
          Row{R"({"fallback": "b", "poses": [{"name": "a"}]})", "\"fallback\" must name one of the poses"}}) {
        std::string error;
        const PoseSet set = Parsed(r.text, error);
        EXPECT_NE(error.find(r.says), std::string::npos) << r.text << "\n" << error;
        // One bad entry empties the whole set; the poses before it are not kept.
        EXPECT_EQ(set.size(), 0u) << r.text;
    }
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST(SpriteRecipe, DrawsItsShapeWithItsShadeAndRefusesABadOne) {
    std::string error;
    const auto doc =
        nlohmann::json::parse(R"J({"shape": "circle(x, y, 0.5)", "shade": "x < 0 ? 0.5 : 1", "border": 16})J");
    const ProceduralImage img = ProceduralImage::FromRecipe(doc, 64, error);
    ASSERT_FALSE(img.placeholder) << error;
    EXPECT_EQ(img.border, 8);
    // Pixels are four bytes each in rows of 64, so at(40, 32, 3) reads byte (32 * 64 + 40) * 4 + 3
    // = 8355, the alpha.
    auto at = [&](int x, int y, int k) {
        return img.rgba[(static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4 + static_cast<size_t>(k)];
    };
    EXPECT_EQ(at(2, 2, 3), 0) << "outside the circle: clear";
    EXPECT_EQ(at(40, 32, 3), 255) << "inside: solid";
    EXPECT_EQ(at(40, 32, 0), 255);
    // A shade of 0.5 is 127.5 of 255, rounded up.
    EXPECT_EQ(at(24, 32, 0), 128) << "the left half is shaded grey";
    for (const char* bad : {R"({"shade": "1"})", R"J({"shape": "circle(x, y)"})J", R"({"shape": "x", "shade": 3})",
                            R"({"shape": "x", "border": -1})", R"([1, 2])"}) {
        error.clear();
        EXPECT_TRUE(ProceduralImage::FromRecipe(nlohmann::json::parse(bad), 16, error).placeholder) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

}  // namespace
}  // namespace eng
