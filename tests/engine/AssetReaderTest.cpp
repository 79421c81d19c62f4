// Content read through the world's asset reader only: a world whose reader holds the files in
// memory (as an app package would) boots, loads scenes and templates, in the foreground and in
// the background, with nothing on disk.
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "engine/core/animation/AnimatorController.h"
#include "engine/core/content/AssetReader.h"
#include "engine/core/content/ResourceStore.h"
#include "engine/core/content/SceneManager.h"
#include "tests/engine/TestComponents.h"

namespace eng::test {
namespace {

// Boots a world whose content comes from a map in memory and checks that scenes, templates, an
// animator and a folder listing are served from it. The map is filled before the world is built,
// and the loads then run both directly and in the background while frames are pumped. The reader
// notes each path it is asked for, so the test can show at the end that the loads went through it.
// The mutex guards that record, not the map.
class MemoryAssets final : public AssetReader {
public:
    // Filled before the world starts and only read afterwards, which is why List can walk it
    // without the mutex. Keys are whole paths with folder and extension.
    std::map<std::string, std::string> files;
    bool Read(const std::string& path, std::string& bytes, std::string& error) const override {
        std::lock_guard<std::mutex> lock(mutex_);  // the loaders read from worker threads too
        // Noted before the lookup, so a path counts as asked for even when the file is missing.
        asked_.insert(path);
        const auto it = files.find(path);
        if (it == files.end()) {
            error = "no " + Where(path);
            return false;
        }
        bytes = it->second;
        return true;
    }
    // Matches at any depth: folder "templates" with ".json" finds templates/Objs/Thing.json. The
    // map keeps its keys sorted, and the exact list comparison in the test relies on that order.
    std::vector<std::string> List(const std::string& folder, const std::string& extension) const override {
        std::vector<std::string> out;
        for (const auto& [path, text] : files)
            if (path.rfind(folder + "/", 0) == 0 && path.size() > extension.size() &&
                path.compare(path.size() - extension.size(), extension.size(), extension) == 0)
                out.push_back(path);
        return out;
    }
    std::string Where(const std::string& path) const override { return "package:" + path; }
    bool Asked(const std::string& path) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return asked_.count(path) > 0;
    }

private:
    // Mutable because Read is const yet has to lock and add to the record.
    mutable std::mutex mutex_;
    mutable std::set<std::string> asked_;
};

class AssetReaderTest : public CoreFixture {};

TEST_F(AssetReaderTest, EveryContentReadGoesThroughTheWorldsReader) {
    RegisterTestTypesOnce();
    MemoryAssets assets;
    assets.files["scenes/build.json"] = R"({"scenes": ["Boot", "Game"]})";
    assets.files["scenes/Boot.json"] = R"({"objects": [{"name": "Manager", "components": [{"type": "Holder"}]}]})";
    assets.files["scenes/Game.json"] = R"({"objects": [{"name": "Road"}]})";
    assets.files["templates/Objs/Thing.json"] = R"({"root": {"name": "Thing"}})";
    assets.files["templates/Objs/Later.json"] = R"({"root": {"name": "Later"}})";
    assets.files["animators/Walker.json"] =
        R"({"layers": [{"name": "Base", "states": [{"name": "Walk", "clip": "walk"}]}]})";
    WorldConfig config;
    config.contentDir = dir_.string();  // an empty folder: nothing may come from there
    config.assets = &assets;
    config.services = &services_.services;
    config.prefs = &prefs_;
    world_ = std::make_unique<World>(config);

    ASSERT_EQ(world().scenes().sceneCount(), 2) << world().scenes().buildError();
    ASSERT_TRUE(world().scenes().LoadScene(0));
    Frames(1);
    EXPECT_EQ(world().activeScene().name(), "Boot");
    EXPECT_NE(world().Find("Manager"), nullptr);

    ASSERT_NE(world().resources().LoadTemplate("Objs/Thing"), nullptr);
    // Both background loads start before the next frame, so they are pending together.
    auto later = world().resources().LoadTemplateAsync("Objs/Later");
    auto game = world().scenes().LoadSceneAsync("Game");
    // Frames keep running while the loads are pending, and the sleep leaves the workers time. The
    // cap of 500 rounds, about a second of sleeping, turns a load that never finishes into a
    // failed assert instead of a hang.
    for (int i = 0; i < 500 && !(later->done && game->isDone); ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(later->done);
    ASSERT_NE(later->asset, nullptr);
    EXPECT_EQ(world().activeScene().name(), "Game");
    EXPECT_NE(world().resources().Load<AnimatorController>("Walker"), nullptr);
    EXPECT_EQ(world().resources().ListFiles("templates", ".json"),
              (std::vector<std::string>{"templates/Objs/Later.json", "templates/Objs/Thing.json"}));
    for (const char* p : {"scenes/build.json", "scenes/Boot.json", "scenes/Game.json", "templates/Objs/Thing.json",
                          "templates/Objs/Later.json", "animators/Walker.json"})
        EXPECT_TRUE(assets.Asked(p)) << p;

    // A file the reader does not have is one log line naming where it was looked for.
    EXPECT_EQ(world().resources().LoadTemplate("Objs/Missing"), nullptr);
    EXPECT_TRUE(Logged({"Objs/Missing", "package:templates/Objs/Missing.json"})) << AllLog();
}

}  // namespace
}  // namespace eng::test
