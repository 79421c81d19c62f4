// Bad content files: each mistake is reported with the file, the object path and the field,
// and the scene that was running keeps running.
#include <chrono>
#include <thread>

#include "engine/core/content/ContentError.h"
#include "engine/core/content/ResourceStore.h"
#include "engine/core/content/SceneManager.h"
#include "tests/engine/TestComponents.h"

namespace eng::test {
namespace {

// One row of the table. A case passes when a single Error entry in the log contains each string of
// mustName, so these are fragments of the message, not its full text; what only labels the case in
// a failure.
struct BadCase {
    const char* what;
    std::string kid;  // the "Kid" object entry of Root; or a whole file when it starts with '!'
    std::vector<std::string> mustName;
};

// The separator goes before each part but the first, so Repeat("1", 3, ",") gives "1,1,1" with no
// trailing comma, which JSON would refuse. With n of 0 the result is empty.
std::string Repeat(const std::string& part, size_t n, const char* separator = "") {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += (i ? separator : "") + part;
    return out;
}

// Objects inside objects, `levels` deep below Kid.
std::string NestedKids(size_t levels) {
    // Each opening half leaves one object and one array open, and each "]}" closes one such pair,
    // so both counts must be levels. NestedKids(1) gives {"name": "K", "children": [{"name":
    // "Leaf"}]}.
    return Repeat(R"({"name": "K", "children": [)", levels) + R"({"name": "Leaf"})" + Repeat("]}", levels);
}

// A plain kid becomes a child of Root, hence the path Root/Kid in most expected parts. The size
// cases aim at one limit without touching another: 50 groups of 100 particle systems make 5000,
// yet no children list comes near 4096, and 30 uses of Big, at 3001 objects each, make 90030
// against the 65536 allowed. Check this again when changing a count.
const BadCase kCases[] = {
    {"unknown component type",
     R"({"name": "Kid", "components": [{"type": "Jetpack"}]})",
     {"scenes/Bad.json", "Root/Kid", "components", "Jetpack"}},
    {"component without a type",
     R"({"name": "Kid", "components": [{"count": 1}]})",
     {"scenes/Bad.json", "Root/Kid", "type"}},
    {"unknown field",
     R"({"name": "Kid", "components": [{"type": "Holder", "cuont": 1}]})",
     {"scenes/Bad.json", "Root/Kid", "Holder", "cuont", "unknown field"}},
    {"text for a number",
     R"({"name": "Kid", "components": [{"type": "Holder", "count": "three"}]})",
     {"scenes/Bad.json", "Root/Kid", "count", "number"}},
    {"fraction for a whole number",
     R"({"name": "Kid", "components": [{"type": "Holder", "count": 1.5}]})",
     {"scenes/Bad.json", "Root/Kid", "count", "whole"}},
    {"number for a text",
     R"({"name": "Kid", "components": [{"type": "Holder", "title": 4}]})",
     {"scenes/Bad.json", "Root/Kid", "title", "text"}},
    {"bad enum member",
     R"({"name": "Kid", "components": [{"type": "Holder", "lane": "Sideways"}]})",
     {"scenes/Bad.json", "Root/Kid", "lane", "Sideways"}},
    {"enum number outside the enumeration",
     R"({"name": "Kid", "components": [{"type": "Holder", "lane": 99}]})",
     {"scenes/Bad.json", "Root/Kid", "lane", "99"}},
    {"required reference left out",
     R"({"name": "Kid", "components": [{"type": "Needy"}]})",
     {"scenes/Bad.json", "Root/Kid", "Needy", "anchor", "required"}},
    {"required reference written as null",
     R"({"name": "Kid", "components": [{"type": "Needy", "anchor": null}]})",
     {"scenes/Bad.json", "Root/Kid", "Needy", "anchor", "required"}},
    {"bad record field",
     R"({"name": "Kid", "components": [{"type": "Holder", "rows": [{"weight": 1, "colour": 2}]}]})",
     {"scenes/Bad.json", "Root/Kid", "colour"}},
    {"reference to a missing path",
     R"({"name": "Kid", "components": [{"type": "Holder", "target": "Root/Ghost"}]})",
     {"scenes/Bad.json", "Root/Kid", "target", "Root/Ghost"}},
    {"reference to an object without the component",
     R"({"name": "Kid", "components": [{"type": "Holder", "peer": "Root"}]})",
     {"scenes/Bad.json", "Root/Kid", "peer", "Root"}},
    {"event call of a missing operation",
     R"({"name": "Kid", "components": [{"type": "Holder", "onHit": [{"target": ".", "call": "Holder.Fly"}]}]})",
     {"scenes/Bad.json", "Root/Kid", "onHit", "Fly"}},
    {"unknown object property", R"({"name": "Kid", "positon": [0, 0, 0]})", {"scenes/Bad.json", "Root/Kid", "positon"}},
    {"short vector", R"({"name": "Kid", "position": [0, 1]})", {"scenes/Bad.json", "Root/Kid", "position", "3"}},
    {"missing template", R"({"name": "Kid", "template": "Nothing/Here"})", {"scenes/Bad.json", "Root", "Nothing/Here"}},
    {"malformed JSON", "!{\"objects\": [ {\"name\": \"Root\",, } ]", {"scenes/Bad.json", "JSON"}},
    {"objects not an array", "!{\"objects\": {\"name\": \"Root\"}}", {"scenes/Bad.json", "objects"}},
    // Wrong JSON types where the reader looked for another one: content errors, never an exit.
    {"number for a name", R"({"name": 7})", {"scenes/Bad.json", "Root", "name", "text"}},
    {"number for a gradient mode",
     R"({"name": "Kid", "components": [{"type": "ParticleSystem", "colorOverLifetime": {"mode": 3}}]})",
     {"scenes/Bad.json", "Root/Kid", "colorOverLifetime", "mode"}},
    {"number for gradient keys",
     R"({"name": "Kid", "components": [{"type": "ParticleSystem", "colorOverLifetime": {"colors": 3}}]})",
     {"scenes/Bad.json", "Root/Kid", "colorOverLifetime", "colors"}},
    // Numbers outside what a field can mean.
    {"position of 1e308",
     R"({"name": "Kid", "position": [1e308, 0, 0]})",
     {"scenes/Bad.json", "Root/Kid", "position", "1000000"}},
    {"negative particle lifetime",
     R"({"name": "Kid", "components": [{"type": "ParticleSystem", "startLifetime": -1}]})",
     {"scenes/Bad.json", "Root/Kid", "startLifetime", "from 0"}},
    {"sound louder than full",
     R"({"name": "Kid", "components": [{"type": "AudioSource", "volume": 2}]})",
     {"scenes/Bad.json", "Root/Kid", "volume", "from 0 to 1"}},
    {"camera without a view",
     R"({"name": "Kid", "components": [{"type": "Camera", "fieldOfView": 0}]})",
     {"scenes/Bad.json", "Root/Kid", "fieldOfView", "from 1 to 179"}},
    {"whole number past its type",
     R"({"name": "Kid", "components": [{"type": "Holder", "count": 4294967296}]})",
     {"scenes/Bad.json", "Root/Kid", "count", "whole number from"}},
    {"particle pool of 2^31",
     R"({"name": "Kid", "components": [{"type": "ParticleSystem", "maxParticles": 2147483647}]})",
     {"scenes/Bad.json", "Root/Kid", "maxParticles", "10000"}},
    // Sizes and depths beyond the documented limits.
    {"too many children",
     R"({"name": "Kid", "children": [)" + Repeat(R"({"name": "C"})", 5000, ",") + "]}",
     {"scenes/Bad.json", "Root/Kid", "children", "4096"}},
    {"too many particle systems in one file",
     R"({"name": "Kid", "children": [)" +
         Repeat(R"({"name": "C", "children": [)" +
                    Repeat(R"({"name": "P", "components": [{"type": "ParticleSystem"}]})", 100, ",") + "]}",
                50, ",") +
         "]}",
     {"scenes/Bad.json", "Root/Kid", "objects in one file"}},
    {"too many list entries",
     R"({"name": "Kid", "components": [{"type": "Holder", "list": [)" + Repeat("1", 5000, ",") + "]}]}",
     {"scenes/Bad.json", "Root/Kid", "list", "4096"}},
    {"too many objects built from templates",
     R"({"name": "Kid", "children": [)" + Repeat(R"({"name": "C", "template": "Big"})", 30, ",") + "]}",
     {"scenes/Bad.json", "Root/Kid", "65536"}},
    {"objects nested too deep",
     R"({"name": "Kid", "children": [)" + NestedKids(30) + "]}",
     {"scenes/Bad.json", "Root/Kid/K", "nested deeper"}},
    {"JSON nested too deep for the parser",
     "!{\"objects\": " + Repeat("[", 100000) + Repeat("]", 100000) + "}",
     {"scenes/Bad.json", "nested deeper"}},
    // Templates that include themselves, directly or through another.
    {"template including itself", R"({"name": "Kid", "template": "Loop"})", {"templates/Loop.json", "includes itself"}},
    {"templates including each other",
     R"({"name": "Kid", "template": "Ping"})",
     {"templates/Pong.json", "includes itself", "Ping -> Pong -> Ping"}},
    {"templates nested too deep",
     R"({"name": "Kid", "template": "Deep0"})",
     {"templates/Deep7.json", "nested deeper than 8"}},
};

class ContentErrorTest : public CoreFixture {
protected:
    // gtest creates a new fixture for each test, so this runs before each test body, ahead of the
    // files and worlds that name Holder and Needy.
    ContentErrorTest() { RegisterTestTypesOnce(); }
};

TEST_F(ContentErrorTest, EachMistakeNamesFileObjectAndFieldAndKeepsTheRunningScene) {
    for (const BadCase& c : kCases) {
        SCOPED_TRACE(c.what);
        Write("scenes/build.json", R"({"scenes": ["Good", "Bad"]})");
        Write("scenes/Good.json", R"({"objects": [{"name": "Alive", "components": [{"type": "Holder"}]}]})");
        Write("templates/Loop.json", R"({"root": {"name": "L", "children": [{"name": "Again", "template": "Loop"}]}})");
        // The chain runs Kid, Ping, Pong, Ping: the repeat is met at the entry inside Pong.json,
        // which is why the case expects that file and not Ping.json.
        Write("templates/Ping.json", R"({"root": {"name": "Ping", "children": [{"name": "P", "template": "Pong"}]}})");
        Write("templates/Pong.json", R"({"root": {"name": "Pong", "children": [{"name": "P", "template": "Ping"}]}})");
        Write("templates/Big.json",
              R"({"root": {"name": "B", "children": [)" + Repeat(R"({"name": "b"})", 3000, ",") + "]}}");
        // Deep0 to Deep11 each include the next. Eight levels reach Deep7, whose entry for Deep8
        // would be the ninth and is the one refused. The chain goes on past that, so the depth
        // limit is met before Deep11 names Deep12, which is not written.
        for (int i = 0; i < 12; ++i) {
            Write("templates/Deep" + std::to_string(i) + ".json",
                  R"({"root": {"name": "D", "children": [{"name": "N", "template": "Deep)" + std::to_string(i + 1) +
                      R"("}]}})");
        }
        const std::string& kid = c.kid;
        // A leading '!' is dropped and the rest is the whole file, for damage outside an object
        // entry; otherwise kid becomes the one child of Root. {"name": 7} thus gives {"objects":
        // [{"name": "Root", "children": [{"name": 7}]}]}.
        Write("scenes/Bad.json",
              kid[0] == '!' ? kid.substr(1) : R"({"objects": [{"name": "Root", "children": [)" + kid + "]}]}");
        MakeWorld();
        // Good has to be running first, or the later checks that it survived would prove nothing.
        ASSERT_TRUE(world().scenes().LoadScene("Good"));
        Frames(1);
        // Loading Good may leave log lines and journal entries of its own; with both cleared,
        // whatever is found afterwards comes from the attempt to load Bad.
        services_.log.Clear();
        Journal().clear();

        auto op = world().scenes().LoadSceneAsync("Bad");
        // The wait is bounded: 500 rounds with a sleep of 2 ms take at least a second, after which
        // an unfinished load falls through to the checks instead of hanging the test.
        for (int i = 0; i < 500 && !op->isDone; ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the file is read in the background
        }
        EXPECT_TRUE(op->failed);
        EXPECT_EQ(world().activeScene().name(), "Good");
        EXPECT_NE(world().Find("Alive"), nullptr);
        // front() is evaluated only when the check fails, since gtest skips the streamed message
        // on success, so it is not called on an empty journal.
        EXPECT_TRUE(Journal().empty()) << "nothing of the bad file woke or died: " << Journal().front();
        bool named = false;
        for (const auto& e : services_.log.Entries()) {
            // all starts from the level and is narrowed by each part, so the parts must meet in
            // one Error entry; a file name in one line and a field in another do not count. named
            // then records that some entry matched.
            bool all = e.level == RecordingLogSink::Level::Error;
            for (const auto& part : c.mustName) all = all && e.text.find(part) != std::string::npos;
            named = named || all;
        }
        EXPECT_TRUE(named) << AllLog();
    }
}

TEST_F(ContentErrorTest, BuildingDirectlyThrowsContentError) {
    MakeWorld();
    const auto doc =
        nlohmann::json::parse(R"({"objects": [{"name": "A", "components": [{"type": "Holder", "flag": "yes"}]}]})");
    try {
        // ActivateNow throws to its caller, where LoadSceneAsync above turns a content mistake
        // into a failed operation and a log entry. The test writes no scenes/Direct.json: the file
        // in the message is made from the name argument.
        world().scenes().ActivateNow(doc, "Direct", 3);
        FAIL() << "no error";
    } catch (const ContentError& e) {
        // The unbroken text is searched, which pins the order as well as the parts: file, object
        // path, component in angle brackets, field.
        EXPECT_NE(std::string(e.what()).find("scenes/Direct.json: A/<Holder>: flag"), std::string::npos) << e.what();
    }
}

TEST_F(ContentErrorTest, BadTemplatesAreLoggedOnceAndYieldNull) {
    Write("templates/Broken.json", R"({"root": {"name": "B", "components": [{"type": "Holder", "speed": [1]}]}})");
    Write("templates/Garbage.json", "{ not json");
    Write("templates/Unanchored.json",
          R"({"root": {"name": "U", "children": [{"name": "In", "components": [{"type": "Needy"}]}]}})");
    MakeWorld();
    // Three rounds of five names make 15 failed requests, but the log may hold just five entries,
    // so a repeated request has to return null without logging again.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(world().resources().LoadTemplate("Broken"), nullptr);
        EXPECT_EQ(world().resources().LoadTemplate("Unanchored"), nullptr);
        EXPECT_EQ(world().resources().LoadTemplate("Garbage"), nullptr);
        EXPECT_EQ(world().resources().LoadTemplate("Absent"), nullptr);
        EXPECT_EQ(world().resources().LoadTemplate("../escape"), nullptr);
    }
    EXPECT_EQ(services_.log.Entries().size(), 5u) << AllLog();
    EXPECT_TRUE(Logged({"templates/Unanchored.json", "U/In/<Needy>", "anchor", "required"}));
    EXPECT_TRUE(Logged({"templates/Broken.json", "B/<Holder>", "speed"}));
    EXPECT_TRUE(Logged({"Garbage"}));
    EXPECT_TRUE(Logged({"Absent"}));
}

// Names and numbers come from the one enumerator list: set numbers, counting on, a trailing comma.
AISLE_ENUM(Gapped, int32_t, First = 2, Second, Far = -10, Last, )

TEST(EnumerationTest, NamesAndNumbersComeFromTheEnumeratorsOnce) {
    // The expected numbers follow the enum rules: Second counts on from 2 to 3, and Last counts on
    // from -10 to -9.
    const struct {
        const char* name;
        Gapped value;
        int number;
    } kMembers[] = {{"First", Gapped::First, 2},
                    {"Second", Gapped::Second, 3},
                    {"Far", Gapped::Far, -10},
                    {"Last", Gapped::Last, -9}};
    // There are four members, so the trailing comma in the list must not add a fifth, empty one.
    EXPECT_EQ(EnumInfoOf<Gapped>().members().size(), 4u);
    for (const auto& m : kMembers) {
        EXPECT_EQ(static_cast<int>(m.value), m.number) << m.name;
        EXPECT_EQ(EnumInfoOf<Gapped>().ValueOf(m.name), m.number) << m.name;
        EXPECT_STREQ(EnumName(m.value), m.name);
    }
    // 4 belongs to no member, and such a number gives "?" rather than a null pointer, so the
    // result can still be printed.
    EXPECT_STREQ(EnumName(static_cast<Gapped>(4)), "?");
}

TEST_F(ContentErrorTest, FilledRequiredReferencesLoadInScenesTemplatesAndCopies) {
    Write("templates/Anchored.json",
          R"({"root": {"name": "T", "children": [{"name": "In", "components": [{"type": "Needy", "anchor": "T"}]}]}})");
    Write("scenes/build.json", R"({"scenes": ["S"]})");
    // The "." stands for the object that holds the component, so A is its own anchor; B is built
    // from Anchored, where the anchor is the path T, the template's root.
    Write("scenes/S.json", R"({"objects": [{"name": "A", "components": [{"type": "Needy", "anchor": "."}]},
                                            {"name": "B", "template": "Anchored"}]})");
    MakeWorld();
    ASSERT_TRUE(world().scenes().LoadScene("S"));
    Frames(1);
    EXPECT_TRUE(services_.log.Entries().empty()) << AllLog();
    GameObject* a = world().Find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetComponent<Needy>()->anchor, &a->transform());
    GameObject* b = world().Find("B");
    ASSERT_NE(b, nullptr);
    const Needy* copied = b->GetComponentInChildren<Needy>();
    ASSERT_NE(copied, nullptr);
    // The pointer is compared, not just tested for null: an anchor still pointing into the loaded
    // template would be non-null and wrong.
    EXPECT_EQ(copied->anchor, &b->transform()) << "the copy's anchor is the copy's own root";
}

}  // namespace
}  // namespace eng::test
