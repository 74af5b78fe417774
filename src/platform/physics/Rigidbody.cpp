/*
 * Holds a body's settings and passes each change on to the simulation through the collider that
 * has this component as its driver. Setters store the value first and then call Changed, which
 * re-applies the settings to that collider's body. With no such collider in a simulation the
 * values just wait in the fields.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/GameObject.h"

namespace platform {

void Rigidbody::Reflect(FieldVisitor& v) {
    Field(v, "mass", _mass);
    Field(v, "useGravity", _useGravity);
    Field(v, "isKinematic", _isKinematic);
    Field(v, "continuous", _continuous);
}

// The body's type follows this component being on or off; every collider of
// the object that is in a simulation gets re-evaluated.
void Rigidbody::OnEnable() {
    // One collider in a simulation is enough, as RefreshObject takes the whole object; hence the
    // return after the first hit.
    for (const auto& comp : GetGameObject()->Components())
        if (Collider* c = ComponentCast<Collider>(comp.get()); c && c->physics_) {
            c->physics_->RefreshObject(*GetGameObject());
            return;
        }
}

void Rigidbody::OnDisable() { OnEnable(); }

// A walk over the object's components, no list made: velocities are read and
// set every frame.
Collider* Rigidbody::GetCollider() const {
    for (const auto& comp : GetGameObject()->Components())
        if (Collider* c = ComponentCast<Collider>(comp.get()); c && c->driver_ == this) return c;
    return nullptr;
}

void Rigidbody::Changed() {
    if (Collider* c = GetCollider(); c && c->physics_) {
        // The live velocity is saved before ApplyBodyType runs, because velocity_ may be older
        // than what the simulation has made of it.
        if (c->dynamic_) velocity_ = c->physics_->ReadVelocity(*c);
        c->physics_->ApplyBodyType(*c);
    }
}

void Rigidbody::SetMass(float mass) {
    _mass = mass;
    Changed();
}

void Rigidbody::SetUseGravity(bool useGravity) {
    _useGravity = useGravity;
    Changed();
}

void Rigidbody::SetKinematic(bool isKinematic) {
    if (_isKinematic == isKinematic) return;
    _isKinematic = isKinematic;
    Changed();
}

glm::vec3 Rigidbody::Velocity() const {
    if (Collider* c = GetCollider(); c && c->physics_) return c->physics_->ReadVelocity(*c);
    return velocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    // Stored even when there is nothing to push to, so Velocity returns it meanwhile.
    velocity_ = velocity;
    if (Collider* c = GetCollider(); c && c->physics_) c->physics_->PushVelocity(*c, velocity);
}

void Rigidbody::SetContinuous(bool continuous) {
    _continuous = continuous;
    Changed();
}

void Rigidbody::SetCcdMotionThreshold(float units) {
    ccdMotionThreshold_ = units;
    Changed();
}

void Rigidbody::SetCcdSweptSphereRadius(float units) {
    ccdSweptSphereRadius_ = units;
    Changed();
}

}  // namespace platform
