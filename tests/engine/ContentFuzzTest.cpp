// Seeded mutation of content and driver scripts: thousands of damaged variants of real files and of
// known hostile cases must each load or be refused with an error, never crash, hang or throw anything
// else. The same seeds and mutations run every time (a failure names the variant).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Script.h"
#include "engine/core/animation/AnimatorController.h"
#include "engine/core/audio/SynthRecipe.h"
#include "engine/core/content/ContentError.h"
#include "engine/core/content/ResourceStore.h"
#include "engine/core/object/ComponentRegistry.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/object/World.h"
#include "engine/core/prefs/MemoryPreferenceStore.h"
#include "engine/core/render/Material.h"
#include "engine/core/render/Mesh.h"
#include "engine/core/render/MeshRecipe.h"
#include "engine/core/world/EngineComponents.h"
#include "engine/core/world/RecordingServices.h"
#include "game/GameTypes.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The cases that once crashed or passed silently, as templates.
const char* const kHostileTemplates[] = {
    R"({"root": {"name": 7}})",
    R"({"root": {"name": "P", "components": [{"type": "ParticleSystem", "colorOverLifetime": {"mode": 3}}]}})",
    R"({"root": {"name": "P", "position": [1e308, 0, 0], "components": [{"type": "ParticleSystem", "startLifetime": -1}]}})",
    R"({"root": {"name": "P", "components": [{"type": "ParticleSystem", "maxParticles": 4294967296}]}})",
    R"({"root": {"name": "L", "children": [{"name": "Again", "template": "Fuzz/Loop"}]}})",
    R"({"root": {"name": "T", "template": "../../etc/passwd"}})",
};

// The tests here take their random choices from objects of this class, so the seed fixes the whole
// run. Draws form one sequence: a call added, dropped or reordered can change the variants after
// it. The algorithm of std::uniform_int_distribution is not fixed by the standard, so variant
// numbers are sure to match only between builds with the same standard library.
class Rng {
public:
    explicit Rng(uint32_t seed) : gen_(seed) {}
    // The result lies in 0 to n - 1. For n of 0 it is 0, as n - 1 would wrap round; a caller that
    // uses the result as an index must still make sure that there is an element.
    size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(gen_); }
    bool OneIn(size_t n) { return Below(n) == 0; }

private:
    std::mt19937 gen_;
};

// Values a careless or hostile file might hold where something else belongs.
json HostileValue(Rng& rng) {
    static const json kValues[] = {
        1e308,
        -1e308,
        -1,
        0,
        4294967296.0,
        18446744073709551615ull,
        -9223372036854775807ll,
        0.5,
        1e-300,
        "",
        "../../x",
        "/etc/passwd",
        "Fuzz/Loop",
        "#zzzzzz",
        "inf",
        std::string(300, 'A'),
        true,
        false,
        nullptr,
        json::object(),
        json::array(),
        json::array({1, 2}),
        json::array({1, 2, 3, 4, 5}),
        json{{"type", "ParticleSystem"}},
        json{{"name", 5}},
        json{{"t", "x"}, {"v", 1}},
    };
    return kValues[rng.Below(std::size(kValues))];
}

// Lists the document's nodes parent first, so out[0] is the root and the list is not empty. The
// pointers can go stale once the tree changes shape, so a caller should change one node per
// listing.
void Nodes(json& j, std::vector<json*>& out) {
    out.push_back(&j);
    // Past 20000 entries nothing is entered any deeper, but the loops already under way still add
    // their remaining children, so the list can end up longer than that.
    if (out.size() > 20000) return;
    if (j.is_object() || j.is_array())
        for (auto& child : j) Nodes(child, out);
}

// Changes one node of the document: a wrong type, a lost or a made-up key, an oversized list, a
// deep nest, or a part of the document copied elsewhere.
void MutateTree(json& doc, Rng& rng, const std::vector<std::string>& keys) {
    std::vector<json*> nodes;
    Nodes(doc, nodes);
    json& n = *nodes[rng.Below(nodes.size())];
    // Two of the seven draws lead to a replaced value. Cases 2, 3 and 4 do nothing when the node
    // is of another kind or has nothing to work on, so a call may leave the document as it was.
    switch (rng.Below(7)) {
        case 0:
        case 1:
            n = HostileValue(rng);
            break;
        case 2:
            if (n.is_object() && !n.empty()) {
                auto it = n.begin();
                std::advance(it, static_cast<long>(rng.Below(n.size())));
                n.erase(it);
            }
            break;
        case 3:
            if (n.is_object()) n[keys[rng.Below(keys.size())]] = HostileValue(rng);
            break;
        case 4:
            if (n.is_array() && !n.empty()) {
                // first is a copy because push_back can move the array's storage, which would
                // leave a reference to n[0] dangling.
                const json first = n[0];
                // 5000 is past the 4096 entries accepted for a list and 50 is well inside it, so
                // both the refusal and the normal path can be reached.
                const size_t copies = rng.OneIn(2) ? 5000 : 50;
                for (size_t i = 0; i < copies; ++i) n.push_back(first);
            }
            break;
        case 5: {
            json nest = HostileValue(rng);
            // Each turn wraps the value in one more array: 0 wrapped three times is [[[0]]]. The
            // depth is drawn once, before the first turn.
            for (int i = 0, depth = rng.OneIn(2) ? 200 : 20; i < depth; ++i) nest = json::array({nest});
            n = nest;
            break;
        }
        case 6:
            // The assignment takes its argument by value, so the source is copied before n
            // changes; drawing an ancestor of n puts one finite copy of it inside itself.
            n = *nodes[rng.Below(nodes.size())];
            break;
    }
}

// Damages the text itself: cut short, a byte changed, a NUL, brackets that never close.
std::string MutateText(std::string text, Rng& rng) {
    // The cases below need at least one byte: Below(0) gives 0, and there would be no byte at that
    // position to change.
    if (text.empty()) return text;
    switch (rng.Below(4)) {
        case 0:
            text.resize(rng.Below(text.size()));
            break;
        case 1:
            text[rng.Below(text.size())] = static_cast<char>(rng.Below(256));
            break;
        case 2:
            text.insert(rng.Below(text.size()), 1, '\0');
            break;
        case 3:
            text.insert(rng.Below(text.size()), std::string(rng.OneIn(2) ? 100000 : 50, '['));
            break;
    }
    return text;
}

std::vector<std::string> FilesIn(const fs::path& dir, size_t most) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec) break;
        if (it->is_regular_file() && it->path().extension() == ".json") out.push_back(it->path().string());
    }
    // Directory order is unspecified, so the sort has to come before the cut: the same files are
    // then kept, in the same order, and the seeded variants repeat.
    std::sort(out.begin(), out.end());
    if (out.size() > most) out.resize(most);
    return out;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void CollectKeys(const json& j, std::vector<std::string>& keys) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) keys.push_back(it.key());
            CollectKeys(it.value(), keys);
        }
    } else if (j.is_array()) {
        for (const auto& e : j) CollectKeys(e, keys);
    }
}

struct FuzzWorld {
    eng::RecordingServices services;
    eng::MemoryPreferenceStore prefs;
    std::unique_ptr<eng::World> world;
    FuzzWorld() {
        static const bool registered = [] {
            eng::RegisterEngineComponents(eng::ComponentRegistry::Instance());
            RegisterGameComponents(eng::ComponentRegistry::Instance());
            return true;
        }();
        (void)registered;
        // Nothing here reads the log, and thousands of variants may write to it, so no history is
        // kept.
        services.log.SetHistoryLimit(0);
        eng::WorldConfig wc;
        wc.contentDir = AISLE_SOURCE_CONTENT_DIR;
        wc.services = &services.services;
        wc.prefs = &prefs;
        world = std::make_unique<eng::World>(wc);
    }
};

// One kind of content: its seed documents and how a document of that kind is loaded.
struct Target {
    const char* name;
    std::vector<std::string> seeds;
    std::function<void(const json& doc)> load;  // may throw ContentError, nothing else
    int variants;
};

std::string Shown(const std::string& text) { return text.size() > 400 ? text.substr(0, 400) + "..." : text; }

TEST(ContentFuzz, DamagedContentLoadsOrIsRefusedNeverCrashes) {
    FuzzWorld fw;
    eng::ResourceStore& store = fw.world->resources();
    const fs::path content = AISLE_SOURCE_CONTENT_DIR;

    // Six listed cases, at most 40 template files and at most 8 scenes make no more than 54 seeds,
    // so the 1000 variants use each one at least 18 times.
    std::vector<std::string> templates(std::begin(kHostileTemplates), std::end(kHostileTemplates));
    for (const auto& f : FilesIn(content / "templates", 40)) templates.push_back(ReadAll(f));
    // Scenes are read by the same object reader: their objects become the children of one root.
    for (const auto& f : FilesIn(content / "scenes", 8)) {
        const auto scene = json::parse(ReadAll(f), nullptr, false);
        if (scene.is_object() && scene.contains("objects"))
            templates.push_back(json{{"root", {{"name", "Scene"}, {"children", scene["objects"]}}}}.dump());
    }
    auto seedsOf = [&](const char* folder, size_t most) {
        std::vector<std::string> out;
        for (const auto& f : FilesIn(content / folder, most)) out.push_back(ReadAll(f));
        return out;
    };
    std::vector<Target> targets = {
        {"template", templates,
         [&](const json& doc) { auto built = store.BuildTemplate(doc, "templates/Fuzz/Variant.json"); }, 1000},
        {"mesh", seedsOf("meshes", 20),
         [](const json& doc) {
             std::string error;
             auto mesh = eng::MeshRecipe::Build(doc, error);
             // A std::logic_error is not a ContentError, so the loop below reports it as escaped;
             // that is how a refusal without a text becomes a failure.
             if (!mesh && error.empty()) throw std::logic_error("refused without a reason");
         },
         400},
        {"material", seedsOf("materials", 20),
         [](const json& doc) {
             eng::Material m;
             std::string error;
             if (!m.Parse(doc, error) && error.empty()) throw std::logic_error("refused without a reason");
         },
         300},
        {"sound", seedsOf("sounds", 20),
         [](const json& doc) {
             std::string error;
             if (!eng::SynthRecipe::Parse(doc, error) && error.empty())
                 throw std::logic_error("refused without a reason");
         },
         400},
        {"animator", seedsOf("animators", 20),
         [](const json& doc) {
             eng::AnimatorController a;
             std::string error;
             if (!a.Parse(doc.dump(), error) && error.empty()) throw std::logic_error("refused without a reason");
         },
         300},
    };

    const auto began = std::chrono::steady_clock::now();
    Rng rng(20261224);
    int loaded = 0, refused = 0, unparsed = 0;
    for (Target& t : targets) {
        // An empty list would make the modulo below divide by zero.
        ASSERT_FALSE(t.seeds.empty()) << t.name;
        std::vector<std::string> keys;
        for (const auto& s : t.seeds) CollectKeys(json::parse(s, nullptr, false), keys);
        // These two are added whatever the seeds hold, so keys is not empty when MutateTree draws
        // from it, and inclusion and nesting can be tried in each kind of content.
        keys.push_back("template");
        keys.push_back("children");
        for (int v = 0; v < t.variants; ++v) {
            const std::string& seed = t.seeds[static_cast<size_t>(v) % t.seeds.size()];
            std::string text = seed;
            // The last two arguments turn exceptions off and let comments through. A seed that
            // still does not parse skips the tree changes and goes on as raw text.
            json doc = json::parse(seed, nullptr, false, true);
            if (!doc.is_discarded()) {
                for (size_t m = 0, n = 1 + rng.Below(3); m < n; ++m) MutateTree(doc, rng, keys);
                text = doc.dump();
            }
            // Text damage comes last, as damaged text may no longer parse into a tree. One in six
            // is about 400 of the 2400 variants, and the balance check at the end needs fewer than
            // 800 to stop at the parser.
            if (rng.OneIn(6)) text = MutateText(text, rng);
            SCOPED_TRACE(std::string(t.name) + " variant " + std::to_string(v) + ": " + Shown(text));
            auto [parsed, why] = eng::ResourceStore::ParseJsonText(text, "fuzz");
            if (!parsed) {
                EXPECT_FALSE(why.empty());
                ++unparsed;
                continue;
            }
            try {
                t.load(*parsed);
                // Reached whenever load returns, so it also counts a mesh, material, sound or
                // animator that was refused with an error text; only a thrown ContentError counts
                // as refused.
                ++loaded;
            } catch (const eng::ContentError&) {
                ++refused;  // with a content error: as it should be
            } catch (const std::exception& e) {
                ADD_FAILURE() << "escaped: " << e.what();
                return;
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // Most variants must reach the loaders, not stop at the parser, or the target tests little.
    EXPECT_GT(loaded + refused, 2 * unparsed)
        << loaded << " loaded, " << refused << " refused, " << unparsed << " unparsed";
    std::printf("[ fuzz     ] %d variants loaded, %d refused with a content error, %d not JSON; %.1f s\n", loaded,
                refused, unparsed, seconds);
}

TEST(ContentFuzz, DamagedScriptsAreReadOrRefusedWithTheirLine) {
    // The last entry is joined from pieces because a plain literal would end at its NUL when made
    // into a std::string.
    const std::vector<std::string> seeds = {
        R"({"wait": 0.5})",
        R"({"tap": "Accept"})",
        R"({"press": [0.5, 0.6]})",
        R"({"drag": [0.1, 0], "seconds": 0.5})",
        R"({"release": true})",
        R"({"type": "abc\n"})",
        R"({"key": "Escape"})",
        R"({"quit": true})",
        "# comment",
        "",
        R"({"wait": 1e308})",
        R"({"press": [2, -1]})",
        std::string("{\"wait\": 0.2}") + '\0' + "x",
    };
    Rng rng(8);
    for (int v = 0; v < 2000; ++v) {
        std::string script;
        const size_t lines = 1 + rng.Below(6);
        for (size_t i = 0; i < lines; ++i) {
            std::string line = seeds[rng.Below(seeds.size())];
            // Text damage comes first here, unlike in the content test, so a tree change follows
            // only when the line still parses.
            if (rng.OneIn(2)) line = MutateText(line, rng);
            if (rng.OneIn(8)) {
                json j = json::parse(line, nullptr, false);
                if (!j.is_discarded()) {
                    MutateTree(j, rng, {"wait", "tap", "press", "drag", "seconds", "release", "type", "key", "quit"});
                    line = j.dump();
                }
            }
            script += line + (rng.OneIn(10) ? "\r\n" : "\n");
        }
        // script ends with a line break at this point, so the spaces form a last line of their
        // own, 10 bytes past the limit and without a line end.
        if (rng.OneIn(20)) script += std::string(kMaxScriptLineBytes + 10, ' ');
        SCOPED_TRACE("script variant " + std::to_string(v) + ": " + Shown(script));
        std::istringstream in(script);
        std::string error;
        try {
            const auto read = ReadScript(in, error);
            if (!read) {
                // rfind with position 0 tests only the start of the text, so the message must
                // begin with "script line ".
                EXPECT_EQ(error.rfind("script line ", 0), 0u) << error;
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << "escaped: " << e.what();
            return;
        }
    }
}

}  // namespace
