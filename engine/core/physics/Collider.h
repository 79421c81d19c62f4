#pragma once
#include <glm/glm.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {

class Rigidbody;

struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
               max.z >= o.min.z;
    }
};

// World-space shape of a collider for the overlap tests.
struct WorldShape {
    enum class Kind { Box, Sphere, Capsule } kind = Kind::Box;
    glm::vec3 center{0.0f};
    glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // box: unit axes
    glm::vec3 halfExtents{0.5f};                            // box
    float radius = 0.5f;                                    // sphere, capsule
    glm::vec3 segA{0.0f}, segB{0.0f};                       // capsule core segment
};

// A volume for trigger detection. Triggers report enter/stay/exit to the components of both
// objects when at least one side belongs to a rigid body. Solid contacts are not resolved.
class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 center{0.0f};

    template <typename T>
    static void DescribeCollider(TypeBuilder<T>& t) {
        t.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
    }

    void OnEnable() override;
    void OnDisable() override;

    // The rigid body on this object or its nearest ancestor (may be null).
    Rigidbody* attachedRigidbody() const;
    virtual WorldShape ComputeShape() const = 0;
    // The collider's own shape values; with the transform's change count it tells the physics
    // world when a cached world shape is still good (static triggers are most of a level).
    struct ShapeKey {
        glm::vec3 center{0.0f};
        glm::vec4 params{0.0f};
        bool operator==(const ShapeKey&) const = default;
    };
    virtual ShapeKey Key() const = 0;
    static Aabb Bounds(const WorldShape& s);

    int physicsSlot = -1;
};

class BoxCollider final : public Collider {
public:
    glm::vec3 size{1.0f};
    static void Describe(TypeBuilder<BoxCollider>& t);
    WorldShape ComputeShape() const override;
    ShapeKey Key() const override { return {center, glm::vec4(size, 0.0f)}; }
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;
    static void Describe(TypeBuilder<SphereCollider>& t);
    WorldShape ComputeShape() const override;
    ShapeKey Key() const override { return {center, glm::vec4(radius, 0.0f, 0.0f, 0.0f)}; }
};

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 x, 1 y, 2 z
    static void Describe(TypeBuilder<CapsuleCollider>& t);
    WorldShape ComputeShape() const override;
    ShapeKey Key() const override { return {center, glm::vec4(radius, height, static_cast<float>(direction), 0.0f)}; }
};

// Whether two world shapes overlap (touching counts).
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

}  // namespace eng
