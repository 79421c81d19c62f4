#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object/GameObject.h"
#include "engine/core/object/Scene.h"
#include "engine/core/object/TransformStore.h"
#include "engine/core/routine/RoutineScheduler.h"
#include "engine/core/time/Time.h"

namespace eng {

class AssetReader;
class Component;
class PhysicsWorld;
class TweenSystem;
class Input;
class UiSystem;
class ResourceStore;
class SceneManager;
class SceneArena;
class PreferenceStore;
class Random;
struct Services;

// Things outside the game that want to know what the world does (the headless driver's trace,
// the renderer). All callbacks run on the main loop.
class WorldObserver {
public:
    virtual ~WorldObserver() = default;
    virtual void OnSceneActivated(const Scene&) {}
    // activeSelf of an object changed through SetActive (also reported for objects active
    // when their scene activates, as "shown").
    virtual void OnActiveChanged(GameObject&, bool) {}
};

struct WorldConfig {
    std::string contentDir;               // root of content/
    const AssetReader* assets = nullptr;  // where content is read; null: plain files below contentDir
    Services* services = nullptr;         // required
    PreferenceStore* prefs = nullptr;     // required
    unsigned long long seed = 0;
};

// One running game: the loaded scenes, the clocks, the systems and the frame.
//
// A frame runs in this order:
//   1. input (pointer and key state, UI pointer events)
//   2. physics steps, as many fixed steps as the scaled time calls for; each step runs
//      pending Starts, FixedUpdate, the integration, trigger enter/stay/exit, then the
//      routines waiting for a physics step
//   3. pending Starts, then Update
//   4. routines (next frame, seconds, real seconds, conditions), then tweens
//   5. LateUpdate
//   6. deferred destruction
//   7. a scene load that was asked for takes place
// Drawing comes after, outside the core.
class World {
public:
    explicit World(const WorldConfig& config);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world whose frame is running (or the last one created). Game code that needs a
    // service without an object at hand uses it.
    static World& Current();
    static bool HasCurrent();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    RoutineScheduler& routines() { return routines_; }
    const TransformStore& transforms() const { return transforms_; }
    PhysicsWorld& physics() { return *physics_; }
    TweenSystem& tweens() { return *tweens_; }
    Input& input() { return *input_; }
    UiSystem& ui() { return *ui_; }
    ResourceStore& resources() { return *resources_; }
    SceneManager& scenes() { return *scenes_; }
    Services& services() { return *services_; }
    PreferenceStore& prefs() { return *prefs_; }
    Random& random();

    // The scene new objects go to, and the set that survives loads.
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }

    // Objects.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // A copy of an object tree (a template or a live object); references inside the tree
    // point into the copy. With a parent, the copy keeps its local placement under it.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);
    void Destroy(GameObject* object);  // at the end of the frame
    void Destroy(GameObject* object, float delaySeconds);
    void Destroy(Component* component);
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);
    void DontDestroyOnLoad(GameObject* object);

    GameObject* Find(std::string_view name) const;  // active objects, or a "a/b/c" path
    GameObject* FindWithTag(std::string_view tag) const;
    void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const Scene* s : {active_.get(), persistent_.get()})
            for (const auto& r : s->roots())
                if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (const Scene* s : {active_.get(), persistent_.get()})
            for (const auto& r : s->roots()) r->GetComponentsInChildren(out, includeInactive);
    }

    // One frame of the given real length in seconds. Nothing happens while the app is paused.
    void Frame(float realDeltaSeconds);

    // The app's life cycle, as the platform reports it. Going to the background stops the game
    // clock and the sound, saves, and tells every component (OnApplicationPause); coming back
    // starts them again. A low-memory notice drops what can be read again and tells every
    // component (OnLowMemory). Each is one log line with the game time.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return appPaused_; }
    void NotifyLowMemory();

    void AddObserver(WorldObserver* o) { observers_.push_back(o); }
    void RemoveObserver(WorldObserver* o);
    const std::vector<WorldObserver*>& observers() const { return observers_; }

    // Diagnostic line to the platform log.
    void Log(std::string_view text);
    void LogWarning(std::string_view text);
    void LogError(std::string_view text);

    // Internal, used by the content loader and the scene manager.
    GameObject* AdoptRoot(std::unique_ptr<GameObject> object, Scene& scene);
    void ActivateTree(GameObject& root);  // runs Awake/OnEnable for a newly placed tree
    // Marks a newly placed tree active in the hierarchy without running any callback, so that
    // every object of a loading scene counts as active before the first Awake runs.
    void MarkActiveTree(GameObject& root, bool parentActive = true);
    std::unique_ptr<Scene> SwapActiveScene(std::unique_ptr<Scene> next);
    void DestroySceneObjects(Scene& scene);
    void NotifySceneActivated();
    // With an arena, the copies' objects, components and field buffers are made in it.
    std::unique_ptr<GameObject> CloneTree(const GameObject& original, SceneArena* arena = nullptr);
    // Copies of several trees made together, so references from one tree into another point
    // into the copies too (a scene's roots).
    std::vector<std::unique_ptr<GameObject>> CloneTrees(const std::vector<std::unique_ptr<GameObject>>& originals,
                                                        SceneArena* arena = nullptr);
    // The arena copies made into `scene` go to now: its own while it starts (from the swap to the
    // end of its first frame), else none.
    static SceneArena* ArenaForCopiesInto(const Scene* scene);
    // Keeps an arena until the world ends: one of its objects left its scene.
    void KeepArena(SceneArena& arena);
    // Moves an object under another one (null: the root of its scene), keeping local values.
    void Reparent(GameObject& object, GameObject* newParent);

private:
    friend class GameObject;
    friend class Component;

    // Lifecycle plumbing.
    void OnHierarchyActiveChanged(GameObject& object, bool active);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& c);
    void RunPendingStarts();
    // An entry of the per-frame lists: the component and its transform side by side, so the
    // walk can ask for both ahead of their turn from the list alone.
    struct Listed {
        Component* component;
        Transform* transform;
    };
    void RunList(std::vector<Listed>& list, void (Component::*fn)());
    void CompactLists();
    template <typename Entry>
    static void Unlist(std::vector<Entry>& list, int32_t& slot, bool& dirty);
    template <typename Entry>
    static void Enlist(std::vector<Entry>& list, int32_t& slot, Entry entry);
    void NotifyActiveChanged(GameObject& o, bool active);
    void SetSceneRecursive(GameObject& o, Scene* s);
    void DetachFromParent(GameObject& object, std::unique_ptr<GameObject>& holder);

    TransformStore transforms_;  // first in, last out: every object of the world gives its transform back here
    Time time_;
    RoutineScheduler routines_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<TweenSystem> tweens_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<ResourceStore> resources_;
    std::unique_ptr<SceneManager> scenes_;
    Services* services_;
    PreferenceStore* prefs_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;

    std::vector<Listed> updateList_, fixedList_, lateList_;
    std::vector<Component*> startList_;
    bool listsDirty_ = false;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    struct TimedDestroy {
        Weak<GameObject> object;
        double at;
    };
    std::vector<TimedDestroy> timedDestroy_;
    std::vector<WorldObserver*> observers_;
    std::vector<std::shared_ptr<SceneArena>> keptArenas_;
    // The lists a tree copy works with, kept between copies so a copy takes no heap call for
    // them (a copy made while another one runs makes its own).
    friend class TreeCopier;
    std::vector<const Object*> copySources_;
    std::vector<std::pair<const Component*, Component*>> copyPairs_;
    bool copyListsTaken_ = false;
    bool inFrame_ = false;
    bool appPaused_ = false;
    int waking_ = 0;  // nesting of Awake/OnEnable passes
};

}  // namespace eng
