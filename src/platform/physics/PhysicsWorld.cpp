#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/BulletHeap.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/base/Errors.h"

namespace platform {

namespace {

// Before any PhysicsWorld exists, so every block Bullet ever takes comes
// from the same heap it goes back to.
[[maybe_unused]] const bool kBulletHeap = InstallBulletHeap();

// A body's filter group is its layer's bit, its mask the bits of the layers
// it interacts with. Kinematic bodies pair with each other too: characters and
// zones are kinematic, and their overlaps are exactly what the game's trigger
// volumes are about.
int GroupOf(int layer) { return static_cast<int>(1u << static_cast<unsigned>(layer)); }

// Bullet keeps contact points a little before the surfaces meet; a collision
// pair counts as touching from this separation on (world units), so that a
// body stopped by continuous collision detection just short of its target is
// reported. Trigger pairs need a real overlap.
constexpr float kContactSlop = 0.01f;

btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

Collider* ColliderOf(const btCollisionObject* o) { return o ? static_cast<Collider*>(o->getUserPointer()) : nullptr; }

// Of two colliders the bouncier decides, so a bouncy shell bounces off any wall.
btScalar MaxRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return std::max(a->getRestitution(), b->getRestitution());
}

glm::vec3 AbsScale(const Transform& t) { return glm::abs(t.LossyScale()); }

// The world whose step is running, for the dispatcher's near callback.
thread_local PhysicsWorld* tStepping = nullptr;

// Trigger pairs need only "do they overlap", never contact points: a GJK
// distance between the two shapes' cores is far cheaper than Bullet's contact
// generation (which runs EPA for every visitor deep inside a zone).
bool CoresOverlap(const btCollisionObject* a, const btCollisionObject* b) {
    const auto* sa = static_cast<const btConvexShape*>(a->getCollisionShape());
    const auto* sb = static_cast<const btConvexShape*>(b->getCollisionShape());
    btGjkEpaSolver2::sResults r;
    const btVector3 guess = b->getWorldTransform().getOrigin() - a->getWorldTransform().getOrigin();
    if (!btGjkEpaSolver2::Distance(sa, a->getWorldTransform(), sb, b->getWorldTransform(), guess, r))
        return r.status == btGjkEpaSolver2::sResults::Penetrating;
    return r.distance < sa->getMargin() + sb->getMargin();
}

// Every object a convex sweep touches, nearest first after sorting.
struct AllConvexHits final : btCollisionWorld::ConvexResultCallback {
    struct Hit {
        const btCollisionObject* object;
        btVector3 point, normal;
        btScalar fraction;
    };
    AllConvexHits(const btCollisionObject* self, bool (*allowed)(const btBroadphaseProxy&, const btBroadphaseProxy&))
        : self_(self), allowed_(allowed) {}
    // What the mover's own broadphase pairs would let it meet.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != self_ && allowed_(*self_->getBroadphaseHandle(), *proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back(Hit{r.m_hitCollisionObject, r.m_hitPointLocal, n, r.m_hitFraction});
        return m_closestHitFraction;  // keep looking: every object on the path counts
    }
    const btCollisionObject* self_;
    bool (*allowed_)(const btBroadphaseProxy&, const btBroadphaseProxy&);
    btAlignedObjectArray<Hit> hits;
};

// Queries pick colliders by layer alone (not by the matrix: a ray is on no layer).
bool OnLayers(const btBroadphaseProxy* proxy, std::uint32_t layerMask) {
    return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & layerMask) != 0;
}

// True when `c` is `owner` or one of its descendants.
bool OwnedBy(const Collider& c, const GameObject* owner) {
    for (const Transform* t = c.GetTransform(); t; t = t->Parent())
        if (t->GetGameObject() == owner) return true;
    return false;
}

}  // namespace

// Bullet asks this before it makes any broadphase pair (and before a dynamic
// body's continuous sweep counts a hit).
struct PhysicsWorld::PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return PairAllowed(*p0, *p1);
    }
};

// ===== set-up ==============================================================

PhysicsWorld::PhysicsWorld(World& world, int order) : world_(world) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          config_.get());
    dynamics_->setGravity(ToBt(gravity_));
    dispatcher_->setNearCallback(&PhysicsWorld::NearCallback);
    filter_ = std::make_unique<PairFilter>();
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    gCalculateCombinedRestitutionCallback = &MaxRestitution;
    // A level's busiest step stays far below this: the lists of a step never
    // grow in play (pairs_ and current_ swap every step, so both need it).
    constexpr std::size_t kPairRoom = 512;
    pairs_.reserve(kPairRoom);
    current_.reserve(kPairRoom);
    events_.reserve(kPairRoom);
    triggerOverlaps_.reserve(kPairRoom);
    sweepHits_.reserve(kPairRoom / 4);
    world_.AddSystem(this, order);
    world_.Provide<PhysicsWorld>(this);
    for (Collider* c : world_.FindComponents<Collider>())
        if (c->IsActiveAndEnabled()) Register(*c);
}

PhysicsWorld::~PhysicsWorld() {
    // Colliders outlive us when the World is torn down later: leave them detached.
    for (Collider* c : colliders_) {
        if (c->body_ && c->body_->isInWorld()) dynamics_->removeRigidBody(c->body_.get());
        c->body_.reset();
        c->shape_.reset();
        c->physics_ = nullptr;
        c->driver_ = nullptr;
        c->dynamic_ = false;
    }
    colliders_.clear();
    world_.RemoveSystem(this);
    if (world_.Get<PhysicsWorld>() == this) world_.Provide<PhysicsWorld>(nullptr);
}

void PhysicsWorld::SetLayers(const CollisionLayers& layers) {
    layers_ = layers;
    for (Collider* c : colliders_) FilterChanged(*c);
}

std::uint32_t PhysicsWorld::LayerMask(std::initializer_list<std::string_view> names) const {
    std::uint32_t mask = 0;
    for (std::string_view name : names) {
        const int layer = layers_.NameToLayer(name);
        if (layer < 0) throw ArgumentOutOfRangeError("names", "unknown collision layer '" + std::string(name) + "'");
        mask |= static_cast<std::uint32_t>(GroupOf(layer));
    }
    return mask;
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    gravity_ = gravity;
    dynamics_->setGravity(ToBt(gravity));  // reaches every body that uses gravity
}

// ===== registration ========================================================

void PhysicsWorld::Register(Collider& c) {
    if (c.physics_) return;
    c.physics_ = this;
    c.serial_ = nextSerial_++;
    c.index_ = colliders_.size();
    colliders_.push_back(&c);
    c.driver_ = nullptr;
    c.dynamic_ = false;
    c.hasPrevious_ = false;
    // A projectile moves in its very first physics step: it is swept from
    // where it was placed (see FrameEnd).
    c.placed_ = true;
    c.previousCenter_ = c.WorldCenter();
    placed_.emplace_back(&c);
    c.sweep_ = false;
    c.stepVelocity_ = glm::vec3(0.0f);
    ResolveLayer(c);
    BuildShape(c);
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, c.shape_.get());
    c.body_ = std::make_unique<btRigidBody>(info);
    c.body_->setUserPointer(&c);
    const Transform& t = *c.GetTransform();
    PlaceBody(c, c.WorldCenter(), t.Rotation(), true);
    RefreshObject(*c.GetGameObject());
    if (!c.body_->isInWorld()) ApplyBodyType(c);
}

void PhysicsWorld::Unregister(Collider& c, bool refreshObject) {
    if (c.physics_ != this) return;
    // While the object is being freed its rigid body may already be gone.
    if (refreshObject && c.dynamic_ && c.driver_) c.driver_->velocity_ = ReadVelocity(c);
    if (c.body_ && c.body_->isInWorld()) dynamics_->removeRigidBody(c.body_.get());
    c.body_.reset();
    c.shape_.reset();
    DropPairsOf(c);
    Collider* last = colliders_.back();
    colliders_[c.index_] = last;
    last->index_ = c.index_;
    colliders_.pop_back();
    c.physics_ = nullptr;
    c.driver_ = nullptr;
    c.dynamic_ = false;
    if (refreshObject) RefreshObject(*c.GetGameObject());
}

void PhysicsWorld::RefreshObject(GameObject& go) {
    Rigidbody* rb = go.GetComponent<Rigidbody>();
    const bool rbOn = rb && rb->IsActiveAndEnabled();
    bool first = true;
    for (const auto& comp : go.Components()) {
        auto* c = ComponentCast<Collider>(comp.get());
        if (!c || c->physics_ != this) continue;
        Rigidbody* want = (rbOn && first) ? rb : nullptr;
        first = false;
        if (c->driver_ == want && c->body_->isInWorld()) continue;
        if (c->dynamic_ && c->driver_) c->driver_->velocity_ = ReadVelocity(*c);
        c->driver_ = want;
        ApplyBodyType(*c);
    }
}

void PhysicsWorld::BuildShape(Collider& c) {
    c.shapeScale_ = AbsScale(*c.GetTransform());
    c.shape_ = c.MakeShape(c.shapeScale_, c.thickness_);
    c.thickness_ = std::max(c.thickness_, 1e-4f);
}

void PhysicsWorld::RebuildShape(Collider& c) {
    if (c.physics_ != this) return;
    btRigidBody* body = c.body_.get();
    const bool inWorld = body->isInWorld();
    // ApplyBodyType below starts a dynamic body at its driver's velocity: keep the current one.
    if (c.dynamic_ && c.driver_) c.driver_->velocity_ = ReadVelocity(c);
    if (inWorld) dynamics_->removeRigidBody(body);
    auto old = std::move(c.shape_);
    BuildShape(c);
    c.changed_ = true;
    body->setCollisionShape(c.shape_.get());
    if (inWorld) ApplyBodyType(c);  // mass properties and CCD depend on the shape
}

void PhysicsWorld::ApplyBodyType(Collider& c) {
    btRigidBody* body = c.body_.get();
    if (body->isInWorld()) dynamics_->removeRigidBody(body);
    Rigidbody* rb = c.driver_;
    c.dynamic_ = rb && !rb->IsKinematic();
    int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (c.dynamic_) {
        const btScalar mass = std::max(rb->Mass(), 1e-4f);
        btVector3 inertia(0, 0, 0);
        c.shape_->calculateLocalInertia(mass, inertia);
        body->setMassProps(mass, inertia);
        body->setCollisionFlags(flags);
        body->setFlags(rb->UseGravity() ? 0 : BT_DISABLE_WORLD_GRAVITY);
    } else {
        body->setMassProps(0.0f, btVector3(0, 0, 0));
        // setMassProps marks a massless body static; it is kinematic instead,
        // so the world asks it for its motion every step.
        body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setFlags(0);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    }
    body->updateInertiaTensor();
    body->setActivationState(DISABLE_DEACTIVATION);
    UpdateTriggerFlag(c);
    UpdateMaterial(c);
    dynamics_->addRigidBody(body, GroupOf(c.layerIndex_), static_cast<int>(layers_.InteractionMask(c.layerIndex_)));
    c.changed_ = true;
    if (c.dynamic_) {
        if (!rb->UseGravity()) body->setGravity(btVector3(0, 0, 0));
        body->setLinearVelocity(ToBt(rb->velocity_));
        // Teleport on the next step if code moved the object meanwhile.
        c.writtenPosition_ = c.GetTransform()->Position();
        c.writtenRotation_ = c.GetTransform()->Rotation();
    }
    ApplyCcd(c);
}

void PhysicsWorld::ResolveLayer(Collider& c) {
    const int layer = layers_.NameToLayer(c._layer);
    c.layerIndex_ = layer < 0 ? 0 : layer;
    if (layer >= 0) return;
    std::string known;
    for (int i = 0; i < layers_.LayerCount(); ++i) known += (i ? ", " : "") + layers_.LayerName(i);
    Log().error("{} on '{}': unknown collision layer '{}' (the layers are {}); it stays on Default", c.TypeName(),
                c.GetGameObject()->Path(), c._layer, known);
}

void PhysicsWorld::FilterChanged(Collider& c) {
    if (c.physics_ != this) return;
    ResolveLayer(c);
    // Rejoining the broadphase drops the body's pairs there; the ones the
    // new filter still allows are found again before the next step's contacts.
    if (c.dynamic_ && c.driver_) c.driver_->velocity_ = ReadVelocity(c);
    ApplyBodyType(c);
}

bool PhysicsWorld::PairAllowed(const btBroadphaseProxy& p0, const btBroadphaseProxy& p1) {
    if (!(p0.m_collisionFilterGroup & p1.m_collisionFilterMask) || !(p1.m_collisionFilterGroup & p0.m_collisionFilterMask))
        return false;
    const Collider* a = ColliderOf(static_cast<const btCollisionObject*>(p0.m_clientObject));
    const Collider* b = ColliderOf(static_cast<const btCollisionObject*>(p1.m_clientObject));
    if (!a || !b) return true;  // a query's probe
    // An object's colliders never meet each other (a body's extra colliders
    // would push it).
    if (a->GetGameObject() == b->GetGameObject()) return false;
    if (const GameObject* owner = a->owner_.Get(); owner && OwnedBy(*b, owner)) return false;
    if (const GameObject* owner = b->owner_.Get(); owner && OwnedBy(*a, owner)) return false;
    return true;
}

void PhysicsWorld::UpdateTriggerFlag(Collider& c) {
    btRigidBody* body = c.body_.get();
    int flags = body->getCollisionFlags();
    if (c._isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (flags == body->getCollisionFlags()) return;
    body->setCollisionFlags(flags);
    c.changed_ = true;
    // Pairs switch between contact generation and the overlap test: drop
    // the contact state Bullet kept for them.
    if (body->getBroadphaseHandle())
        broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(body->getBroadphaseHandle(), dispatcher_.get());
}

void PhysicsWorld::UpdateMaterial(Collider& c) {
    c.body_->setRestitution(std::clamp(c._bounciness, 0.0f, 1.0f));
    c.body_->setFriction(0.5f);
}

void PhysicsWorld::ApplyCcd(Collider& c) {
    btRigidBody* body = c.body_.get();
    Rigidbody* rb = c.driver_;
    if (!c.dynamic_ || !rb->Continuous()) {
        body->setCcdMotionThreshold(0.0f);
        body->setCcdSweptSphereRadius(0.0f);
        return;
    }
    body->setCcdMotionThreshold(rb->ccdMotionThreshold_ > 0.0f ? rb->ccdMotionThreshold_ : c.thickness_);
    body->setCcdSweptSphereRadius(rb->ccdSweptSphereRadius_ > 0.0f ? rb->ccdSweptSphereRadius_ : c.thickness_);
}

void PhysicsWorld::PushVelocity(Collider& c, const glm::vec3& velocity) {
    if (!c.dynamic_) return;
    c.body_->setLinearVelocity(ToBt(velocity));
    c.body_->activate(true);
}

glm::vec3 PhysicsWorld::ReadVelocity(const Collider& c) const {
    return c.dynamic_ ? ToGlm(c.body_->getLinearVelocity()) : c.stepVelocity_;
}

void PhysicsWorld::PlaceBody(Collider& c, const glm::vec3& center, const glm::quat& rotation, bool resetMotion) {
    btTransform t(ToBt(rotation), ToBt(center));
    c.body_->setWorldTransform(t);
    // The interpolation pose is where Bullet derives a kinematic body's
    // velocity from; a fresh or teleported body must not get a huge one.
    if (resetMotion) c.body_->setInterpolationWorldTransform(t);
}

void PhysicsWorld::DropPairsOf(const Collider& c) {
    std::erase_if(pairs_, [&c](const Pair& p) { return p.a == &c || p.b == &c; });
    std::erase_if(current_, [&c](const Pair& p) { return p.a == &c || p.b == &c; });
}

// ===== one step ============================================================

void PhysicsWorld::PhysicsStep(float dt) {
    if (dt <= 0.0f) return;
    lastStep_ = dt;
    SyncFromTransforms(dt);
    triggerOverlaps_.clear();
    tStepping = this;
    dynamics_->stepSimulation(dt, 0, dt);
    tStepping = nullptr;
    WriteBackDynamics();
    GatherTouchingPairs();
    SweepFastKinematics();
    DiffPairs();
    Dispatch();
}

void PhysicsWorld::SyncFromTransforms(float dt) {
    for (Collider* c : colliders_) {
        const Transform& t = *c->GetTransform();
        if (AbsScale(t) != c->shapeScale_) RebuildShape(*c);
        const glm::quat rotation = t.Rotation();
        const glm::vec3 center = c->WorldCenter();
        // The simulation moves dynamic bodies itself; others moved when their pose did.
        c->moved_ = c->dynamic_ || c->changed_ || !c->hasPrevious_ || center != c->previousCenter_ ||
                    rotation != c->previousRotation_;
        c->changed_ = false;
        c->previousRotation_ = rotation;
        if (c->dynamic_) {
            const bool moved = !c->hasPrevious_ || t.Position() != c->writtenPosition_ || rotation != c->writtenRotation_;
            if (moved) PlaceBody(*c, center, rotation, true);
            c->stepVelocity_ = ToGlm(c->body_->getLinearVelocity());
            c->sweep_ = false;
        } else {
            PlaceBody(*c, center, rotation, !c->hasPrevious_);
            c->sweepFrom_ = c->previousCenter_;
            c->stepVelocity_ = c->hasPrevious_ ? (center - c->previousCenter_) / dt : glm::vec3(0.0f);
            const bool continuous = !c->driver_ || c->driver_->Continuous();
            c->sweep_ = continuous && (c->hasPrevious_ || c->placed_) &&
                        glm::length(center - c->previousCenter_) > 0.5f * c->thickness_;
        }
        c->previousCenter_ = center;
        c->hasPrevious_ = true;
        c->placed_ = false;
    }
}

void PhysicsWorld::FrameEnd() {
    // Code that creates an object and then moves it into place in the same
    // frame places it there: its first step is swept from that pose, not
    // from where it was created.
    for (const Ref<Collider>& ref : placed_) {
        Collider* c = ref.Get();
        if (c && c->physics_ == this && c->placed_) c->previousCenter_ = c->WorldCenter();
    }
    placed_.clear();
}

void PhysicsWorld::WriteBackDynamics() {
    for (Collider* c : colliders_) {
        if (!c->dynamic_) continue;
        Transform& t = *c->GetTransform();
        const btTransform& bt = c->body_->getWorldTransform();
        const glm::quat rotation = ToGlm(bt.getRotation());
        const glm::vec3 center = ToGlm(bt.getOrigin());
        const glm::vec3 offset = rotation * (c->_center * t.LossyScale());
        t.SetPositionAndRotation(center - offset, rotation);
        // Read back what the transform holds, so the next step can tell a
        // move made by code from rounding in a parent's space.
        c->writtenPosition_ = t.Position();
        c->writtenRotation_ = t.Rotation();
        c->previousCenter_ = center;
    }
}

// Two bodies the simulation does not move, neither moved since the last
// step: their contacts are the ones the last step found, so the shapes are
// not tested again (as Bullet does for two sleeping bodies). Props resting
// on the ground are most of the world's pairs.
bool PhysicsWorld::StandingStill(const Collider* a, const Collider* b) {
    return a && b && !a->dynamic_ && !b->dynamic_ && !a->moved_ && !b->moved_;
}

void PhysicsWorld::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const int flags = a->getCollisionFlags() | b->getCollisionFlags();
    if (!(flags & btCollisionObject::CF_NO_CONTACT_RESPONSE) || !tStepping) {
        if (tStepping && pair.m_algorithm && StandingStill(ColliderOf(a), ColliderOf(b))) return;
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    if (!dispatcher.needsCollision(a, b)) return;
    Collider* ca = ColliderOf(a);
    Collider* cb = ColliderOf(b);
    if (!ca || !cb || ca->GetGameObject() == cb->GetGameObject()) return;
    // Neither moved since the last step (a soldier standing in a zone): the
    // answer is the last step's. Otherwise the shapes are tested.
    const bool overlap = !ca->moved_ && !cb->moved_ ? tStepping->OverlappedBefore(*ca, *cb) : CoresOverlap(a, b);
    if (overlap) tStepping->triggerOverlaps_.emplace_back(ca, cb);
}

namespace {
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}
}  // namespace

void PhysicsWorld::AddPair(Collider* x, Collider* y, const void* manifold, int sweepHit, bool overlap) {
    if (x->serial_ > y->serial_) std::swap(x, y);
    current_.push_back(Pair{PairKey(x->serial_, y->serial_), x, y, x->_isTrigger || y->_isTrigger, manifold, sweepHit, overlap});
}

bool PhysicsWorld::OverlappedBefore(const Collider& a, const Collider& b) const {
    const std::uint64_t key = PairKey(a.serial_, b.serial_);
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key, [](const Pair& p, std::uint64_t k) { return p.key < k; });
    return it != pairs_.end() && it->key == key && it->overlap;
}

void PhysicsWorld::GatherTouchingPairs() {
    current_.clear();
    sweepHits_.clear();
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        Collider* a = ColliderOf(m->getBody0());
        Collider* b = ColliderOf(m->getBody1());
        // Trigger pairs come from the near callback; a manifold left from
        // before a trigger flag was switched on is stale.
        if (!a || !b || a->_isTrigger || b->_isTrigger || a->GetGameObject() == b->GetGameObject()) continue;
        bool touching = false;
        for (int k = 0; k < m->getNumContacts() && !touching; ++k)
            touching = m->getContactPoint(k).getDistance() <= kContactSlop;
        if (touching) AddPair(a, b, m, -1);
    }
    for (const auto& [a, b] : triggerOverlaps_) AddPair(a, b, nullptr, -1, true);
}

void PhysicsWorld::SweepFastKinematics() {
    for (Collider* c : colliders_) {
        if (!c->sweep_) continue;
        const btQuaternion rotation = c->body_->getWorldTransform().getRotation();
        const btTransform from(rotation, ToBt(c->sweepFrom_));
        const btTransform to(rotation, ToBt(c->previousCenter_));
        AllConvexHits hits(c->body_.get(), &PhysicsWorld::PairAllowed);
        dynamics_->convexSweepTest(c->shape_.get(), from, to, hits, 0.0f);
        for (int i = 0; i < hits.hits.size(); ++i) {
            Collider* other = ColliderOf(hits.hits[i].object);
            if (!other || other->GetGameObject() == c->GetGameObject()) continue;
            sweepHits_.push_back(SweepHit{c, other, ToGlm(hits.hits[i].point), glm::normalize(ToGlm(hits.hits[i].normal))});
            AddPair(c, other, nullptr, static_cast<int>(sweepHits_.size()) - 1);
        }
    }
    // Sorted by pair, a manifold ahead of a sweep hit of the same pair.
    std::sort(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) {
        if (x.key != y.key) return x.key < y.key;
        return (x.manifold != nullptr) > (y.manifold != nullptr);
    });
    // One entry per pair: the first (a manifold before a sweep hit), overlapping when any was.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < current_.size(); ++i) {
        if (kept > 0 && current_[kept - 1].key == current_[i].key) {
            current_[kept - 1].overlap = current_[kept - 1].overlap || current_[i].overlap;
            continue;
        }
        current_[kept++] = current_[i];
    }
    current_.resize(kept);
}

void PhysicsWorld::DiffPairs() {
    events_.clear();
    auto add = [this](EventKind kind, const Pair& p) {
        PendingEvent e{kind, Ref<Collider>(p.a), Ref<Collider>(p.b), p.a->serial_, p.b->serial_, {}, {}};
        if (kind == EventKind::CollisionEnter) {
            FillCollision(p, p.a, e.forA);
            FillCollision(p, p.b, e.forB);
        }
        events_.push_back(e);
    };
    std::size_t i = 0, j = 0;
    while (i < pairs_.size() || j < current_.size()) {
        if (j == current_.size() || (i < pairs_.size() && pairs_[i].key < current_[j].key)) {
            if (pairs_[i].trigger) add(EventKind::TriggerExit, pairs_[i]);
            ++i;
        } else if (i == pairs_.size() || current_[j].key < pairs_[i].key) {
            add(current_[j].trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, current_[j]);
            ++j;
        } else {
            const Pair& before = pairs_[i];
            const Pair& now = current_[j];
            if (before.trigger != now.trigger) {  // a trigger flag was switched between steps
                if (before.trigger) add(EventKind::TriggerExit, before);
                add(now.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, now);
            } else if (now.trigger) {
                add(EventKind::TriggerStay, now);
            }
            ++i;
            ++j;
        }
    }
    pairs_.swap(current_);
    current_.clear();
}

void PhysicsWorld::FillCollision(const Pair& p, Collider* self, Collision& out) const {
    Collider* other = (self == p.a) ? p.b : p.a;
    out.collider = other;
    out.thisCollider = self;
    out.rigidbody = other->driver_;
    out.relativeVelocity = self->stepVelocity_ - other->stepVelocity_;
    out.contactCount = 0;
    if (p.manifold) {
        const auto* m = static_cast<const btPersistentManifold*>(p.manifold);
        const bool selfIsBody0 = ColliderOf(m->getBody0()) == self;
        int closest = 0;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() < m->getContactPoint(closest).getDistance()) closest = k;
            if (pt.getDistance() > kContactSlop || out.contactCount == Collision::kMaxContacts) continue;
            // Bullet's normal lies on body 1 and points towards body 0.
            ContactPoint& cp = out.contacts[static_cast<std::size_t>(out.contactCount++)];
            cp.normal = selfIsBody0 ? ToGlm(pt.m_normalWorldOnB) : -ToGlm(pt.m_normalWorldOnB);
            cp.point = selfIsBody0 ? ToGlm(pt.getPositionWorldOnB()) : ToGlm(pt.getPositionWorldOnA());
            cp.separation = pt.getDistance();
        }
        if (out.contactCount == 0 && m->getNumContacts() > 0) {
            const btManifoldPoint& pt = m->getContactPoint(closest);
            out.contacts[0] = ContactPoint{selfIsBody0 ? ToGlm(pt.getPositionWorldOnB()) : ToGlm(pt.getPositionWorldOnA()),
                                           selfIsBody0 ? ToGlm(pt.m_normalWorldOnB) : -ToGlm(pt.m_normalWorldOnB),
                                           pt.getDistance()};
            out.contactCount = 1;
        }
    } else if (p.sweepHit >= 0) {
        const SweepHit& h = sweepHits_[static_cast<std::size_t>(p.sweepHit)];
        out.contacts[0] = ContactPoint{h.point, h.mover == self ? h.normal : -h.normal, 0.0f};
        out.contactCount = 1;
    }
}

void PhysicsWorld::Dispatch() {
    // A handler may switch off or destroy colliders, or create new ones;
    // an event is delivered only while both of its colliders are still the
    // registrations it was found for.
    auto live = [this](const PendingEvent& e) {
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        return a && b && a->physics_ == this && b->physics_ == this && a->serial_ == e.serialA && b->serial_ == e.serialB;
    };
    for (std::size_t k = 0; k < events_.size(); ++k) {
        const PendingEvent& e = events_[k];
        for (int side = 0; side < 2; ++side) {
            if (!live(e)) break;
            Collider* self = side == 0 ? e.a.Get() : e.b.Get();
            Collider* other = side == 0 ? e.b.Get() : e.a.Get();
            GameObject* go = self->GetGameObject();
            switch (e.kind) {
                case EventKind::TriggerEnter: go->SendTriggerEnter(*other); break;
                case EventKind::TriggerStay: go->SendTriggerStay(*other); break;
                case EventKind::TriggerExit: go->SendTriggerExit(*other); break;
                case EventKind::CollisionEnter: go->SendCollisionEnter(side == 0 ? e.forA : e.forB); break;
            }
        }
    }
    events_.clear();
}

// ===== queries =============================================================

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                           bool hitTriggers, std::uint32_t layerMask) const {
    const float len = glm::length(direction);
    if (len <= 0.0f || maxDistance <= 0.0f) return false;
    const glm::vec3 dir = direction / len;
    struct Callback final : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& f, const btVector3& t, bool triggers, std::uint32_t layers)
            : ClosestRayResultCallback(f, t), triggers_(triggers), layers_(layers) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!OnLayers(proxy, layers_)) return false;
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return triggers_ || !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
        bool triggers_;
        std::uint32_t layers_;
    };
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    Callback cb(from, to, hitTriggers, layerMask);
    dynamics_->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    hit.collider = ColliderOf(cb.m_collisionObject);
    hit.point = ToGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
    hit.distance = cb.m_closestHitFraction * maxDistance;
    return hit.collider != nullptr;
}

void PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                                 bool includeTriggers, std::uint32_t layerMask) const {
    out.clear();
    if (radius <= 0.0f) return;
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    struct Callback final : btCollisionWorld::ContactResultCallback {
        Callback(const btCollisionObject* p, bool t, std::uint32_t layers, std::vector<Collider*>& o)
            : probe_(p), triggers_(t), layers_(layers), out_(o) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!OnLayers(proxy, layers_)) return false;
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return triggers_ || !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            if (cp.getDistance() > 0.0f) return 0;
            const btCollisionObject* o = w0->getCollisionObject() == probe_ ? w1->getCollisionObject() : w0->getCollisionObject();
            if (Collider* c = ColliderOf(o)) out_.push_back(c);
            return 0;
        }
        const btCollisionObject* probe_;
        bool triggers_;
        std::uint32_t layers_;
        std::vector<Collider*>& out_;
    };
    Callback cb(&probe, includeTriggers, layerMask, out);
    dynamics_->contactTest(&probe, cb);
    std::sort(out.begin(), out.end(), [](const Collider* x, const Collider* y) { return x->serial_ < y->serial_; });
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace platform
