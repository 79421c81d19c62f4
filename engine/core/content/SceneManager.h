#pragma once
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

class World;
class Scene;
class GameObject;
class SceneArena;

// A scene load running in the background. Its objects are built once `allowSceneActivation`
// is set and the file has been read; `progress` stops at 0.9 until then, like players expect
// from a loading bar that waits for its own timer.
struct SceneLoadOperation {
    float progress = 0.0f;
    bool isDone = false;
    bool allowSceneActivation = true;
    bool failed = false;
    std::string name;
    int buildIndex = -1;
};

// The build order (content/scenes/build.json: index 0 is the boot scene) and scene switches.
// A switch replaces the current scene at the end of the frame: its objects are destroyed,
// the persistent ones stay, then the new scene's objects are created and woken.
class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();

    int sceneCount() const { return static_cast<int>(buildOrder_.size()); }
    const std::vector<std::string>& buildOrder() const { return buildOrder_; }
    int IndexOf(std::string_view name) const;  // -1 when not in the build order
    const std::string& buildError() const { return buildError_; }

    // Returns false (and logs) for an unknown index or name.
    bool LoadScene(int buildIndex);
    bool LoadScene(std::string_view name);
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);

    // Called by the world at the end of every frame.
    void EndOfFrame();

    // Builds a scene file's objects into the world now, replacing the active scene
    // (tests and tools). Throws ContentError on bad content and leaves the current scene.
    void ActivateNow(const nlohmann::json& doc, const std::string& name, int buildIndex);

    // On (the default), a scene loaded a second time is built once more into a prototype, kept
    // beside its parsed file, and from then on every load of it is a copy of the prototype into an
    // arena of its own (SceneArena; where there is none, as in the browser, onto the heap): no
    // field parsing or type look-up, and a few heap calls for the whole scene. Off, every load
    // builds from the parsed file (the driver's --reload rebuild). bench/RestartBench.cpp runs
    // both side by side.
    void SetReloadByCloning(bool on);
    bool reloadByCloning() const { return cloneReloads_; }

private:
    struct Pending {
        std::shared_ptr<SceneLoadOperation> op;
        std::future<std::pair<std::optional<nlohmann::json>, std::string>> parsed;
        std::shared_ptr<const nlohmann::json> doc;
        std::string error;
        bool ready = false;
    };
    void Activate(Pending& p);
    using Roots = std::vector<std::unique_ptr<GameObject>>;
    Roots BuildRoots(const nlohmann::json& doc, const std::string& name);
    void InstallRoots(Roots roots, const std::string& name, int buildIndex,
                      std::shared_ptr<SceneArena> arena = nullptr);

    World& world_;
    std::vector<std::string> buildOrder_;
    std::string buildError_;
    std::vector<Pending> pending_;
    // Parsed scene files, kept after their first load: a restart rebuilds the gameplay scene
    // many times, and reading and parsing its file again each time would dominate.
    std::unordered_map<std::string, std::shared_ptr<const nlohmann::json>> parsedCache_;
    // Built scenes, never woken, that reloads copy (see SetReloadByCloning).
    std::unordered_map<std::string, Roots> prototypes_;
    bool cloneReloads_ = true;

public:
    // Forgets the parsed scene files and prototypes kept for quick reloads (they are read and
    // built again when needed). Call it when content changed on disk.
    void ReleaseCaches();

private:
};

}  // namespace eng
