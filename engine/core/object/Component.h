#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/core/object/GameObject.h"
#include "engine/core/object/Object.h"
#include "engine/core/routine/Routine.h"
#include "engine/core/routine/RoutineHost.h"

namespace eng {

class Collider;
class TypeInfo;

// Base of every behaviour. The engine calls, in this order over a component's life:
//   Awake      once, when its object is first active in the hierarchy (scene load, creation)
//   OnEnable   each time it becomes enabled and active
//   Start      once, before its first frame or physics step
//   FixedUpdate / Update / LateUpdate  (only for the kinds it listens to, see Listen)
//   OnTriggerEnter / OnTriggerStay / OnTriggerExit
//   OnDisable  each time it stops being enabled and active (its routines end here)
//   OnDestroy  once, when it or its object is destroyed
class Component : public Object, public RoutineHost {
public:
    enum Callback : uint8_t {
        kUpdate = 1 << 0,
        kFixedUpdate = 1 << 1,
        kLateUpdate = 1 << 2,
    };

    Component() = default;
    ~Component() override;

    // Components come from the component pool (see ComponentPool.h), so that those of one type
    // lie side by side in the order the frame walks them.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* p, std::size_t bytes) noexcept;
    static void* operator new(std::size_t bytes, std::align_val_t align) { return ::operator new(bytes, align); }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept { ::operator delete(p, align); }

    GameObject& gameObject() const { return *owner_; }
    bool attached() const { return owner_ != nullptr; }   // on an object (always, once made by the engine)
    Transform& transform() const { return *transform_; }  // its object's, kept at hand
    World& world() const { return owner_->world(); }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

    // Reflection: the registered type of this component (null for unregistered helper types).
    const TypeInfo* type() const { return type_; }

    // Timed routines hosted by this component; they end when it is disabled or destroyed.
    // The routine runs at once up to its first wait. Returns a null handle when the
    // component is not active and enabled (the routine is then dropped, as the engine
    // never runs routines on inactive hosts).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The app went to the background (true) or came back (false); the game clock stands still
    // in between. Called on every component of the loaded scenes.
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    // The system is short of memory: let go of what can be made again.
    virtual void OnLowMemory() {}

protected:
    // Declares which per-frame callbacks this component wants; components that listen to
    // none cost nothing per frame. Call from the constructor.
    void Listen(uint8_t callbacks) { listens_ = callbacks; }

private:
    friend class GameObject;
    friend class World;
    friend class ComponentRegistry;
    friend class ObjectReader;
    friend class TreeCopier;

    // What the frame's walk reads (the transform and the flags) comes first, so that with the
    // virtual table pointer it shares the component's first cache line.
    Transform* transform_ = nullptr;
    uint8_t listens_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool pendingDestroy_ = false;
    bool destroyed_ = false;
    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    int32_t updateSlot_ = -1, fixedSlot_ = -1, lateSlot_ = -1, startSlot_ = -1;
};

}  // namespace eng
