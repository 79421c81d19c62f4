// Every content file of the game must load: scenes in the build order, every template, every asset
// they name. A broken file fails here with the message the game would log.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/object/ComponentRegistry.h"
#include "engine/core/world/EngineComponents.h"
#include "engine/core/content/ContentError.h"
#include "engine/core/content/ResourceStore.h"
#include "engine/core/content/SceneManager.h"
#include "engine/core/object/World.h"
#include "engine/core/world/RecordingServices.h"
#include "engine/core/prefs/MemoryPreferenceStore.h"
#include "game/GameTypes.h"

namespace {

// services and prefs are declared before world, and members are destroyed in reverse order, so the
// objects that WorldConfig points to outlive the world that was given those pointers.
struct ContentWorld {
    eng::RecordingServices services;
    eng::MemoryPreferenceStore prefs;
    std::unique_ptr<eng::World> world;
    ContentWorld() {
        // The registry is reached through one Instance(), while each test builds its own
        // ContentWorld, so the static flag keeps registration to the first one.
        static bool registered = false;
        if (!registered) {
            registered = true;
            eng::RegisterEngineComponents(eng::ComponentRegistry::Instance());
            RegisterGameComponents(eng::ComponentRegistry::Instance());
        }
        eng::WorldConfig wc;
        wc.contentDir = AISLE_SOURCE_CONTENT_DIR;
        wc.services = &services.services;
        wc.prefs = &prefs;
        world = std::make_unique<eng::World>(wc);
    }
    // Log lines that say something could not be loaded.
    std::vector<std::string> Problems() const {
        std::vector<std::string> out;
        // Any level other than Info counts as a problem, not only Error.
        for (const auto& e : services.log.Entries())
            if (e.level != eng::RecordingLogSink::Level::Info) out.push_back(e.text);
        return out;
    }
};

std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += "  " + l + "\n";
    return s;
}

}  // namespace

TEST(ContentCheck, BuildOrderNamesExistingScenes) {
    ContentWorld cw;
    auto& scenes = cw.world->scenes();
    ASSERT_TRUE(scenes.buildError().empty()) << scenes.buildError();
    // Without a minimum count an empty build order would pass, as the loop below would check
    // nothing.
    ASSERT_GE(scenes.sceneCount(), 2);
    for (const auto& name : scenes.buildOrder())
        EXPECT_TRUE(std::filesystem::exists(cw.world->resources().FullPath("scenes/" + name + ".json"))) << name;
}

TEST(ContentCheck, EverySceneBuilds) {
    ContentWorld cw;
    for (const auto& name : cw.world->scenes().buildOrder()) {
        std::string error;
        auto doc = cw.world->resources().ReadJson("scenes/" + name + ".json", error);
        ASSERT_TRUE(doc) << error;
        try {
            // A ContentError is recorded and the loop goes on, so one run can report several
            // broken scenes; a file that cannot be read ends the test at the ASSERT above.
            cw.world->scenes().ActivateNow(*doc, name, cw.world->scenes().IndexOf(name));
        } catch (const eng::ContentError& e) {
            ADD_FAILURE() << e.what();
        }
    }
    // A problem that is logged without a throw would slip past the catch above, so the log is
    // checked too, once for the whole build order.
    EXPECT_TRUE(cw.Problems().empty()) << Join(cw.Problems());
}

TEST(ContentCheck, EveryTemplateBuilds) {
    ContentWorld cw;
    const auto files = cw.world->resources().ListFiles("templates", ".json");
    for (const auto& file : files) {
        // The 15 is the 10 characters of "templates/" plus the 5 of ".json": "templates/A/B.json"
        // has 18, so substr(10, 3) leaves "A/B", the form LoadTemplate is given.
        const std::string path = file.substr(std::string("templates/").size(), file.size() - 15);
        EXPECT_NE(cw.world->resources().LoadTemplate(path), nullptr) << path << "\n" << Join(cw.Problems());
    }
    EXPECT_TRUE(cw.Problems().empty()) << Join(cw.Problems());
}
