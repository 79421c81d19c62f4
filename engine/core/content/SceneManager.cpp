#include "engine/core/content/SceneManager.h"
#include "engine/core/routine/BackgroundWork.h"

#include "engine/core/content/AssetReader.h"
#include "engine/core/content/ContentError.h"
#include "engine/core/content/ContentLimits.h"
#include "engine/core/content/LoadContext.h"
#include "engine/core/content/ObjectReader.h"
#include "engine/core/content/ResourceStore.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/object/Scene.h"
#include "engine/core/object/SceneArena.h"
#include "engine/core/object/World.h"

namespace eng {

SceneManager::SceneManager(World& world) : world_(world) {
    std::string error;
    auto doc = world_.resources().ReadJson("scenes/build.json", error);
    if (!doc) {
        buildError_ = error;
        return;
    }
    auto list = doc->find("scenes");
    if (list == doc->end() || !list->is_array()) {
        buildError_ = "scenes/build.json: needs an array \"scenes\"";
        return;
    }
    if (list->empty()) {
        buildError_ = "scenes/build.json: scenes: the list is empty; it names the boot scene first";
        return;
    }
    for (const auto& s : *list) {
        if (!s.is_string()) {
            buildError_ = "scenes/build.json: scenes: every entry must be a scene name";
            buildOrder_.clear();
            return;
        }
        // A scene name becomes a path below scenes/, held to the rule of every content path.
        const std::string name = s.get<std::string>();
        if (!ResourceStore::IsSafeRelative(name)) {
            buildError_ = "scenes/build.json: scenes: \"" + name + "\" is not a scene inside the content folder";
            buildOrder_.clear();
            return;
        }
        buildOrder_.push_back(name);
    }
}

SceneManager::~SceneManager() {
    for (auto& p : pending_)
        if (p.parsed.valid()) p.parsed.wait();
}

int SceneManager::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < buildOrder_.size(); ++i)
        if (buildOrder_[i] == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->buildIndex = buildIndex;
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        world_.LogError("no scene with build index " + std::to_string(buildIndex));
        op->failed = true;
        op->isDone = true;
        return op;
    }
    op->name = buildOrder_[static_cast<size_t>(buildIndex)];
    if (auto cached = parsedCache_.find(op->name); cached != parsedCache_.end()) {
        Pending p;
        p.op = op;
        p.doc = cached->second;
        p.ready = true;
        pending_.push_back(std::move(p));
        return op;
    }
    const std::string file = "scenes/" + op->name + ".json";
    const AssetReader* reader = &world_.resources().reader();
    Pending p;
    p.op = op;
    p.parsed = RunInBackground([reader, file] { return ResourceStore::ParseJsonFile(*reader, file); });
    pending_.push_back(std::move(p));
    return op;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    const int index = IndexOf(name);
    if (index < 0) {
        world_.LogError("no scene named \"" + std::string(name) + "\" in the build order");
        auto op = std::make_shared<SceneLoadOperation>();
        op->failed = true;
        op->isDone = true;
        op->name = std::string(name);
        return op;
    }
    return LoadSceneAsync(index);
}

bool SceneManager::LoadScene(int buildIndex) {
    auto op = LoadSceneAsync(buildIndex);
    if (op->failed) return false;
    // A plain load is read now and switched at the end of this frame.
    Pending& p = pending_.back();
    if (!p.ready) {
        auto [doc, err] = p.parsed.get();
        if (doc) p.doc = std::make_shared<const nlohmann::json>(std::move(*doc));
        p.error = err;
        p.ready = true;
    }
    return true;
}

bool SceneManager::LoadScene(std::string_view name) {
    const int index = IndexOf(name);
    if (index < 0) {
        world_.LogError("no scene named \"" + std::string(name) + "\" in the build order");
        return false;
    }
    return LoadScene(index);
}

void SceneManager::EndOfFrame() {
    world_.resources().UpdateRequests();
    for (size_t i = 0; i < pending_.size();) {
        Pending& p = pending_[i];
        // The file is read on a worker while the frame runs; at the frame's end we take the
        // result, waiting if need be. Loads then finish on a known frame whatever the machine's
        // speed, so scripted runs replay identically (a parse takes a millisecond or two).
        if (!p.ready && p.parsed.valid()) {
            auto [doc, err] = p.parsed.get();
            if (doc) p.doc = std::make_shared<const nlohmann::json>(std::move(*doc));
            p.error = err;
            p.ready = true;
        }
        if (p.ready) p.op->progress = 0.9f;
        if (p.ready && p.op->allowSceneActivation) {
            Pending done = std::move(p);
            pending_.erase(pending_.begin() + static_cast<long>(i));
            Activate(done);
            // A scene switch ends this frame's loads; later ones wait for the next frame.
            return;
        }
        ++i;
    }
}

void SceneManager::Activate(Pending& p) {
    p.op->isDone = true;
    p.op->progress = 1.0f;
    if (!p.doc) {
        world_.LogError("scene \"" + p.op->name + "\" not loaded: " + p.error);
        p.op->failed = true;
        return;
    }
    try {
        const auto cached = parsedCache_.find(p.op->name);
        const bool reload = cached != parsedCache_.end() && cached->second == p.doc;
        if (cloneReloads_ && reload) {
            // The second load builds the prototype; every load copies it.
            auto proto = prototypes_.find(p.op->name);
            if (proto == prototypes_.end())
                proto = prototypes_.emplace(p.op->name, BuildRoots(*p.doc, p.op->name)).first;
            // The copy and what its objects instantiate while the scene starts live in one
            // arena, given back whole when the scene goes (none free: the heap, as always).
            std::shared_ptr<SceneArena> arena = SceneArena::Create();
            Roots roots = world_.CloneTrees(proto->second, arena.get());
            InstallRoots(std::move(roots), p.op->name, p.op->buildIndex, std::move(arena));
            return;
        }
        ActivateNow(*p.doc, p.op->name, p.op->buildIndex);
        parsedCache_[p.op->name] = p.doc;  // only files that built cleanly are kept
    } catch (const ContentError& e) {
        world_.LogError(e.what());
        p.op->failed = true;
    }
}

void SceneManager::SetReloadByCloning(bool on) { cloneReloads_ = on; }

void SceneManager::ReleaseCaches() {
    parsedCache_.clear();
    prototypes_.clear();
}

void SceneManager::ActivateNow(const nlohmann::json& doc, const std::string& name, int buildIndex) {
    InstallRoots(BuildRoots(doc, name), name, buildIndex);
}

SceneManager::Roots SceneManager::BuildRoots(const nlohmann::json& doc, const std::string& name) {
    // Build everything first: bad content leaves the running scene untouched.
    LoadContext ctx("scenes/" + name + ".json", &world_.resources());
    if (!doc.is_object()) ctx.Fail("a scene file must hold a JSON object");
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) ctx.Fail("a scene file needs an array \"objects\"");
    if (objects->size() > ContentLimits::kMaxListEntries)
        ctx.Fail("more than " + std::to_string(ContentLimits::kMaxListEntries) + " objects");
    ObjectReader reader(world_, ctx);
    Roots roots;
    std::vector<GameObject*> rootPtrs;
    try {
        for (const auto& entry : *objects) {
            roots.push_back(reader.Read(entry));
            rootPtrs.push_back(roots.back().get());
        }
        ctx.ResolveReferences(rootPtrs);
    } catch (const nlohmann::json::exception& e) {
        ctx.FailWrongType(e);
    }
    return roots;
}

void SceneManager::InstallRoots(Roots roots, const std::string& name, int buildIndex,
                                std::shared_ptr<SceneArena> arena) {
    std::vector<GameObject*> rootPtrs;
    rootPtrs.reserve(roots.size());
    for (const auto& r : roots) rootPtrs.push_back(r.get());
    auto scene = std::make_unique<Scene>(name, buildIndex);
    if (arena) {
        scene->arena_ = std::move(arena);
        scene->arenaFrames_ = 1;  // the swap's frame and the scene's first
    }
    std::unique_ptr<Scene> old = world_.SwapActiveScene(std::move(scene));
    world_.DestroySceneObjects(*old);
    old.reset();
    Scene& active = world_.activeScene();
    for (auto& r : roots) {
        GameObject* raw = r.get();
        active.roots_.push_back(std::move(r));
        std::function<void(GameObject&)> setScene = [&](GameObject& o) {
            o.scene_ = &active;
            for (const auto& c : o.children()) setScene(*c);
        };
        setScene(*raw);
    }
    // Observers hear of the scene before its objects wake, so what the objects do on waking
    // (showing screens, writing preferences) comes after the scene in any record.
    world_.NotifySceneActivated();
    // Wake from a snapshot: a root may destroy itself or others while waking (a second
    // singleton removing itself), which must not make its neighbours miss their turn.
    std::vector<Weak<GameObject>> toWake(rootPtrs.begin(), rootPtrs.end());
    // The whole scene counts as active before the first Awake, whatever the order of its roots.
    for (GameObject* r : rootPtrs) world_.MarkActiveTree(*r);
    for (const Weak<GameObject>& r : toWake)
        if (GameObject* o = r.Get(); o && !o->pendingDestroy()) world_.ActivateTree(*o);
}

}  // namespace eng
