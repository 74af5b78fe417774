// The one place where the lifecycle of scene objects and components is
// dispatched, and the frame loop that drives it (see World.h for the order).
#include "platform/runtime/World.h"

#include <algorithm>
#include <exception>

#include "platform/runtime/Log.h"

namespace platform {

// Tolerance in seconds for sums of frame times that land just short of a due time: 0.0199999 still
// counts as having reached 0.02.
static constexpr double kTimeEpsilon = 1e-6;

// ===== GameObject ==========================================================

GameObject::GameObject(World* world, std::string name) : world_(world), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

std::string GameObject::Path() const {
    std::string path = name_;
    // Prepends each ancestor's name, so the root comes first, as in "Level/Gate/Lever".
    for (const Transform* t = transform_.Parent(); t; t = t->Parent()) path = t->GetGameObject()->Name() + "/" + path;
    return path;
}

// Reads the flags up the chain on every call; nothing is cached, so a changed ancestor needs no
// update here.
bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
        if (!t->GetGameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool was = ActiveInHierarchy();
    activeSelf_ = active;
    const bool now = ActiveInHierarchy();
    // Under an inactive ancestor only the flag changes and no hook runs. An object still in a
    // batch gets its hooks from EndBatch, which reads the flag then.
    if (pendingBirth_ || was == now) return;
    if (now) world_->ActivateTree(this);
    else world_->DeactivateTree(this);
}

// The object keeps ownership; the returned pointer is borrowed. On an active object outside a
// batch, Awake and OnEnable have already run by the time this returns.
Component* GameObject::AddComponent(std::unique_ptr<Component> c, HookMask hooks, const char* typeName) {
    Component* raw = c.get();
    Attach(std::move(c), hooks, typeName);
    return raw;
}

void GameObject::Attach(std::unique_ptr<Component> c, HookMask hooks, const char* typeName) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->hooks_ = hooks;
    // typeid on the dereferenced object gives the most-derived class, which is what the cast
    // tables are indexed by.
    raw->classId_ = detail::ComponentClassId(typeid(*raw));
    if (typeName) raw->typeName_ = typeName;
    components_.push_back(std::move(c));
    // Must come last: it can run Awake, which needs the owner, hooks and class id set and the
    // component in the object's list.
    world_->Attached(raw);
}

void GameObject::ChangeParent(Transform* parent, bool worldPositionStays) {
    // World placement and activity both depend on the old parent chain, so they are read before
    // the link is cut.
    const glm::vec3 pos = transform_.Position();
    const glm::quat rot = transform_.Rotation();
    const glm::vec3 scale = transform_.LossyScale();
    const bool was = ActiveInHierarchy();

    // An object is either in its parent's child list or in the world's roots, so leaving one means
    // entering the other.
    if (transform_.parent_) transform_.DetachFromParent();
    else world_->roots_.erase(std::remove(world_->roots_.begin(), world_->roots_.end(), this), world_->roots_.end());
    if (parent) {
        transform_.parent_ = parent;
        parent->children_.push_back(&transform_);
    } else {
        world_->roots_.push_back(this);
    }
    // A former root didn't pass through DetachFromParent, so its cached placement may still be
    // marked clean.
    transform_.MarkWorldDirty();
    if (worldPositionStays) {
        transform_.SetPosition(pos);
        transform_.SetRotation(rot);
        // Picks the local scale whose product with the parent's gives the old world scale: 6 under
        // a parent of 2 becomes 3. On an axis where the parent's scale is 0, the old world value
        // is taken as it is instead of dividing.
        const glm::vec3 ps = parent ? parent->LossyScale() : glm::vec3(1.0f);
        transform_.SetLocalScale(glm::vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                           ps.z != 0 ? scale.z / ps.z : scale.z));
    }
    const bool now = ActiveInHierarchy();
    // The move itself can switch the object on or off, for example when an active object goes
    // under an inactive parent.
    if (pendingBirth_ || was == now) return;
    if (now) world_->ActivateTree(this);
    else world_->DeactivateTree(this);
}

// Physics callbacks go to every woken component with the hook, enabled or not:
// disabling a component does not take its object out of the physics world
// (a trigger volume keeps its visitor list while its component is off).
template <class F>
void GameObject::SendPhysicsHook(HookMask hook, const char* name, F&& call) {
    // By index with the size read anew, because a callback may add components and make the vector
    // reallocate.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // Each call is guarded on its own, so one that throws doesn't keep the remaining
        // components from being told.
        if ((c->hooks_ & hook) && c->awoken_) world_->Guard(c, name, [&] { call(c); });
    }
}

void GameObject::SendTriggerEnter(Collider& other) {
    SendPhysicsHook(kHookTriggerEnter, "OnTriggerEnter", [&](Component* c) { c->OnTriggerEnter(other); });
}
void GameObject::SendTriggerStay(Collider& other) {
    SendPhysicsHook(kHookTriggerStay, "OnTriggerStay", [&](Component* c) { c->OnTriggerStay(other); });
}
void GameObject::SendTriggerExit(Collider& other) {
    SendPhysicsHook(kHookTriggerExit, "OnTriggerExit", [&](Component* c) { c->OnTriggerExit(other); });
}
void GameObject::SendCollisionEnter(const Collision& collision) {
    SendPhysicsHook(kHookCollisionEnter, "OnCollisionEnter", [&](Component* c) { c->OnCollisionEnter(collision); });
}

// ===== Component ===========================================================

Component::~Component() = default;

Transform* Component::GetTransform() const { return gameObject_->GetTransform(); }
World& Component::GetWorld() const { return gameObject_->GetWorld(); }
const Time& Component::GetTime() const { return gameObject_->GetWorld().GetTime(); }

const char* Component::TypeName() const { return typeName_ ? typeName_ : typeid(*this).name(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is stored even when no hook can run yet; activation, attaching and EndBatch read it
    // later.
    if (!gameObject_ || gameObject_->pendingBirth_ || !gameObject_->ActiveInHierarchy()) return;
    World& w = GetWorld();
    if (enabled) {
        w.WakeComponent(this);
        // Awake may have disabled this component or deactivated its object, so both are checked
        // again.
        if (enabled_ && gameObject_->ActiveInHierarchy()) w.EnableComponent(this);
    } else {
        w.DisableComponent(this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Only the object's activity matters: a disabled component on an active object can still start
    // routines. On refusal the returned handle is empty and tests false.
    if (!gameObject_ || !gameObject_->ActiveInHierarchy()) {
        Log().warn("routine of {} on '{}' not started: its object is inactive", TypeName(),
                   gameObject_ ? gameObject_->Path() : std::string("?"));
        return {};
    }
    return GetWorld().routines_.Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (handle) GetWorld().routines_.Stop(handle);
    // Cleared even when the routine had already ended, so the caller's handle tests false
    // afterwards.
    handle = {};
}

void Component::StopAllRoutines() { GetWorld().routines_.StopAllOf(this); }

void Component::ScheduleInvoke(InvokeThunk thunk, float delay) {
    World& w = GetWorld();
    // The due time is absolute game time. A call with zero delay made in Update runs later in the
    // same frame, while one made from inside a delayed call waits for the next frame.
    w.invokes_.push_back(World::Invocation{this, thunk, w.time_.time + static_cast<double>(delay), false});
    // Counts this component's entries that aren't cancelled, so cancelling and querying can skip
    // the scan at zero.
    ++invokeCount_;
}

void Component::CancelInvoke(InvokeThunk thunk) {
    if (invokeCount_ == 0) return;
    for (auto& inv : GetWorld().invokes_)
        if (!inv.cancelled && inv.owner == this && inv.thunk == thunk) {
            // Marked rather than erased, since ProcessInvokes may be walking this list by index;
            // it erases marked entries at its end.
            inv.cancelled = true;
            --invokeCount_;
        }
}

bool Component::IsInvoking(InvokeThunk thunk) const {
    if (invokeCount_ == 0) return false;
    for (const auto& inv : GetWorld().invokes_)
        if (!inv.cancelled && inv.owner == this && inv.thunk == thunk) return true;
    return false;
}

void Component::CancelAllInvokes() {
    if (invokeCount_ == 0) return;
    for (auto& inv : GetWorld().invokes_)
        if (!inv.cancelled && inv.owner == this) inv.cancelled = true;
    invokeCount_ = 0;
}

// ===== World: objects ======================================================

// Room for a battle's worth of objects going at once, so a new peak of
// destructions in play takes nothing from the heap.
World::World() {
    constexpr std::size_t kDestroyRoom = 64;
    destroyQueue_.reserve(kDestroyRoom);
    destroyBatch_.reserve(kDestroyRoom);
    delayedDestroys_.reserve(kDestroyRoom);
}

// Runs here so that OnDestroy hooks still find the world's members alive.
World::~World() { DestroyAll(); }

GameObject* World::CreateObject(std::string name, Transform* parent) {
    auto go = std::make_unique<GameObject>(this, std::move(name));
    GameObject* raw = go.get();
    // The object's slot in objects_, which lets FreeObject remove it without a search.
    raw->worldIndex_ = objects_.size();
    objects_.push_back(std::move(go));
    if (parent) {
        raw->transform_.parent_ = parent;
        parent->children_.push_back(&raw->transform_);
    } else {
        roots_.push_back(raw);
    }
    // Inside a batch, hooks wait for EndBatch, so components can be added and the hierarchy linked
    // before any Awake sees them.
    if (batchDepth_ > 0) {
        raw->pendingBirth_ = true;
        batchObjects_.push_back(raw);
    }
    return raw;
}

GameObject* World::FindObject(std::string_view name) const {
    // Searches inactive objects too. Removal swaps entries around, so with duplicate names the one
    // returned needn't be the oldest.
    for (const auto& o : objects_)
        if (o->Name() == name) return o.get();
    return nullptr;
}

void World::Destroy(GameObject* object, float delay) {
    if (!object) return;
    if (delay > 0.0f) {
        // Held by Ref, so an object freed earlier simply reads null when the time comes.
        // destroying_ stays false, which lets an immediate Destroy overtake the delayed one.
        delayedDestroys_.push_back(DelayedDestroy{Ref<GameObject>(object), time_.time + delay});
        return;
    }
    if (object->destroying_) return;
    // Prevents a second queue entry. The object itself lives on until ProcessDestroyQueue, so
    // pointers to it stay usable for the rest of the frame's hooks.
    object->destroying_ = true;
    destroyQueue_.emplace_back(object);
}

void World::DestroyAll() {
    // Keeps DestroyNow from handing objects to the recycler, so each root is really freed and the
    // loop below can empty the list.
    destroyingAll_ = true;
    while (!roots_.empty()) DestroyNow(roots_.back());
    destroyQueue_.clear();
    delayedDestroys_.clear();
    startQueue_.clear();
    invokes_.clear();
    routines_.Sweep();
    // Leaving the per-frame lists only nulls slots; this closes the gaps.
    Compact();
    destroyingAll_ = false;
}

// A scratch list borrowed from the world for one scope. Nested tree walks each hold their own, so
// a recursive call can't overwrite its caller's list, and returning the storage saves allocating
// it again.
class World::ObjectList {
public:
    explicit ObjectList(World& w) : w_(w) {
        if (!w_.spareLists_.empty()) {
            list.swap(w_.spareLists_.back());
            w_.spareLists_.pop_back();
        }
    }
    ~ObjectList() {
        // Drops the pointers but keeps the capacity for the next borrower.
        list.clear();
        w_.spareLists_.push_back(std::move(list));
    }
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;
    std::vector<GameObject*> list;

private:
    World& w_;
};

void World::DestroyNow(GameObject* go) {
    // A pooled copy goes back to its pool here, where it would be freed.
    if (recycler_ && !destroyingAll_ && go->destroying_ && recycler_->Recycle(*go)) {
        // Without the reset, a later Destroy of the recycled object would return early and do
        // nothing.
        go->destroying_ = false;
        return;
    }
    // OnDisable thus comes before OnDestroy. An object still in a batch was never enabled and has
    // nothing to undo.
    if (go->ActiveInHierarchy() && !go->pendingBirth_) DeactivateTree(go);
    // OnDestroy for every woken component of the subtree, children first.
    ObjectList subtreeList(*this), stackList(*this);
    std::vector<GameObject*>& subtree = subtreeList.list;
    std::vector<GameObject*>& stack = stackList.list;
    stack.push_back(go);
    // Lists each parent ahead of its descendants; the reverse walk further down therefore reaches
    // children first.
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        subtree.push_back(o);
        for (Transform* child : o->transform_.Children()) stack.push_back(child->GetGameObject());
    }
    // Out of the frame loop: no routine, delayed call, Start or per-frame step.
    auto forget = [this](Component* c) {
        routines_.StopAllOf(c);
        c->CancelAllInvokes();
        // The queue holds raw pointers, so an entry left behind would outlive the component.
        if (c->startQueued_) {
            startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), c), startQueue_.end());
            c->startQueued_ = false;
        }
        LeaveLists(c);
    };
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        // By index: OnDestroy may add components to its own object.
        for (std::size_t i = 0; i < (*it)->components_.size(); ++i) {
            Component* c = (*it)->components_[i].get();
            forget(c);
            if (c->awoken_ && (c->hooks_ & kHookOnDestroy)) Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    }
    // Whatever an OnDestroy started (routines, delayed calls, new components
    // or children) goes with the object instead of outliving it.
    subtree.assign(1, go);
    // The list grows while it is read, hence the index. Children that an OnDestroy created are
    // cleaned up and freed, but their own OnDestroy isn't called.
    for (std::size_t k = 0; k < subtree.size(); ++k) {
        for (std::size_t i = 0; i < subtree[k]->components_.size(); ++i) forget(subtree[k]->components_[i].get());
        for (Transform* child : subtree[k]->transform_.Children()) subtree.push_back(child->GetGameObject());
    }
    FreeObject(go);
}

void World::FreeObject(GameObject* go) {
    if (go->transform_.parent_) go->transform_.DetachFromParent();
    else roots_.erase(std::remove(roots_.begin(), roots_.end(), go), roots_.end());
    ObjectList subtreeList(*this);
    std::vector<GameObject*>& subtree = subtreeList.list;
    subtree.push_back(go);
    for (std::size_t i = 0; i < subtree.size(); ++i)
        for (Transform* child : subtree[i]->transform_.Children()) subtree.push_back(child->GetGameObject());
    // EndBatch will dereference the batch's raw pointers, so freed objects must leave that list
    // too.
    if (batchDepth_ > 0)
        for (GameObject* o : subtree)
            batchObjects_.erase(std::remove(batchObjects_.begin(), batchObjects_.end(), o), batchObjects_.end());
    // Free leaves first so no transform outlives... nothing refers back up.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* o = *it;
        const std::size_t idx = o->worldIndex_;
        // Removes by swapping with the last entry: taking slot 1 out of five moves the object from
        // slot 4 into slot 1, and its stored index must follow.
        if (idx != objects_.size() - 1) {
            std::swap(objects_[idx], objects_.back());
            objects_[idx]->worldIndex_ = idx;
        }
        objects_.pop_back();  // frees o and its components; their Refs now read null
    }
}

void World::ProcessDestroyQueue() {
    if (!delayedDestroys_.empty()) {
        // Destroy without a delay adds only to destroyQueue_, so the list being walked doesn't
        // change underneath.
        for (auto& d : delayedDestroys_)
            if (time_.time + kTimeEpsilon >= d.when) {
                if (GameObject* o = d.object.Get()) Destroy(o);
                d.object.Reset();
            }
        // Drops the entries reset above together with those whose object was already gone.
        std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object; });
    }
    while (!destroyQueue_.empty()) {
        // Destroy hooks queue more into destroyQueue_ meanwhile (on the batch's old storage).
        destroyBatch_.clear();
        destroyBatch_.swap(destroyQueue_);
        // When a parent and its child are both queued and the parent goes first, the child's Ref
        // reads null and is skipped.
        for (auto& r : destroyBatch_)
            if (GameObject* o = r.Get()) DestroyNow(o);
    }
    destroyBatch_.clear();
    routines_.Sweep();
}

// ===== World: lifecycle ====================================================

template <class F>
void World::Guard(Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogHookError(c, hook, e.what());
    } catch (...) {
        LogHookError(c, hook, "unknown error");
    }
}

void World::Attached(Component* c) {
    GameObject* go = c->gameObject_;
    // Hooks not run now come later, from ActivateTree or EndBatch.
    if (go->pendingBirth_ || !go->ActiveInHierarchy()) return;
    WakeComponent(c);
    if (c->enabled_ && go->ActiveInHierarchy()) EnableComponent(c);
}

void World::WakeComponent(Component* c) {
    if (c->awoken_) return;
    // Set before the hook, so an Awake that toggles its own component or object can't run Awake a
    // second time.
    c->awoken_ = true;
    if (c->hooks_ & kHookAwake) Guard(c, "Awake", [c] { c->Awake(); });
}

void World::EnableComponent(Component* c) {
    if (c->running_) return;
    // Flag, lists and Start queue are all set before OnEnable, so a hook that disables its own
    // component finds complete state to undo.
    c->running_ = true;
    EnterLists(c);
    // Start is due once in a component's life; enabling again after it has started queues nothing.
    if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        startQueue_.push_back(c);
    }
    if (c->hooks_ & kHookOnEnable) Guard(c, "OnEnable", [c] { c->OnEnable(); });
}

void World::DisableComponent(Component* c) {
    if (!c->running_) return;
    c->running_ = false;
    LeaveLists(c);
    if (c->hooks_ & kHookOnDisable) Guard(c, "OnDisable", [c] { c->OnDisable(); });
}

void World::ActivateTree(GameObject* go) {
    // A child switched off by its own flag ends the walk, leaving its whole branch off.
    if (!go->activeSelf_ || go->pendingBirth_) return;
    Ref<GameObject> self(go);
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
        // Hooks may free or deactivate the object. The Ref is tested first, because go must not be
        // touched once it reads null.
        if (!self || !go->ActiveInHierarchy()) return;
        Component* c = go->components_[i].get();
        WakeComponent(c);
        if (c->enabled_ && go->ActiveInHierarchy()) EnableComponent(c);
    }
    // The children as they are now (hooks may re-parent), on kept storage.
    ObjectList childList(*this);
    std::vector<GameObject*>& children = childList.list;
    for (Transform* child : go->transform_.Children()) children.push_back(child->GetGameObject());
    for (GameObject* child : children) {
        if (!self || !go->ActiveInHierarchy()) return;
        ActivateTree(child);
    }
}

void World::DeactivateTree(GameObject* go) {
    if (go->pendingBirth_) return;
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        DisableComponent(c);
        // Routines are stopped for good, including those of disabled components, and reactivation
        // doesn't resume them. Delayed calls are left pending.
        routines_.StopAllOf(c);
    }
    ObjectList childList(*this);
    std::vector<GameObject*>& children = childList.list;
    for (Transform* child : go->transform_.Children()) children.push_back(child->GetGameObject());
    // A child whose own flag is off was shut down earlier and is skipped.
    for (GameObject* child : children)
        if (child->activeSelf_) DeactivateTree(child);
}

void World::BeginBatch() { ++batchDepth_; }

void World::EndBatch() {
    // Batches nest and only the outermost end dispatches: after two BeginBatch calls the first
    // EndBatch just lowers the depth to 1. An end without a begin is ignored.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    std::vector<GameObject*> born;
    // The depth is 0 by now, so objects created by the hooks below get theirs at once instead of
    // joining this list.
    born.swap(batchObjects_);
    std::vector<Ref<GameObject>> refs;
    refs.reserve(born.size());
    for (GameObject* o : born) {
        // Every flag is cleared before the first hook, so an Awake that activates another object
        // of the batch takes effect.
        o->pendingBirth_ = false;
        refs.emplace_back(o);
    }
    for (auto& r : refs) {
        GameObject* go = r.Get();
        if (!go || !go->ActiveInHierarchy()) continue;
        // Objects follow creation order, and one object's components are woken and enabled before
        // the next object's turn. The Ref is tested each round because a hook may free the object.
        for (std::size_t i = 0; i < go->components_.size() && r && go->ActiveInHierarchy(); ++i) {
            Component* c = go->components_[i].get();
            WakeComponent(c);
            if (c->enabled_ && go->ActiveInHierarchy()) EnableComponent(c);
        }
    }
}

void World::RunStarts() {
    // Repeats until nothing is queued, so components enabled by a Start are started in this same
    // call.
    while (!startQueue_.empty()) {
        // Start hooks queue more into startQueue_ meanwhile (on the batch's
        // old storage): the two lists trade storage and keep it.
        std::vector<Component*>& batch = startBatch_;
        batch.clear();
        batch.swap(startQueue_);
        // Cleared up front, so a component disabled and enabled again during the batch can queue
        // anew.
        for (Component* c : batch) c->startQueued_ = false;
        for (std::size_t i = 0; i < batch.size(); ++i) {
            Component* c = batch[i];
            // A component disabled while waiting is dropped here without being marked started; its
            // next enabling queues it again.
            if (!c->running_ || c->started_) continue;
            c->started_ = true;
            if (c->hooks_ & kHookStart) Guard(c, "Start", [c] { c->Start(); });
        }
    }
}

void World::EnterLists(Component* c) {
    auto enter = [&](std::vector<Component*>& list, int& index, HookMask bit) {
        // An index of 0 or more means already listed; -1 means absent.
        if (!(c->hooks_ & bit) || index >= 0) return;
        index = static_cast<int>(list.size());
        list.push_back(c);
    };
    enter(updateList_, c->updateIndex_, kHookUpdate);
    enter(lateList_, c->lateIndex_, kHookLateUpdate);
    enter(fixedList_, c->fixedIndex_, kHookFixedUpdate);
}

void World::LeaveLists(Component* c) {
    auto leave = [&](std::vector<Component*>& list, int& index) {
        if (index < 0) return;
        // A frame loop may be walking this list, so the slot is nulled instead of erased and the
        // other indices stay valid until Compact.
        list[static_cast<std::size_t>(index)] = nullptr;
        index = -1;
        listsDirty_ = true;
    };
    leave(updateList_, c->updateIndex_);
    leave(lateList_, c->lateIndex_);
    leave(fixedList_, c->fixedIndex_);
}

void World::Compact() {
    if (!listsDirty_) return;
    listsDirty_ = false;
    // Closes gaps while keeping the order: [A, null, C] becomes [A, C], and C's stored index goes
    // from 2 to 1. It moves entries, so it may run only between the loops over these lists.
    auto compact = [](std::vector<Component*>& list, int Component::*index) {
        std::size_t w = 0;
        for (std::size_t r = 0; r < list.size(); ++r) {
            if (!list[r]) continue;
            list[w] = list[r];
            list[w]->*index = static_cast<int>(w);
            ++w;
        }
        list.resize(w);
    };
    compact(updateList_, &Component::updateIndex_);
    compact(lateList_, &Component::lateIndex_);
    compact(fixedList_, &Component::fixedIndex_);
}

// ===== World: frame loop ===================================================

void World::AddSystem(System* system, int order) {
    systems_.push_back(SystemEntry{system, order});
    // Stable, so systems with equal order keep the sequence in which they were added.
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const SystemEntry& a, const SystemEntry& b) { return a.order < b.order; });
}

void World::RemoveSystem(System* system) {
    std::erase_if(systems_, [system](const SystemEntry& e) { return e.system == system; });
}

// A later request in the same frame replaces an earlier one; the change itself waits for the end
// of Step.
void World::RequestSceneChange(std::function<void(World&)> load) { pendingScene_ = std::move(load); }

void World::RunPendingSceneChange() {
    if (!pendingScene_) return;
    // Taken out before it runs, so the loader can request another change, which then happens in
    // the next frame.
    auto load = std::move(pendingScene_);
    pendingScene_ = nullptr;
    // Systems are told while the old scene's objects still exist.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->SceneUnloading();
    DestroyAll();
    load(*this);
}

void World::NotifySceneLoaded() {
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->SceneLoaded();
}

void World::PhysicsStepOnce() {
    const float dt = time_.fixedDeltaTime;
    time_.deltaTime = dt;
    // The count is fixed up front: components enabled during the pass are appended behind it and
    // wait for the next one, while those disabled leave nulls that the loop skips.
    const std::size_t n = fixedList_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = fixedList_[i]; c && c->started_) Guard(c, "FixedUpdate", [c] { c->FixedUpdate(); });
    Compact();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->PhysicsStep(dt);
    ++time_.physicsSteps;
    routines_.ResumePhysics(time_.physicsSteps);
    // Hooks in the rest of the frame read the frame's own delta again.
    time_.deltaTime = time_.frameDeltaTime;
}

void World::ProcessInvokes() {
    if (invokes_.empty()) return;
    // Calls scheduled by the calls below land behind this count and wait a frame. Entries are
    // reached by index, as adding one may reallocate the list.
    const std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled || time_.time + kTimeEpsilon < invokes_[i].when) continue;
        // Marked and uncounted before running, so the call can schedule itself again, and
        // cancelling it from inside doesn't lower the count twice.
        invokes_[i].cancelled = true;
        Component* c = invokes_[i].owner;
        auto thunk = invokes_[i].thunk;
        --c->invokeCount_;
        Guard(c, "delayed call", [c, thunk] { thunk(c); });
    }
    std::erase_if(invokes_, [](const Invocation& inv) { return inv.cancelled; });
}

void World::Step(float frameTime) {
    ++time_.frameCount;
    time_.frameDeltaTime = frameTime;
    time_.deltaTime = frameTime;
    time_.time += static_cast<double>(frameTime);
    // Set before any hook, so a wait begun this frame is measured from this frame's time.
    routines_.SetClock(time_.frameCount, time_.time);

    RunStarts();

    physicsAccumulator_ += static_cast<double>(frameTime);
    const double fixed = static_cast<double>(time_.fixedDeltaTime);
    int steps = 0;
    // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 into the next frame.
    while (physicsAccumulator_ + kTimeEpsilon >= fixed && steps < maxStepsPerFrame_) {
        physicsAccumulator_ -= fixed;
        PhysicsStepOnce();
        ++steps;
    }
    // When the cap leaves whole steps undone, the backlog is dropped; otherwise one slow frame
    // would burden the following ones with extra steps.
    if (steps == maxStepsPerFrame_ && physicsAccumulator_ >= fixed) physicsAccumulator_ = 0.0;

    // Run again so that components enabled during physics get Start before their first Update.
    RunStarts();
    const std::size_t n = updateList_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = updateList_[i]; c && c->started_) Guard(c, "Update", [c] { c->Update(); });
    Compact();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->FrameUpdate(frameTime);

    routines_.ResumeFrame(time_.frameCount, time_.time);
    // Delayed calls follow the routine waits and precede LateUpdate, which therefore sees the
    // results of both.
    ProcessInvokes();

    const std::size_t nl = lateList_.size();
    for (std::size_t i = 0; i < nl; ++i)
        if (Component* c = lateList_[i]; c && c->started_) Guard(c, "LateUpdate", [c] { c->LateUpdate(); });
    Compact();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->LateFrame(frameTime);

    // Freeing waits until the hook loops are over, so objects destroyed this frame still get its
    // LateUpdate.
    ProcessDestroyQueue();
    Compact();

    // Comes after the queue is emptied, when no loop over components is running and the whole
    // scene can be torn down.
    RunPendingSceneChange();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->FrameEnd();
}

}  // namespace platform
