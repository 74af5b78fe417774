#pragma once
// Placement of a scene object: local position, rotation and scale relative to
// its parent, and the hierarchy of children in order.
//
// Conventions: x right, y up, z forward; rotations are unit quaternions; Euler
// angles are degrees applied Z, then X, then Y (roll, pitch, yaw), so a yaw of
// 90 turns forward (+z) into right (+x).
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* GetGameObject() const { return owner_; }

    // --- local placement -------------------------------------------------
    const glm::vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        MarkWorldDirty();
    }
    const glm::quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) {
        localRotation_ = glm::normalize(q);
        MarkWorldDirty();
    }
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) {
        localScale_ = s;
        MarkWorldDirty();
    }
    /// Degrees, Z then X then Y.
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // --- world placement -------------------------------------------------
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    /// World scale, ignoring any shear that rotated parents introduce.
    glm::vec3 LossyScale() const;
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    /// Unit axes of the world rotation.
    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    /// Turns the forward axis towards `target` (world point), keeping `up` up.
    void LookAt(const glm::vec3& target, const glm::vec3& up = glm::vec3(0, 1, 0));

    glm::mat4 LocalMatrix() const;
    /// Cached: recomputed through the parent chain only after this transform
    /// or an ancestor changed.
    const glm::mat4& LocalToWorld() const;
    const glm::mat4& WorldToLocal() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;

    // --- hierarchy -------------------------------------------------------
    Transform* Parent() const { return parent_; }
    /// Re-parents; with `worldPositionStays` the world placement is kept.
    /// A parent that is this transform or one of its descendants is refused.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    /// Room for `n` children, so adding them later allocates nothing (a pool's holder).
    void ReserveChildren(std::size_t n) { children_.reserve(n); }
    int GetSiblingIndex() const;
    bool IsChildOf(const Transform* ancestor) const;
    Transform* Root();
    /// First direct child with this name, or null.
    Transform* Find(std::string_view name) const;

    static glm::quat FromEuler(const glm::vec3& degrees);
    static glm::vec3 ToEuler(const glm::quat& q);

private:
    friend class GameObject;
    friend class World;
    void DetachFromParent();
    /// Marks the cached world placement of this transform and every
    /// descendant stale. Invariant: a dirty transform has only dirty
    /// descendants, so the walk stops at the first one already dirty.
    void MarkWorldDirty();
    void RefreshWorld() const;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};

    // World placement cache (see RefreshWorld).
    mutable glm::mat4 localToWorld_{1.0f};
    mutable glm::mat4 worldToLocal_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 lossyScale_{1.0f};
    mutable bool worldDirty_ = true;
    mutable bool inverseDirty_ = true;
};

}  // namespace platform
