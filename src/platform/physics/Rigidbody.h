#pragma once
// A body the simulation moves: mass, velocity, gravity. Its object's first
// collider is its shape; after every physics step the body writes its pose
// back to the transform. Moving the transform from code teleports the body
// (its velocity is kept).
//
// A kinematic rigid body is moved by its transform, like a collider without a
// rigid body, and pushes dynamic bodies without being pushed.
//
// Continuous collision detection keeps fast bodies from passing through thin
// colliders between two steps: a dynamic body that moves further than its
// motion threshold in one step is swept with a sphere of the swept radius and
// stopped at the first thing it would hit; a fast kinematic one is swept along
// its path and reports what it crossed. Both values default to the shape's
// thickness (the radius of the largest sphere inside it).
#include <glm/vec3.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Reusable.h"

namespace platform {

class Collider;

class Rigidbody final : public Component, public Reusable {
public:
    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    /// A pooled copy's next life starts at rest.
    void ResetForReuse() override { velocity_ = glm::vec3(0.0f); }

    /// kg, > 0.
    float Mass() const { return _mass; }
    void SetMass(float mass);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    bool IsKinematic() const { return _isKinematic; }
    void SetKinematic(bool isKinematic);

    /// World units per second. For a kinematic body: its motion over the last step.
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);

    bool Continuous() const { return _continuous; }
    void SetContinuous(bool continuous);
    /// World units per step above which the body is swept; 0 = the shape's thickness.
    float CcdMotionThreshold() const { return ccdMotionThreshold_; }
    void SetCcdMotionThreshold(float units);
    /// Radius of the sweeping sphere, world units; 0 = the shape's thickness.
    float CcdSweptSphereRadius() const { return ccdSweptSphereRadius_; }
    void SetCcdSweptSphereRadius(float units);

    /// The collider that is this body's shape, or null while it has none.
    Collider* GetCollider() const;

private:
    friend class PhysicsWorld;
    void Changed();

    float _mass = 1.0f;
    bool _useGravity = true;
    bool _isKinematic = false;
    bool _continuous = true;
    float ccdMotionThreshold_ = 0.0f;
    float ccdSweptSphereRadius_ = 0.0f;
    glm::vec3 velocity_{0.0f};  // kept while no body exists, pushed when one is made
};

}  // namespace platform
