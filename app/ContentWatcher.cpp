/*
 * Finds edited content by comparing each file's write time and size with the previous snapshot,
 * then has the resource store or the scene manager take the change. Poll limits how often Scan
 * runs; Scan compares and replaces the snapshot, and Reloaded acts on the differences. A deleted
 * file just drops out of the snapshot, so it counts as changed if it comes back.
 */
#include "app/ContentWatcher.h"

#include <algorithm>
#include <system_error>

#include "engine/core/content/ResourceStore.h"
#include "engine/core/content/SceneManager.h"
#include "engine/core/object/World.h"
#include "engine/core/platform/Services.h"
#include "engine/core/platform/ToastService.h"
#include "game/flow/GameManager.h"

namespace fs = std::filesystem;

// Stamps() reads contentDir_, so that member must stay declared before seen_. This first snapshot
// is the baseline: files already there are not reported as changed.
ContentWatcher::ContentWatcher(fs::path contentDir)
    : contentDir_(std::move(contentDir)), seen_(Stamps()), last_(std::chrono::steady_clock::now()) {}

std::map<std::string, ContentWatcher::Stamp> ContentWatcher::Stamps() const {
    std::map<std::string, Stamp> out;
    for (const char* folder : {"templates", "scenes"}) {
        std::error_code ec;
        // A folder that is missing sets ec and simply adds no entries.
        for (fs::recursive_directory_iterator it(contentDir_ / folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code fe;
            if (!it->is_regular_file(fe) || it->path().extension() != ".json") continue;
            Stamp s{it->last_write_time(fe), it->file_size(fe)};
            // Keys are relative with forward slashes on every platform, which the prefix tests in
            // Reloaded depend on.
            if (!fe) out[fs::relative(it->path(), contentDir_, fe).generic_string()] = s;
        }
    }
    return out;
}

void ContentWatcher::Poll(eng::World& world) {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(500)) return;
    last_ = now;
    Scan(world);
}

int ContentWatcher::Scan(eng::World& world) {
    std::map<std::string, Stamp> now = Stamps();
    std::vector<std::string> changed;
    for (const auto& [file, stamp] : now) {
        auto it = seen_.find(file);
        if (it == seen_.end() || !(it->second == stamp)) changed.push_back(file);
    }
    // The snapshot is replaced before reloading, so a file that fails to build is not retried
    // until it is saved again.
    seen_ = std::move(now);
    if (!changed.empty()) Reloaded(world, changed);
    return static_cast<int>(changed.size());
}

void ContentWatcher::Reloaded(eng::World& world, const std::vector<std::string>& changed) {
    eng::ResourceStore& store = world.resources();
    std::vector<std::string> failed;
    bool templateChanged = false;
    for (const std::string& file : changed) {
        if (file.rfind("scenes/", 0) == 0) {
            // Read afresh at its next load; a scene that does not build leaves the running one.
            world.scenes().ReleaseCaches();
            world.Log("content changed: " + file + " is read again at its next load");
            continue;
        }
        templateChanged = true;
        // For "templates/kit.json" (18 characters) this takes 3 characters from position 10,
        // giving "kit".
        const std::string key = file.substr(10, file.size() - 10 - 5);  // "templates/" ... ".json"
        std::string error;
        if (store.ReloadTemplate(key, error)) {
            world.Log("content changed: " + file + " reloaded; the level takes it at its next restart");
            // A level refused earlier in the run is judged again when it next comes up.
            GameManager::RefusedLevels.clear();
        } else {
            failed.push_back(file);
            const std::string line = "content: " + file + " not reloaded, the last good version stays: " + error;
            world.LogError(line);
            if (world.services().toast) world.services().toast->Show(line);
        }
    }
    if (!templateChanged) return;
    // Templates built from a changed one (a level from its kit pieces) are built again too.
    for (const std::string& key : store.LoadedTemplates()) {
        const std::string file = "templates/" + key + ".json";
        // Changed files were already tried in the loop above, whether they built or failed.
        if (std::find(changed.begin(), changed.end(), file) != changed.end()) continue;
        std::string error;
        if (!store.ReloadTemplate(key, error)) world.LogWarning("content: " + file + " kept as it was: " + error);
    }
}
