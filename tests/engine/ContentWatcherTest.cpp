// --watch: a template changed on disk serves the next load (the next restart of the level), the
// templates built from it follow, and a file that no longer builds keeps the last good version
// with the error in the log and on screen.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/ContentWatcher.h"
#include "engine/core/content/ResourceStore.h"
#include "engine/core/object/ComponentRegistry.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/object/World.h"
#include "engine/core/prefs/MemoryPreferenceStore.h"
#include "engine/core/world/EngineComponents.h"
#include "engine/core/world/RecordingServices.h"
#include "game/GameTypes.h"
#include "tests/support/TestDir.h"

namespace fs = std::filesystem;

namespace {

// Drives a ContentWatcher by hand against a throw-away content folder and a World that reads from
// it. A step rewrites a template file, calls Scan, then loads the template through the world's
// resource store to see which version is served. The number Scan returns, the log and the toasts
// held by services_ show how the change was taken. The folder is filled before the World is made,
// and the watcher is made before the first edit, so its first scan finds nothing.
class ContentWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs again for each test while the component registry is shared by the whole
        // process, so this flag keeps the types from being registered a second time.
        static bool registered = false;
        if (!registered) {
            registered = true;
            eng::RegisterEngineComponents(eng::ComponentRegistry::Instance());
            RegisterGameComponents(eng::ComponentRegistry::Instance());
        }
        root_ = eng::test::FreshTestDir("aisle-watch");
        fs::create_directories(root_ / "templates" / "Kit");
        fs::create_directories(root_ / "templates" / "Levels");
        fs::create_directories(root_ / "scenes");
        Write("scenes/build.json", R"({"scenes": ["Empty"]})");
        Write("scenes/Empty.json", R"({"objects": []})");
        Write("templates/Kit/Post.json", R"({"root": {"name": "Post", "children": [{"name": "Top"}]}})");
        // Gate is an instance of Kit/Post, so Post's child is reachable here as Gate/Top. That
        // dependency lets the test change the level without touching the level's own file.
        Write("templates/Levels/Level 1.json",
              R"({"root": {"name": "Level 1", "children": [{"name": "Gate", "template": "Kit/Post"}]}})");
        eng::WorldConfig wc;
        wc.contentDir = root_.string();
        wc.services = &services_.services;
        wc.prefs = &prefs_;
        world_ = std::make_unique<eng::World>(wc);
    }
    void TearDown() override {
        // The world goes before the folder it was given, and before the services and preferences
        // it holds pointers to.
        world_.reset();
        fs::remove_all(root_);
    }
    // Writes a file so that its time stamp differs from the last write's.
    void Write(const std::string& rel, const std::string& text) {
        const fs::path p = root_ / rel;
        const bool existed = fs::exists(p);
        const auto before = existed ? fs::last_write_time(p) : fs::file_time_type{};
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before its time stamp is read below.
        std::ofstream(p) << text;
        if (existed && fs::last_write_time(p) == before) fs::last_write_time(p, before + std::chrono::seconds(1));
    }
    // Loads through the store on every call, so it reports what is served at this moment. A failed
    // load and a missing child both give an empty string.
    std::string ChildName(const char* path, const char* child) {
        const eng::GameObject* t = world_->resources().LoadTemplate(path);
        const eng::Transform* c = t ? t->transform().Find(child) : nullptr;
        return c ? c->gameObject().name() : "";
    }
    bool Logged(const std::string& part) const {
        for (const auto& e : services_.log.Entries())
            if (e.text.find(part) != std::string::npos) return true;
        return false;
    }

    fs::path root_;
    eng::RecordingServices services_;
    eng::MemoryPreferenceStore prefs_;
    std::unique_ptr<eng::World> world_;
};

TEST_F(ContentWatcherTest, AChangedTemplateServesTheNextLoadAndABrokenOneKeepsTheLastGood) {
    ContentWatcher watcher(root_);
    ASSERT_EQ(ChildName("Levels/Level 1", "Gate/Top"), "Top");
    EXPECT_EQ(watcher.Scan(*world_), 0) << "nothing changed yet";

    // A kit piece changes: the level built from it follows.
    Write("templates/Kit/Post.json", R"({"root": {"name": "Post", "children": [{"name": "Lamp"}]}})");
    // One file changed, so the count is 1, although the level built from it gives new content as
    // well.
    EXPECT_EQ(watcher.Scan(*world_), 1);
    EXPECT_EQ(ChildName("Kit/Post", "Lamp"), "Lamp");
    EXPECT_EQ(ChildName("Levels/Level 1", "Gate/Lamp"), "Lamp") << "the level is built again from the new piece";

    // The level itself changes.
    Write("templates/Levels/Level 1.json", R"({"root": {"name": "Level 1", "children": [{"name": "Arch"}]}})");
    EXPECT_EQ(watcher.Scan(*world_), 1);
    EXPECT_EQ(ChildName("Levels/Level 1", "Arch"), "Arch");
    EXPECT_TRUE(Logged("templates/Levels/Level 1.json reloaded"));

    // A typo: the last good version stays, the error is logged and shown.
    const struct {
        const char* what;
        const char* text;
        const char* says;
    } broken[] = {
        {"an unknown field", R"({"root": {"name": "Level 1", "childs": []}})", "childs"},
        {"cut short", R"({"root": {"name": "Lev)", "Level 1.json"},
        {"a template that is not there", R"({"root": {"name": "Level 1", "template": "Kit/Nope"}})", "Kit/Nope"},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.what);
        // Without this, a message left by an earlier row could satisfy the checks of this one.
        services_.log.Clear();
        const size_t toasts = services_.toast.Shown().size();
        Write("templates/Levels/Level 1.json", b.text);
        // A file that fails to build still counts as a change, so the return value does not tell
        // success from failure; the checks below do.
        EXPECT_EQ(watcher.Scan(*world_), 1);
        EXPECT_EQ(ChildName("Levels/Level 1", "Arch"), "Arch") << "the last good version stays";
        EXPECT_TRUE(Logged("not reloaded, the last good version stays"));
        EXPECT_TRUE(Logged(b.says));
        ASSERT_EQ(services_.toast.Shown().size(), toasts + 1) << "the error is shown on screen";
        EXPECT_NE(services_.toast.Shown().back().find(b.says), std::string::npos);
    }

    // Mended: it loads again.
    Write("templates/Levels/Level 1.json", R"({"root": {"name": "Level 1", "children": [{"name": "Bridge"}]}})");
    EXPECT_EQ(watcher.Scan(*world_), 1);
    EXPECT_EQ(ChildName("Levels/Level 1", "Bridge"), "Bridge");
}

}  // namespace
