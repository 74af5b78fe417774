/*
 * Derives world placement from local position, rotation and scale, and walks the hierarchy.
 * Changing a local value marks the subtree stale; a world query on a parented transform brings the
 * chain above it up to date before using cached results. World setters convert their value into
 * the parent's space and pass it to the local setters, so only local values are ever stored as
 * truth. Re-parenting is checked here but carried out by the owning GameObject, which also keeps
 * the root list and activity right.
 */
#include "platform/runtime/Transform.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/base/Errors.h"
#include "platform/runtime/GameObject.h"

namespace platform {

glm::quat Transform::FromEuler(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first, so roll, then pitch, then yaw. A positive pitch looks down:
    // 90 degrees about x turns (0, 0, 1) into (0, -1, 0).
    return glm::normalize(qy * qx * qz);
}

glm::vec3 Transform::ToEuler(const glm::quat& qIn) {
    // Inverse of FromEuler (Y * X * Z): read pitch from the rotated forward's y.
    const glm::quat q = glm::normalize(qIn);
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]; with R = Ry*Rx*Rz, R[2][1] (col 2,row 1) = -sin(x)
    float sx = -m[2][1];
    // Rounding can push the value just past 1, where asin would return NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        // Both arguments carry the factor cos(x), which is positive here and cancels in atan2.
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold roll into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        // At a pitch of 90 only yaw minus roll is still determined, so (90, 30, 10) comes back as
        // (90, 20, 0).
        z = 0.0f;
    }
    // fmod keeps the sign, so a pitch of -30 needs the shift and reads back as 330.
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        if (deg < 0) deg += 360.0f;
        return deg;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

glm::vec3 Transform::LocalEulerAngles() const { return ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(FromEuler(d)); }

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    // Scale acts first, then rotation, then translation: with scale 2, yaw 90 and position (5, 0,
    // 0), the point (1, 0, 0) ends at (5, 0, -2).
    return glm::scale(m, localScale_);
}

void Transform::MarkWorldDirty() {
    if (worldDirty_) return;
    worldDirty_ = true;
    inverseDirty_ = true;
    for (Transform* child : children_) child->MarkWorldDirty();
}

// Ancestors are refreshed first, so a clean transform always has clean
// ancestors (the other half of MarkWorldDirty's invariant).
void Transform::RefreshWorld() const {
    if (!worldDirty_) return;
    if (parent_) {
        parent_->RefreshWorld();
        localToWorld_ = parent_->localToWorld_ * LocalMatrix();
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        lossyScale_ = parent_->lossyScale_ * localScale_;
    } else {
        localToWorld_ = LocalMatrix();
        worldRotation_ = localRotation_;
        lossyScale_ = localScale_;
    }
    worldDirty_ = false;
    // The inverse waits for WorldToLocal, so a refresh alone never pays for a matrix inversion.
    inverseDirty_ = true;
}

const glm::mat4& Transform::LocalToWorld() const {
    RefreshWorld();
    return localToWorld_;
}

const glm::mat4& Transform::WorldToLocal() const {
    RefreshWorld();
    if (inverseDirty_) {
        worldToLocal_ = glm::inverse(localToWorld_);
        inverseDirty_ = false;
    }
    return worldToLocal_;
}

glm::vec3 Transform::Position() const {
    // The local position is already in the parent's space, so this transform's own matrix isn't
    // needed.
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

glm::quat Transform::Rotation() const {
    if (!parent_) return localRotation_;
    RefreshWorld();
    return worldRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
    // World rotation is parent * local, so local is inverse(parent) * world.
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

glm::vec3 Transform::EulerAngles() const { return ToEuler(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(FromEuler(d)); }

glm::vec3 Transform::LossyScale() const {
    if (!parent_) return localScale_;
    RefreshWorld();
    return lossyScale_;
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    // The subtree is already stale from SetPosition, so this second marking stops at once.
    SetRotation(q);
}

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
    glm::vec3 dir = target - Position();
    // Within a millionth of a unit there is no usable direction; the rotation stays as it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    dir = glm::normalize(dir);
    glm::vec3 u = up;
    // An up vector almost parallel to the direction spans no plane with it. For the default up
    // (+y), +z is at a right angle.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) u = glm::vec3(0, 0, 1);
    // quatLookAt looks down -z; our forward is +z.
    SetRotation(glm::quatLookAtLH(dir, u));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) throw ArgumentOutOfRangeError("index");
    return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    // Roots report 0 whatever their place in the world's root list.
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

// A transform counts as its own child here, which SetParent relies on to refuse itself as parent.
// A null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children_)
        if (c->owner_->Name() == name) return c;
    return nullptr;
}

// Keeps the order of the remaining siblings. It doesn't enter the object into the world's root
// list; the caller must do that or free the object.
void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    MarkWorldDirty();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A cycle would make every walk up to the root endless.
    if (parent && parent->IsChildOf(this))
        throw InvalidOperationError("a transform can't become a child of itself or of its descendants");
    owner_->ChangeParent(parent, worldPositionStays);
}

}  // namespace platform
