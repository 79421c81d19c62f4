/*
 * Setters store local values and mark the transform and everything below it stale; localToWorld
 * rebuilds a stale matrix on demand, parents first. World setters convert their value through the
 * parent and then use the local setters. Because a parent is rebuilt before its child, nothing
 * below a stale transform is fresh, which lets MarkDirty stop early. Even const reads may write
 * the cached matrix, so they must not overlap across threads.
 */
#include "engine/core/object/Transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/object/GameObject.h"
#include "engine/core/object/World.h"
#include "engine/core/math/PortableMath.h"

namespace eng {

glm::quat EulerToQuat(const glm::vec3& deg) {
    const glm::vec3 r = glm::radians(deg);
    const glm::quat qx = eng::portable::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = eng::portable::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = eng::portable::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;  // z first, then x, then y
}

glm::vec3 QuatToEuler(const glm::quat& qIn) {
    const glm::quat q = glm::normalize(qIn);
    const glm::mat3 m = glm::mat3_cast(q);
    // For R = Ry * Rx * Rz: m[2][1] = -sin(x) (column 2, row 1).
    const float sx = -m[2][1];
    float x, y, z;
    if (std::fabs(sx) < 0.99999f) {
        x = portable::asin(sx);
        y = portable::atan2(m[2][0], m[2][2]);
        z = portable::atan2(m[0][1], m[1][1]);
    } else {
        // At x = 90 or -90 degrees, y and z turn about the same axis and cannot be told apart, so
        // z becomes 0 and y takes the whole turn: (90, 30, 10) comes back as (90, 20, 0).
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = portable::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 e = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        // fmod keeps the sign, so -30 still needs 360 added to become 330; a tiny negative that
        // lands on 360 is then folded to 0.
        e[i] = std::fmod(e[i], 360.0f);
        if (e[i] < 0) e[i] += 360.0f;
        if (e[i] >= 359.9999f) e[i] = 0.0f;
    }
    return e;
}

glm::quat LookRotation(const glm::vec3& dirIn, const glm::vec3& up) {
    if (glm::dot(dirIn, dirIn) < 1e-12f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = glm::normalize(dirIn);
    glm::vec3 r = glm::cross(up, f);
    // A direction parallel to up leaves no sideways axis, so +z stands in for up: looking along +y
    // gives r = (-1, 0, 0). If that fails too, +x is used.
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(glm::vec3(0, 0, 1), f);
    if (glm::dot(r, r) < 1e-12f) r = glm::vec3(1, 0, 0);
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

void Transform::MarkDirty() {
    if (dirty_) return;  // children are dirty too then
    dirty_ = true;
    ++changes_;
    // hasChildren_ must match the child list, or descendants would keep old matrices.
    if (!hasChildren_) return;
    for (const auto& c : owner_->children_) c->transform_->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    // Clearing the flag makes MarkDirty count this write even when the matrix was already stale,
    // so changeCount rises on each set.
    dirty_ = false;
    MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    dirty_ = false;
    MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    dirty_ = false;
    MarkDirty();
}
glm::vec3 Transform::localEulerAngles() const { return QuatToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& deg) { SetLocalRotation(EulerToQuat(deg)); }

const glm::mat4& Transform::localToWorld() const {
    if (dirty_) {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        const Transform* p = parent();
        world_ = p ? p->localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

glm::vec3 Transform::position() const { return glm::vec3(localToWorld()[3]); }

glm::quat Transform::rotation() const {
    glm::quat q = localRotation_;
    // Built from the rotations alone rather than the matrix, so scale cannot distort it.
    for (const Transform* p = parent(); p; p = p->parent()) q = p->localRotation_ * q;
    return q;
}

glm::vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }

glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale_;
    // Axes are multiplied without regard to rotation, so under rotated, unevenly scaled parents
    // the result is only approximate.
    for (const Transform* p = parent(); p; p = p->parent()) s *= p->localScale_;
    return s;
}

void Transform::SetPosition(const glm::vec3& p) {
    const Transform* par = parent();
    // With an unrotated parent at (10, 0, 0) scaled by 2, world (14, 0, 0) becomes local (2, 0,
    // 0). The inverse needs non-zero ancestor scales.
    SetLocalPosition(par ? glm::vec3(glm::inverse(par->localToWorld()) * glm::vec4(p, 1.0f)) : p);
}

void Transform::SetRotation(const glm::quat& q) {
    const Transform* par = parent();
    SetLocalRotation(par ? glm::inverse(par->rotation()) * q : q);
}

void Transform::SetEulerAngles(const glm::vec3& deg) { SetRotation(EulerToQuat(deg)); }

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    // Both conversions read only the parent's placement, so neither call disturbs the other.
    SetPosition(p);
    SetRotation(q);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const { return glm::vec3(localToWorld() * glm::vec4(p, 1.0f)); }

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(p, 1.0f));
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    SetRotation(LookRotation(worldTarget - position(), worldUp));
}

int Transform::childCount() const { return static_cast<int>(owner_->children_.size()); }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return owner_->children_[static_cast<size_t>(index)]->transform_;
}

Transform* Transform::Find(const char* path) const {
    GameObject* o = owner_->FindDescendant(path);
    return o ? &o->transform() : nullptr;
}

// Also true for the transform itself, which SetParent relies on to refuse itself as parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& self = *owner_;
    GameObject* target = newParent ? &newParent->gameObject() : nullptr;
    if (target == self.parent_) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
    // World values must be read before Reparent changes the parent chain they come from.
    const glm::vec3 wp = position();
    const glm::quat wr = rotation();
    const glm::vec3 ws = lossyScale();
    self.world().Reparent(self, target);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        const glm::vec3 ps = newParent ? newParent->lossyScale() : glm::vec3(1.0f);
        // World scale 6 under a parent scale of 2 gives local 3; where the parent's axis is 0, the
        // world value is stored undivided.
        SetLocalScale(
            glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z));
    } else {
        // The local values stay, but the new parent changes the world matrix.
        MarkDirty();
    }
}

}  // namespace eng
