#pragma once
// The runtime of one game: scene objects, the lifecycle of their components,
// the frame loop, routines, delayed calls and the platform systems (physics,
// navigation, tweens, rendering ...) that plug into the loop.
//
// One frame (`Step`):
//   1. pending Start of components enabled since the last frame
//   2. physics steps at the fixed step, as many as the elapsed time needs; each
//      runs FixedUpdate, then the systems' PhysicsStep (simulation, trigger and
//      collision callbacks), then routines waiting for a physics step
//   3. pending Start (objects created during physics), then Update
//   4. systems' FrameUpdate (tweens, animators, agents ...)
//   5. routines waiting for a frame, seconds or a condition; delayed calls
//   6. LateUpdate, then systems' LateFrame (camera rig)
//   7. destruction of objects marked during the frame (or whose delay ran out)
//   8. scene change if one was asked for; systems' FrameEnd (store commit)
// Rendering is the app's business, after Step.
//
// Lifecycle:
//   - A component added to an active object runs Awake and OnEnable at once;
//     Start runs before its first Update (at the next Start point).
//   - Inside a load batch (`BeginBatch`/`EndBatch`, used by the scene and
//     template loaders) objects are only built; EndBatch then runs Awake and
//     OnEnable of every component of the active objects, in creation order,
//     and only later does any Start run.
//   - Objects created during a frame do not get Update in that frame.
//   - An error escaping a hook is logged with object, component and hook and
//     the loop goes on with the next component.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Time.h"

namespace platform {

/// Takes back objects instead of their freeing (the template pool): asked
/// first by the destruction of every object marked with Destroy, in the
/// order and at the moment the world destroys it; never when the whole scene
/// goes (DestroyAll).
class Recycler {
public:
    virtual ~Recycler() = default;
    /// True when it took `object`, whose life it ended as a destruction would;
    /// false lets the world destroy and free it as usual.
    virtual bool Recycle(GameObject& object) = 0;
};

/// A platform service that takes part in the frame loop.
class System {
public:
    virtual ~System() = default;
    virtual void PhysicsStep(float /*dt*/) {}
    virtual void FrameUpdate(float /*dt*/) {}
    virtual void LateFrame(float /*dt*/) {}
    virtual void FrameEnd() {}
    /// Before every object of the current scene is destroyed.
    virtual void SceneUnloading() {}
    /// After a scene's objects were created and woken (navmesh bake ...).
    virtual void SceneLoaded() {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- objects ---------------------------------------------------------
    /// Creates an (active) object, as a root or under `parent`.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    /// Marks an object (and its children) for destruction at the end of this
    /// frame, or after `delay` seconds of game time.
    void Destroy(GameObject* object, float delay = 0.0f);
    /// Destroys every object at once (scene unload, shutdown).
    void DestroyAll();
    /// The one recycler asked before an object marked with Destroy is freed (null: none).
    void SetRecycler(Recycler* recycler) { recycler_ = recycler; }
    Recycler* GetRecycler() const { return recycler_; }
    const std::vector<GameObject*>& Roots() const { return roots_; }
    std::size_t ObjectCount() const { return objects_.size(); }
    /// First object with this name anywhere, or null (tests and tools).
    GameObject* FindObject(std::string_view name) const;
    /// Every component of type T on active objects (or on all with
    /// includeInactive), below the listed roots (GameObject::SetListed).
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        FindComponents(out, includeInactive);
        return out;
    }
    /// As above into `out` (cleared first), keeping its storage.
    template <class T>
    void FindComponents(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        for (GameObject* r : roots_)
            if (r->Listed()) r->CollectInChildren(out, includeInactive);
    }

    // --- load batches ----------------------------------------------------
    void BeginBatch();
    void EndBatch();
    bool InBatch() const { return batchDepth_ > 0; }

    // --- frame loop ------------------------------------------------------
    /// Runs one frame of `frameTime` seconds.
    void Step(float frameTime);
    const Time& GetTime() const { return time_; }
    void SetFixedDeltaTime(float dt) { time_.fixedDeltaTime = dt; }
    /// Most physics steps one frame may run (keeps a slow frame from spiralling).
    void SetMaxPhysicsStepsPerFrame(int n) { maxStepsPerFrame_ = n; }

    RoutineScheduler& Routines() { return routines_; }

    // --- systems and services -------------------------------------------
    /// Systems run in ascending `order`, then in the order added.
    void AddSystem(System* system, int order = 0);
    void RemoveSystem(System* system);
    /// Services by type, in a table indexed by TypeSlot<T>() (a read per Get).
    template <class T> void Provide(T* service) {
        const std::uint32_t slot = TypeSlot<T>();
        if (slot >= services_.size()) services_.resize(slot + 1, nullptr);
        services_[slot] = service;
    }
    template <class T> T* Get() const {
        const std::uint32_t slot = TypeSlot<T>();
        return slot < services_.size() ? static_cast<T*>(services_[slot]) : nullptr;
    }

    // --- scene change ----------------------------------------------------
    /// Asks for the current scene to be replaced at the end of this frame:
    /// every object is destroyed, then `load` builds the next scene.
    void RequestSceneChange(std::function<void(World&)> load);
    bool SceneChangePending() const { return static_cast<bool>(pendingScene_); }
    /// Replaces the scene now with the one asked for (no-op when none is):
    /// the end-of-frame step, and scene loaders whose scene forwards to
    /// another while it wakes, before any of its Start hooks runs.
    void RunPendingSceneChange();
    void CancelSceneChange() { pendingScene_ = nullptr; }
    /// Called by scene loaders when a scene's objects exist and are awake.
    void NotifySceneLoaded();

private:
    friend class GameObject;
    friend class Component;

    struct Invocation {
        Component* owner;
        void (*thunk)(Component*);
        double when;
        bool cancelled;
    };
    struct DelayedDestroy {
        Ref<GameObject> object;
        double when;
    };
    struct SystemEntry {
        System* system;
        int order;
    };

    // lifecycle (World.cpp)
    void Attached(Component* c);
    void ActivateTree(GameObject* go);
    void DeactivateTree(GameObject* go);
    void WakeComponent(Component* c);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void RunStarts();
    void DestroyNow(GameObject* go);
    void FreeObject(GameObject* go);
    /// Lists of objects for one walk over a subtree, on storage kept from
    /// earlier walks (objects are destroyed every few frames).
    class ObjectList;
    void ProcessDestroyQueue();
    void ProcessInvokes();
    void EnterLists(Component* c);
    void LeaveLists(Component* c);
    void Compact();
    void PhysicsStepOnce();
    template <class F> void Guard(Component* c, const char* hook, F&& f);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> updateList_, lateList_, fixedList_;
    bool listsDirty_ = false;
    std::vector<Component*> startQueue_;
    std::vector<Component*> startBatch_;  // the starts being run, storage kept
    std::vector<GameObject*> batchObjects_;
    int batchDepth_ = 0;
    std::vector<Ref<GameObject>> destroyQueue_;  // weak: a queued child may go with its parent
    std::vector<Ref<GameObject>> destroyBatch_;  // the queue being worked off, storage kept
    std::vector<std::vector<GameObject*>> spareLists_;  // storage of ObjectLists not in use
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Invocation> invokes_;
    std::vector<SystemEntry> systems_;
    std::vector<void*> services_;
    std::function<void(World&)> pendingScene_;
    RoutineScheduler routines_;
    Time time_;
    double physicsAccumulator_ = 0.0;
    int maxStepsPerFrame_ = 8;
    bool destroyingAll_ = false;
    Recycler* recycler_ = nullptr;
};

}  // namespace platform
