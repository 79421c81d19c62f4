#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

class GameObject;

// Placement of a game object in its parent's space. Every game object has exactly one;
// the hierarchy of transforms is the hierarchy of objects (the object owns its children).
// World values are derived from the chain of parents and cached until something above changes.
//
// Transforms live side by side in their world's TransformStore, not inside their objects: what
// a frame reads and writes (a moved object's placement, the walk up to the root for its world
// matrix) stays within a few dense blocks however many objects the scene holds. The first cache
// line holds what a move touches; the second the cached world matrix.
class alignas(64) Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Local placement.
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;              // degrees
    void SetLocalEulerAngles(const glm::vec3& deg);  // degrees, applied z, x, y like the editor

    // World placement.
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const;
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    void SetEulerAngles(const glm::vec3& deg);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    const glm::mat4& localToWorld() const;
    glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    void Translate(const glm::vec3& worldDelta) { SetPosition(position() + worldDelta); }
    // Turns the forward axis (+z) toward a world point.
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    // Hierarchy (delegates to the owning game objects).
    Transform* parent() const { return parent_; }
    // Moves this object under newParent (null: to the scene root). With worldPositionStays the
    // world placement is kept; otherwise the local values are kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    Transform* Find(const char* path) const;  // "a/b/c" among descendants
    bool IsChildOf(const Transform& other) const;

    void MarkDirty();
    // Goes up each time the world placement goes stale (this one or an ancestor moved): two
    // equal readings mean the world matrix in between did not change. Caches key on it.
    uint32_t changeCount() const { return changes_; }

private:
    friend class World;
    friend class GameObject;
    friend class ObjectReader;
    friend class TreeCopier;
    // The hot line: placement, links and state (64 bytes).
    GameObject* owner_;
    Transform* parent_ = nullptr;  // the parent object's transform, kept by GameObject's child links
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    uint32_t changes_ = 0;
    bool hasChildren_ = false;  // so that a move of a leaf never reads its object
    mutable bool dirty_ = true;
    // The cold line: the world matrix, cached.
    mutable glm::mat4 world_{1.0f};
};
static_assert(sizeof(Transform) == 128, "a transform is two cache lines: what a move touches, and the world matrix");

// Rotation from Euler angles in degrees, in the editor's order (z first, then x, then y).
glm::quat EulerToQuat(const glm::vec3& deg);
// Euler angles in degrees (each in 0..360) of a rotation, the inverse of EulerToQuat.
glm::vec3 QuatToEuler(const glm::quat& q);
// Rotation whose forward (+z) looks along dir.
glm::quat LookRotation(const glm::vec3& dir, const glm::vec3& up = glm::vec3(0, 1, 0));

}  // namespace eng
