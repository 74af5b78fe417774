#pragma once
// Collision volumes: a box, a sphere or a capsule placed on a scene object.
//
// A collider takes part in the simulation while it is enabled and its object
// is active: it registers with the world's PhysicsWorld on OnEnable and leaves
// on OnDisable (so deactivating or destroying the object removes it, and no
// leave is reported for it; switching it on again reports a fresh enter where
// it overlaps something).
//
// Without a running Rigidbody on its object a collider is kinematic: it
// follows its transform, synchronised before every physics step, and pushes
// dynamic bodies but is never pushed. With one, the first collider of the
// object is that body's shape (further colliders stay kinematic).
//
// A trigger collider detects overlaps and blocks nothing.
//
// Each collider is on a collision layer (scene field "layer", by name; see
// CollisionLayers.h): colliders meet only when their layers interact. A
// collider with an owner (a projectile and the soldier that fired it) never
// meets the owner's colliders, nor those of the owner's descendants. Both
// filters act in Bullet's broadphase, so a filtered pair costs nothing later.
#include <cstdint>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Reusable.h"

class btConvexShape;
class btRigidBody;

namespace platform {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component, public Reusable {
public:
    Collider();
    ~Collider() override;

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    /// A pooled copy's next life starts without the last life's owner.
    void ResetForReuse() override;

    /// True when the collider only reports overlaps and blocks nothing.
    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool isTrigger);
    /// Offset of the volume from the object's origin, in the object's local space.
    const glm::vec3& Center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    /// Share of the speed kept when bouncing off, 0 … 1; of two colliders the larger counts.
    float Bounciness() const { return _bounciness; }
    void SetBounciness(float bounciness);

    /// Name of the collider's collision layer; "Default" unless set.
    const std::string& Layer() const { return _layer; }
    /// Moves the collider to the named layer. Pairs the new layer does not
    /// interact with end at the next physics step (a trigger pair reports its
    /// exit). A name the world's CollisionLayers does not know is logged as an
    /// error and the collider is treated as Default.
    void SetLayer(std::string name);
    /// The layer's number in the world's CollisionLayers (0, Default, while
    /// out of a simulation or when the name is unknown).
    int LayerIndex() const { return layerIndex_; }

    /// The object whose colliders (its own and its descendants') this one
    /// never meets, or null: a projectile's shooter.
    GameObject* Owner() const;
    void SetOwner(GameObject* owner);

    /// The rigid body whose shape this is, or null for a kinematic collider.
    Rigidbody* AttachedRigidbody() const;
    /// True while the collider is registered with a physics world.
    bool InSimulation() const { return physics_ != nullptr; }
    /// World position of the volume's centre.
    glm::vec3 WorldCenter() const;

protected:
    /// Builds the shape for the object's world scale (absolute values) and
    /// reports the volume's thickness: the radius of the largest sphere that
    /// fits in it, world units.
    virtual std::unique_ptr<btConvexShape> MakeShape(const glm::vec3& scale, float& thickness) const = 0;
    /// Subclasses call this when a value that shapes the volume changed.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    glm::vec3 _center{0.0f};
    bool _isTrigger = false;
    float _bounciness = 0.0f;
    std::string _layer = "Default";
    Ref<GameObject> owner_;
    int layerIndex_ = 0;               // resolved by the PhysicsWorld on registration

    // Simulation state, owned by PhysicsWorld while registered.
    PhysicsWorld* physics_ = nullptr;
    std::unique_ptr<btConvexShape> shape_;
    std::unique_ptr<btRigidBody> body_;
    Rigidbody* driver_ = nullptr;      // running Rigidbody that makes it dynamic/kinematic
    glm::vec3 shapeScale_{0.0f};       // world scale the shape was built for
    float thickness_ = 0.0f;           // world units
    std::uint32_t serial_ = 0;         // registration number: pair keys, stable order
    std::size_t index_ = 0;            // slot in PhysicsWorld's list
    bool dynamic_ = false;             // moved by the simulation (written back to the transform)
    bool hasPrevious_ = false;         // previous step's centre is known (sweeps)
    bool placed_ = false;              // before its first step: previousCenter_ is where it was placed
    glm::vec3 previousCenter_{0.0f};   // world centre at the previous step
    glm::vec3 sweepFrom_{0.0f};        // centre this step's sweep starts from
    bool sweep_ = false;               // moved fast enough this step to be swept
    glm::vec3 stepVelocity_{0.0f};     // world units per second, over the last step
    glm::vec3 writtenPosition_{0.0f};  // transform pose the simulation last wrote (dynamic)
    glm::quat writtenRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat previousRotation_{1.0f, 0.0f, 0.0f, 0.0f};  // world rotation at the previous step
    bool moved_ = true;                // pose or shape changed since the previous step
    bool changed_ = true;              // shape, body type, trigger flag or filter changed since then
};

/// Gives every collider of `object` and its descendants `owner` (null clears):
/// call it on a projectile right after creating it, before the next physics
/// step, and it never touches its shooter.
void SetCollisionOwner(GameObject& object, GameObject* owner);

/// An axis-aligned box in the object's local space.
class BoxCollider final : public Collider {
public:
    void Reflect(FieldVisitor& v) override;
    const glm::vec3& Size() const { return _size; }
    void SetSize(const glm::vec3& size);

protected:
    std::unique_ptr<btConvexShape> MakeShape(const glm::vec3& scale, float& thickness) const override;

private:
    glm::vec3 _size{1.0f};  ///< edge lengths, local units, > 0
};

class SphereCollider final : public Collider {
public:
    void Reflect(FieldVisitor& v) override;
    float Radius() const { return _radius; }
    void SetRadius(float radius);

protected:
    std::unique_ptr<btConvexShape> MakeShape(const glm::vec3& scale, float& thickness) const override;

private:
    float _radius = 0.5f;  ///< local units, > 0; scaled by the largest axis of the scale
};

/// A capsule standing along the object's local y axis.
class CapsuleCollider final : public Collider {
public:
    void Reflect(FieldVisitor& v) override;
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float Height() const { return _height; }
    void SetHeight(float height);

protected:
    std::unique_ptr<btConvexShape> MakeShape(const glm::vec3& scale, float& thickness) const override;

private:
    float _radius = 0.5f;  ///< local units, > 0; scaled by the larger of x and z
    float _height = 2.0f;  ///< end to end, caps included, local units; scaled by y
};

}  // namespace platform
