#pragma once
// Shared set-up of the engine core tests: a world on a simulated platform, a throw-away
// content folder the test writes JSON into, and a journal that test components write to.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object/ComponentRegistry.h"
#include "engine/core/world/EngineComponents.h"
#include "engine/core/object/World.h"
#include "engine/core/world/RecordingServices.h"
#include "engine/core/prefs/MemoryPreferenceStore.h"

namespace eng::test {

// Lines written by test components ("Name:Awake", ...), read back by the tests.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}
inline void Note(const std::string& line) { Journal().push_back(line); }

// The engine's own types are registered once per process: registering again would replace
// type records that live components still point at.
inline void RegisterEngineTypesOnce() {
    static const bool done = [] {
        RegisterEngineComponents(ComponentRegistry::Instance());
        return true;
    }();
    (void)done;
}

class CoreFixture : public ::testing::Test {
protected:
    CoreFixture() {
        RegisterEngineTypesOnce();
        std::string pattern = (std::filesystem::temp_directory_path() / "core-test-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        Journal().clear();
    }
    ~CoreFixture() override {
        world_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Writes a file below the content folder (scenes/build.json, templates/X.json, ...).
    void Write(const std::string& relative, const std::string& text) const {
        const auto full = dir_ / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << text;
    }

    // The world reads the build order when it is made: write content first.
    World& MakeWorld(unsigned long long seed = 0) {
        world_.reset();
        WorldConfig config;
        config.seed = seed;
        config.contentDir = dir_.string();
        config.services = &services_.services;
        config.prefs = &prefs_;
        world_ = std::make_unique<World>(config);
        return *world_;
    }
    World& world() {
        if (!world_) MakeWorld();
        return *world_;
    }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) world().Frame(dt);
    }

    // Whether any log line (of any level) contains every one of the given parts.
    bool Logged(std::initializer_list<std::string> parts) const {
        for (const auto& e : services_.log.Entries()) {
            bool all = true;
            for (const auto& p : parts) all = all && e.text.find(p) != std::string::npos;
            if (all) return true;
        }
        return false;
    }
    std::string AllLog() const {
        std::string s;
        for (const auto& e : services_.log.Entries()) s += e.text + "\n";
        return s;
    }

    std::filesystem::path dir_;
    RecordingServices services_;
    MemoryPreferenceStore prefs_;
    std::unique_ptr<World> world_;
};

}  // namespace eng::test
