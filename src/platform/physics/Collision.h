#pragma once
// What a collision enter hands to the components of each of the two objects:
// the other collider, and the points where the two touch, seen from the
// receiving side.
#include <array>

#include <glm/vec3.hpp>

namespace platform {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

/// One point of contact between two colliders.
struct ContactPoint {
    glm::vec3 point{0.0f};   ///< world position, on the other collider's surface
    glm::vec3 normal{0.0f};  ///< unit vector out of the other collider, towards this one
    float separation = 0.0f; ///< world units; negative while the two overlap
};

/// A collision as seen by one of the two colliders (`thisCollider`).
struct Collision {
    Collider* collider = nullptr;      ///< the other collider
    Collider* thisCollider = nullptr;  ///< the receiving side's collider
    Rigidbody* rigidbody = nullptr;    ///< the other collider's rigid body, or null
    /// This collider's velocity minus the other's, just before the step
    /// (world units per second).
    glm::vec3 relativeVelocity{0.0f};
    /// A contact manifold holds at most four points.
    static constexpr int kMaxContacts = 4;
    std::array<ContactPoint, kMaxContacts> contacts{};
    int contactCount = 0;  ///< ≥ 1 for every reported collision

    /// Contact `i` (0 ≤ i < contactCount); the first one when out of range.
    const ContactPoint& GetContact(int i) const { return contacts[(i >= 0 && i < contactCount) ? i : 0]; }
    /// The other collider's object and transform.
    GameObject* GetGameObject() const;
    Transform* GetTransform() const;
};

}  // namespace platform
