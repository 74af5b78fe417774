/*
 * Holds a collider's settings and passes changes on to the PhysicsWorld it is registered with.
 * OnEnable looks that world up and registers; physics_ is the link from then on, and while it is
 * null the setters only store their value. Which call a setter makes depends on what it touches:
 * trigger flag, material, filter or, through ShapeChanged, the shape. The box, sphere and capsule
 * turn their local sizes and the world scale into a Bullet shape in MakeShape.
 */
#include "platform/physics/Collider.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"

namespace platform {

namespace {
// Designer sizes of zero or below would give Bullet a degenerate shape.
constexpr float kMinExtent = 1e-4f;
}  // namespace

GameObject* Collision::GetGameObject() const { return collider ? collider->GetGameObject() : nullptr; }
Transform* Collision::GetTransform() const { return collider ? collider->GetTransform() : nullptr; }

// ===== Collider ============================================================

Collider::Collider() = default;

Collider::~Collider() {
    // Normally OnDisable has already left the simulation; this covers an
    // object freed without being deactivated first.
    if (physics_) physics_->Unregister(*this, false);
}

// Hands the visitor the fields themselves, so the setters and their calls into the PhysicsWorld do
// not run from here.
void Collider::Reflect(FieldVisitor& v) {
    Field(v, "center", _center);
    Field(v, "isTrigger", _isTrigger);
    Field(v, "bounciness", _bounciness);
    Field(v, "layer", _layer);
}

// In a world without a PhysicsWorld the collider stays unregistered; nothing here tries again
// before the next OnEnable.
void Collider::OnEnable() {
    if (auto* physics = GetWorld().Get<PhysicsWorld>()) physics->Register(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

void Collider::SetTrigger(bool isTrigger) {
    if (_isTrigger == isTrigger) return;
    _isTrigger = isTrigger;
    if (physics_) physics_->UpdateTriggerFlag(*this);
}

void Collider::SetCenter(const glm::vec3& center) {
    _center = center;
    hasPrevious_ = false;  // a dynamic body is placed anew, a kinematic one not swept
    placed_ = false;
}

void Collider::SetBounciness(float bounciness) {
    _bounciness = bounciness;
    if (physics_) physics_->UpdateMaterial(*this);
}

void Collider::SetLayer(std::string name) {
    if (name == _layer) return;
    _layer = std::move(name);
    if (physics_) physics_->FilterChanged(*this);
}

GameObject* Collider::Owner() const { return owner_.Get(); }

// Clears owner_ directly instead of through SetOwner, so no FilterChanged goes out.
void Collider::ResetForReuse() { owner_.Reset(); }

void Collider::SetOwner(GameObject* owner) {
    if (owner_.Get() == owner) return;
    owner_ = Ref<GameObject>(owner);
    if (physics_) physics_->FilterChanged(*this);
}

// A walk, no list: every shot comes here.
void SetCollisionOwner(GameObject& object, GameObject* owner) {
    for (const auto& comp : object.Components())
        if (auto* c = ComponentCast<Collider>(comp.get())) c->SetOwner(owner);
    // Child objects get the same owner, replacing whatever owner their colliders had before.
    for (Transform* child : object.GetTransform()->Children()) SetCollisionOwner(*child->GetGameObject(), owner);
}

Rigidbody* Collider::AttachedRigidbody() const { return driver_; }

glm::vec3 Collider::WorldCenter() const { return GetTransform()->TransformPoint(_center); }

// Subclass setters store the new size first and call this last, so a rebuild finds the new value.
void Collider::ShapeChanged() {
    if (physics_) physics_->RebuildShape(*this);
}

// ===== shapes ==============================================================

void BoxCollider::Reflect(FieldVisitor& v) {
    Collider::Reflect(v);
    Field(v, "size", _size);
}

void BoxCollider::SetSize(const glm::vec3& size) {
    _size = size;
    ShapeChanged();
}

// Bullet takes half extents. Size (2, 1, 0) at scale (1, 3, 1) gives half extents (1, 1.5,
// 0.0001), the flat axis raised to kMinExtent, and thickness is the smallest of them, 0.0001.
std::unique_ptr<btConvexShape> BoxCollider::MakeShape(const glm::vec3& scale, float& thickness) const {
    const glm::vec3 half = glm::max(glm::abs(_size) * scale * 0.5f, glm::vec3(kMinExtent));
    thickness = std::min({half.x, half.y, half.z});
    return std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
}

void SphereCollider::Reflect(FieldVisitor& v) {
    Collider::Reflect(v);
    Field(v, "radius", _radius);
}

void SphereCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

// A sphere cannot stretch, so radius 0.5 at scale (1, 2, 3) becomes 1.5 in all directions.
std::unique_ptr<btConvexShape> SphereCollider::MakeShape(const glm::vec3& scale, float& thickness) const {
    const float r = std::max(std::abs(_radius) * std::max({scale.x, scale.y, scale.z}), kMinExtent);
    thickness = r;
    return std::make_unique<btSphereShape>(r);
}

void CapsuleCollider::Reflect(FieldVisitor& v) {
    Collider::Reflect(v);
    Field(v, "radius", _radius);
    Field(v, "height", _height);
}

void CapsuleCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    _height = height;
    ShapeChanged();
}

// Radius 0.5 and height 2 at scale 1 give r = 0.5 and a straight part of 1. At scale (2, 1, 1) r
// is 1 and nothing straight is left: the capsule becomes a sphere. Caps taller than the height
// still keep their full radius.
std::unique_ptr<btConvexShape> CapsuleCollider::MakeShape(const glm::vec3& scale, float& thickness) const {
    const float r = std::max(std::abs(_radius) * std::max(scale.x, scale.z), kMinExtent);
    // Bullet's capsule height is the distance between the two cap centres.
    const float straight = std::max(std::abs(_height) * scale.y - 2.0f * r, 0.0f);
    // The caps limit the largest sphere that fits, however long the straight part is.
    thickness = r;
    return std::make_unique<btCapsuleShape>(r, straight);
}

}  // namespace platform
