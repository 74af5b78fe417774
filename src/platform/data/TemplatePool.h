#pragma once
// Copies of templates that are taken back instead of freed when they are
// destroyed, and handed out again, so that what the game creates and throws
// away all the time (projectiles, impacts, explosions) costs no heap
// allocation once the pool holds enough copies.
//
//     GameObject* shot = platform::TakeCopy(world, tpl, nullptr, muzzle, rotation);
//     ...
//     world.Destroy(shot, 0.1f);   // as for any object: the pool takes it back
//
// `TakeCopy` takes from the world's pool (`world.Get<TemplatePool>()`, which
// the game installs) and falls back to Instantiate in a world without one.
//
// The contract: a copy taken from the pool behaves as a fresh Instantiate.
//   - Take: a parked copy when there is one, else a new copy (the pool grows;
//     `Growths()` counts it, and benchmarks count such a frame with the
//     frames that copy a template for the first time). The copy is placed as
//     Instantiate would place it, then activated: every component runs Awake
//     and OnEnable, Start runs before its first Update.
//   - Destroy (World::Destroy, now or after a delay) ends the copy's life at
//     the moment and in the order the world destroys objects (the pool is
//     the world's Recycler): its components run OnDisable and OnDestroy
//     (children first), its routines and delayed calls end, and every object
//     and component of it gets a new handle, so Refs to it read null, event
//     handlers it attached are dropped and pending destructions of it are
//     void. Then it is put back to the template's designer values (names,
//     active flags, local placements below the root, components' enabled
//     flags and every reflected field; references inside the copy point into
//     the copy again) and parked, inactive, under one inactive root object of
//     the scene that is not listed, so no look through the scene's roots
//     finds it (World::FindComponents skips that root, inactive or not).
//   - Member state that no designer field holds is the component's own
//     business: Awake runs again in every life; anything else implements
//     `platform::Reusable` (runtime/Reusable.h), which the pool calls before
//     the next life's Awake.
//   - Handlers other objects attached to a copy's own events stay attached:
//     detach them when the copy goes (the OnEnable/OnDisable rule).
//   - A copy whose shape changed during its life (components or children
//     added or removed) is freed as usual instead of parked, as is a copy
//     that goes with a destroyed parent: the pool only forgets it.
//   - A scene change frees every copy, parked or in use; the pool starts
//     empty in the next scene.
//   - Prepare makes parked copies up front, while a level loads, so that its
//     play takes parked copies instead of copying the template: each user
//     asks for the copies it may have alive at once (a barrack its largest
//     squad, a gun its shots in flight) and the pool holds as many as all of
//     them asked for together. A prepared copy is copied under the parked
//     root and never wakes before it is taken: it registers with no system
//     (colliders, animators, agents) until its first life begins, exactly
//     where a copy made at that moment would. Its components that are
//     `Reusable` are asked to PrepareStorage, so that the first life
//     allocates no more than a later one. So are the components of the
//     scene's own objects still asleep when it has loaded (switched off
//     until a zone is bought): they wake in play.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/runtime/Object.h"
#include "platform/runtime/World.h"

namespace platform {

class GameObject;
class Template;
class Transform;

class TemplatePool final : public System, public Recycler {
public:
    /// Joins `world` as a system, its recycler and its TemplatePool service.
    explicit TemplatePool(World& world);
    ~TemplatePool() override;
    TemplatePool(const TemplatePool&) = delete;
    TemplatePool& operator=(const TemplatePool&) = delete;

    /// A copy of `tpl` under `parent` (a root when null) at the template's own local placement.
    GameObject* Take(const Template& tpl, Transform* parent = nullptr);
    /// As above, placed at a world `position` and `rotation`.
    GameObject* Take(const Template& tpl, Transform* parent, const glm::vec3& position, const glm::quat& rotation);

    /// Asks for `count` more copies of `tpl`: makes parked copies until the
    /// pool holds (in use and parked) as many as every Prepare of the current
    /// scene asked for together. Each copy made counts as a growth.
    void Prepare(const Template& tpl, std::size_t count);
    /// As Prepare, but the copies are made at the end of frames: all of them
    /// in a frame that loaded a scene, else a few a frame, so that a request
    /// made in play (a barrack opened by a zone bought) costs no long frame.
    /// A Take meanwhile makes a copy of its own when none is parked yet.
    void PrepareSoon(const Template& tpl, std::size_t count);
    /// Copies asked for by PrepareSoon and not made yet.
    std::size_t Pending() const;

    /// True for the root of a copy of this pool that is in use (taken, not yet parked).
    bool InUse(const GameObject* object) const;
    /// Parked copies of `tpl`, ready to be taken.
    std::size_t Parked(const Template& tpl) const;
    /// Copies of `tpl` this pool made in the current scene (in use and parked).
    std::size_t Copies(const Template& tpl) const;
    /// Copies made by every pool of the process: taken when none was parked, or prepared.
    static std::uint64_t Growths();

    /// Recycler: parks `object` when it is a copy in use that still has its template's shape.
    bool Recycle(GameObject& object) override;
    /// System: the scene's objects, and so every copy, are about to go.
    void SceneUnloading() override;
    /// System: the scene is awake; its objects still switched off prepare their storage.
    void SceneLoaded() override;
    /// System: makes copies PrepareSoon asked for.
    void FrameEnd() override;

    struct Blueprint;  // TemplatePool.cpp

private:
    struct Copy {
        Ref<GameObject> object;            // renewed with the copy's handles
        const GameObject* key = nullptr;   // the object's address, for byObject_
        const Template* tpl = nullptr;
        bool inUse = false;
    };
    struct Kind {
        std::shared_ptr<Blueprint> blueprint;  // built with the first copy, kept across scenes
        std::vector<std::uint32_t> parked;     // indices into copies_
        std::size_t copies = 0;
        std::size_t prepared = 0;              // copies asked for by Prepare in this scene
    };

    Kind& KindOf(const Template& tpl);
    GameObject* TakeParked(const Template& tpl, Transform* parent, const glm::vec3* position, const glm::quat* rotation);
    GameObject* Grow(const Template& tpl, Transform* parent, const glm::vec3* position, const glm::quat* rotation);
    std::uint32_t Register(GameObject* go, const Template& tpl, Kind& kind, bool inUse);
    const Copy* Find(const GameObject* object) const;
    bool Retire(std::uint32_t index);
    void EndLife();
    void Forget(std::uint32_t index);
    Transform& Holder();
    void MakeParked(const Template& tpl, Kind& kind);

    World& world_;
    std::vector<Copy> copies_;
    std::vector<std::uint32_t> freeSlots_;
    std::unordered_map<const GameObject*, std::uint32_t> byObject_;
    std::unordered_map<const Template*, Kind> kinds_;
    std::vector<GameObject*> subtree_;  // scratch: a copy's objects, preorder
    std::vector<Component*> found_;     // scratch: the scene's components, at its load
    Ref<GameObject> holder_;
    std::vector<const Template*> pending_;  // kinds PrepareSoon asked more copies of, in asking order
    bool sceneLoaded_ = false;              // a scene loaded in this frame
};

/// `TemplatePool::PrepareSoon` on the world's pool; nothing in a world without one.
void PrepareCopies(World& world, const Template& tpl, std::size_t count);

/// A copy of `tpl` from the world's pool, or Instantiate'd in a world without one.
GameObject* TakeCopy(World& world, const Template& tpl, Transform* parent = nullptr);
GameObject* TakeCopy(World& world, const Template& tpl, Transform* parent, const glm::vec3& position,
                     const glm::quat& rotation);

}  // namespace platform
