#pragma once
// The physics simulation of one World, on Bullet: a platform System that runs
// one simulation step per physics step, and a service colliders find through
// `world.Get<PhysicsWorld>()`.
//
// One physics step (after every FixedUpdate):
//   1. kinematic colliders take their transforms' poses; dynamic bodies whose
//      transform was moved from code are teleported there
//   2. one Bullet step of the fixed step time (gravity, contacts, CCD)
//   3. dynamic bodies write their poses back to their transforms
//   4. fast kinematic colliders are swept from their previous pose (a new
//      collider from where it stood at the end of the frame it was created
//      in, or at its creation when it is newer)
//   5. the pairs that touch now are compared with the previous step's:
//        trigger pairs (either side a trigger): enter / stay / exit
//        other pairs: collision enter when they begin to touch
//   6. the events are delivered, in a stable order, to every component of
//      both objects that has the hook
// Events are collected before any is delivered, so handlers may switch off,
// destroy or create colliders: an event whose collider has left the
// simulation in the meantime is dropped. A collider that leaves (switched
// off, object deactivated or destroyed) drops its pairs without any exit.
//
// Queries (Raycast, OverlapSphere) see the poses of the last physics step.
//
// Collision layers (CollisionLayers.h) and owners (Collider::SetOwner) are
// applied in Bullet's broadphase: each body's filter group is its layer's bit
// and its mask the layers it interacts with, and an overlap filter callback
// adds the per-collider rules (a projectile's owner, colliders of one object).
// A pair they keep apart is never created, so it costs no narrow phase, no
// contact and no callback.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/Collision.h"
#include "platform/physics/CollisionLayers.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/World.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
struct btDispatcherInfo;
struct btBroadphasePair;
struct btBroadphaseProxy;

namespace platform {

class Collider;
class Rigidbody;

/// The closest hit of a ray.
struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};   ///< world position
    glm::vec3 normal{0.0f};  ///< unit surface normal at the point
    float distance = 0.0f;   ///< world units from the ray's origin
};

class PhysicsWorld final : public System {
public:
    /// Joins `world`'s frame loop as a system and as its PhysicsWorld service;
    /// colliders already running there are registered at once.
    explicit PhysicsWorld(World& world, int order = 0);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// World units per second²; (0, −9.81, 0) unless changed.
    glm::vec3 Gravity() const { return gravity_; }
    void SetGravity(const glm::vec3& gravity);

    /// The layers and their interaction matrix; colliders already in the
    /// simulation are put on their layers anew (pairs that no longer interact
    /// end at the next step).
    void SetLayers(const CollisionLayers& layers);
    const CollisionLayers& Layers() const { return layers_; }
    /// Every layer, for the queries' `layerMask`.
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
    /// Bits of the named layers, for the queries' `layerMask`. Throws
    /// ArgumentOutOfRangeError ("names") for a name the layers do not know.
    std::uint32_t LayerMask(std::initializer_list<std::string_view> names) const;

    /// Closest collider hit by the ray within `maxDistance` world units, among
    /// the colliders on the layers of `layerMask`.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 bool hitTriggers = false, std::uint32_t layerMask = kAllLayers) const;
    /// Every collider overlapping the sphere on the layers of `layerMask`, in
    /// registration order; `out` is cleared first.
    void OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                       bool includeTriggers = false, std::uint32_t layerMask = kAllLayers) const;

    /// Colliders taking part in the simulation.
    std::size_t ColliderCount() const { return colliders_.size(); }
    /// Pairs touching after the last step (trigger and collision pairs).
    std::size_t TouchingPairCount() const { return pairs_.size(); }

    // --- System ----------------------------------------------------------
    void PhysicsStep(float dt) override;
    void FrameEnd() override;

private:
    friend class Collider;
    friend class Rigidbody;

    struct Pair {
        std::uint64_t key;  // (serial of a) << 32 | serial of b, a's serial < b's
        Collider* a;
        Collider* b;
        bool trigger;
        const void* manifold;  // contact source of this step (null for a sweep hit)
        int sweepHit;          // index into sweepHits_, or −1
        bool overlap;          // a trigger pair whose shapes overlap at the end of the step
    };
    struct SweepHit {
        Collider* mover;
        Collider* other;
        glm::vec3 point;
        glm::vec3 normal;  // out of `other`, towards the mover
    };
    enum class EventKind : std::uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
    struct PendingEvent {
        EventKind kind;
        Ref<Collider> a, b;
        std::uint32_t serialA, serialB;
        Collision forA, forB;  // collision enter only: as seen by a and by b
    };

    // Registration (called by Collider and Rigidbody).
    void Register(Collider& c);
    /// `refreshObject` is false while the collider's object is being freed.
    void Unregister(Collider& c, bool refreshObject = true);
    /// Gives a rigid body to the first registered collider of `go`.
    void RefreshObject(GameObject& go);
    void BuildShape(Collider& c);
    void RebuildShape(Collider& c);
    void ApplyBodyType(Collider& c);
    /// Resolves the collider's layer name against layers_ (logs unknown names).
    void ResolveLayer(Collider& c);
    /// The collider's layer or owner changed: it rejoins Bullet's broadphase
    /// with its new filter, which drops its pairs there.
    void FilterChanged(Collider& c);
    /// The broadphase filter: layers interact, not one object, not an owner.
    static bool PairAllowed(const btBroadphaseProxy& p0, const btBroadphaseProxy& p1);
    struct PairFilter;
    void UpdateTriggerFlag(Collider& c);
    void UpdateMaterial(Collider& c);
    void PushVelocity(Collider& c, const glm::vec3& velocity);
    glm::vec3 ReadVelocity(const Collider& c) const;
    void ApplyCcd(Collider& c);
    void PlaceBody(Collider& c, const glm::vec3& center, const glm::quat& rotation, bool resetMotion);

    // One step, in order.
    void SyncFromTransforms(float dt);
    void WriteBackDynamics();
    void SweepFastKinematics();
    void GatherTouchingPairs();
    void DiffPairs();
    void Dispatch();
    void FillCollision(const Pair& p, Collider* self, Collision& out) const;
    void AddPair(Collider* x, Collider* y, const void* manifold, int sweepHit, bool overlap = false);
    /// Whether the trigger pair's shapes overlapped at the end of the last step.
    bool OverlappedBefore(const Collider& a, const Collider& b) const;
    /// Bullet's narrow phase per broadphase pair: trigger pairs get an overlap test only.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    static bool StandingStill(const Collider* a, const Collider* b);
    void DropPairsOf(const Collider& c);

    World& world_;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    std::unique_ptr<PairFilter> filter_;
    CollisionLayers layers_;

    std::vector<Collider*> colliders_;
    std::uint32_t nextSerial_ = 1;
    float lastStep_ = 0.02f;
    std::vector<Pair> pairs_;    // touching after the last step, sorted by key
    std::vector<Pair> current_;  // scratch: touching now
    std::vector<SweepHit> sweepHits_;
    std::vector<std::pair<Collider*, Collider*>> triggerOverlaps_;  // found during the Bullet step
    std::vector<PendingEvent> events_;
    std::vector<Ref<Collider>> placed_;  // registered since the last frame end
};

}  // namespace platform
