#pragma once
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/content/Asset.h"

namespace eng {

class AssetReader;
class GameObject;
class World;
class LoadContext;

// A background request for an object template; poll `done` from the main loop.
struct TemplateRequest {
    bool done = false;
    GameObject* asset = nullptr;  // null when the path names nothing (or the file is bad)
    std::string path;
    std::string error;  // why, when the asset is null
};

// Loads content by path from the content folder and keeps it: object templates
// ("Endings/Ending 1" -> content/templates/Endings/Ending 1.json) and shared assets
// (materials, meshes, sounds, animator controllers, ...) through loaders registered per type.
class ResourceStore {
public:
    // Content is read through `reader` (not owned; it outlives the store); without one, from
    // plain files below contentDir.
    ResourceStore(World& world, std::string contentDir, const AssetReader* reader = nullptr);
    ~ResourceStore();
    ResourceStore(const ResourceStore&) = delete;
    ResourceStore& operator=(const ResourceStore&) = delete;

    const std::string& contentDir() const { return contentDir_; }

    // The template at a path, loaded on first use. Null (and one log line) when missing or bad.
    GameObject* LoadTemplate(std::string_view path);
    // The same, read and parsed on a worker thread; objects are built on the main loop
    // when the request is polled (UpdateRequests runs every frame from the scene manager).
    std::shared_ptr<TemplateRequest> LoadTemplateAsync(std::string_view path);
    void UpdateRequests();

    // Shared assets. A loader turns a path into an asset; a failed load yields the loader's
    // placeholder (one log line), so a missing file shows as a stand-in instead of crashing.
    using AssetLoader =
        std::function<std::unique_ptr<Asset>(ResourceStore&, const std::string& path, std::string& error)>;
    using PlaceholderMaker = std::function<std::unique_ptr<Asset>()>;
    void RegisterLoader(const std::type_info& type, AssetLoader loader, PlaceholderMaker placeholder);
    template <typename A>
    A* Load(std::string_view path) {
        return static_cast<A*>(LoadAsset(typeid(A), path));
    }
    Asset* LoadAsset(const std::type_info& type, std::string_view path);
    // An asset created by code (procedural), stored under a path so content can name it.
    template <typename A>
    A* Add(std::string path, std::unique_ptr<A> asset) {
        A* raw = asset.get();
        AddAsset(typeid(A), std::move(path), std::move(asset));
        return raw;
    }
    void AddAsset(const std::type_info& type, std::string path, std::unique_ptr<Asset> asset);

    // Reads and parses a JSON file below the content folder; nullopt and `error` on failure.
    std::optional<nlohmann::json> ReadJson(const std::string& relativePath, std::string& error) const;
    // Where a content path is read from (for messages; a file path on the desktop).
    std::string FullPath(const std::string& relativePath) const;
    // The raw bytes of a content file; false and `error` on failure (or a path that leaves the content).
    bool ReadText(const std::string& relativePath, std::string& bytes, std::string& error) const;
    const AssetReader& reader() const { return *reader_; }

    // Reads and parses a JSON content file (any thread): the document, or nullopt and a reason.
    static std::pair<std::optional<nlohmann::json>, std::string> ParseJsonFile(const AssetReader& reader,
                                                                               const std::string& path);
    // The parse of text already read, held to the same limits; `name` goes into the reason.
    static std::pair<std::optional<nlohmann::json>, std::string> ParseJsonText(const std::string& text,
                                                                               const std::string& name);

    // Every relative path of a JSON file below a sub folder ("templates", "scenes", ...).
    std::vector<std::string> ListFiles(const std::string& folder, const std::string& extension) const;

    // True for a relative path that stays inside the content folder (no "..", no leading "/").
    static bool IsSafeRelative(std::string_view path);

    // Why the template at `path` may not be started now: it is being built already (it would
    // include itself) or templates are nested too deep. Empty when it may.
    std::string IncludeProblem(std::string_view path) const;

    // Builds the template at `path` again from its file, as a designer changed it: on success
    // the new version serves every later load; on failure the kept one stays (or none, if it
    // never loaded) and `error` says why. A replaced version is kept alive with the store, since
    // components may still point at it.
    bool ReloadTemplate(std::string_view path, std::string& error);
    // The paths of the templates loaded so far.
    std::vector<std::string> LoadedTemplates() const;

    // Builds a template prototype from parsed JSON (throws ContentError).
    std::unique_ptr<GameObject> BuildTemplate(const nlohmann::json& doc, const std::string& file);

private:
    struct PendingRequest {
        std::shared_ptr<TemplateRequest> request;
        std::future<std::pair<std::optional<nlohmann::json>, std::string>> parsed;
    };
    GameObject* FinishTemplate(const std::string& key, std::optional<nlohmann::json> doc, const std::string& error);

    World& world_;
    std::string contentDir_;
    std::unique_ptr<AssetReader> ownReader_;
    const AssetReader* reader_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<GameObject>> templates_;
    std::unordered_map<std::string, std::string> missingTemplates_;  // path -> why it does not load
    std::vector<std::unique_ptr<GameObject>> replacedTemplates_;  // older versions after a reload
    std::vector<std::string> building_;                           // templates being built, outermost first
    std::vector<PendingRequest> pending_;
    struct Loader {
        AssetLoader load;
        PlaceholderMaker placeholder;
    };
    std::unordered_map<std::type_index, Loader> loaders_;
    std::unordered_map<std::type_index, std::unordered_map<std::string, std::unique_ptr<Asset>>> assets_;
};

}  // namespace eng
