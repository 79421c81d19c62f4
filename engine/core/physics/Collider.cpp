/*
 * Turns box, sphere and capsule components into world-space shapes and tests those for bounds and
 * overlap. A collider is known to the physics world while it is enabled. ComputeShape reads place,
 * axes and scale from the transform into a WorldShape, and Bounds and ShapesOverlap work from that
 * value alone. A sphere or capsule is treated as a core segment with a radius, so three tests
 * cover all pairs: box with box, segment with box and segment with segment. Shapes that just touch
 * count as overlapping.
 */
#include "engine/core/physics/Collider.h"

#include "engine/core/content/TypeBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object/World.h"
#include "engine/core/physics/PhysicsWorld.h"
#include "engine/core/physics/Rigidbody.h"

namespace eng {

void Collider::OnEnable() { world().physics().Add(*this); }
void Collider::OnDisable() { world().physics().Remove(*this); }

// Gives the nearest body from the collider's own object upward. A disabled body does not end the
// search; it goes on to the parent.
Rigidbody* Collider::attachedRigidbody() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (Rigidbody* b = o->GetComponent<Rigidbody>(); b && b->isActiveAndEnabled()) return b;
    return nullptr;
}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
    DescribeCollider(t);
    t.Field("size", &BoxCollider::size);
}
void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
    DescribeCollider(t);
    t.Field("radius", &SphereCollider::radius, 0.0f, 10000.0f);
}
void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
    DescribeCollider(t);
    t.Field("radius", &CapsuleCollider::radius, 0.0f, 10000.0f)
        .Field("height", &CapsuleCollider::height, 0.0f, 10000.0f)
        .Field("direction", &CapsuleCollider::direction);
}

namespace {
// World axes (unit) and scale of a transform, read off its matrix.
void Frame(const Transform& tr, glm::vec3 axes[3], glm::vec3& scale) {
    const glm::mat4& m = tr.localToWorld();
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 col(m[i]);
        const float len = glm::length(col);
        // The length of a matrix column is the scale along that axis: (0, 3, 0) gives scale 3 and
        // axis (0, 1, 0). It is never negative; a mirrored axis points the other way instead.
        scale[i] = len;
        // A column scaled to almost nothing has no direction and would divide by zero, so the
        // plain unit axis stands in.
        axes[i] = len > 1e-8f ? col / len : glm::vec3(i == 0, i == 1, i == 2);
    }
}
}  // namespace

WorldShape BoxCollider::ComputeShape() const {
    WorldShape s;
    s.kind = WorldShape::Kind::Box;
    glm::vec3 scale;
    Frame(transform(), s.axes, scale);
    s.center = transform().TransformPoint(center);
    // `size` is the full edge length: 2 with a scale of 3 gives a half extent of 3. The absolute
    // value keeps a negative size from turning the box inside out.
    s.halfExtents = glm::abs(size * scale) * 0.5f;
    return s;
}

WorldShape SphereCollider::ComputeShape() const {
    WorldShape s;
    s.kind = WorldShape::Kind::Sphere;
    glm::vec3 scale;
    Frame(transform(), s.axes, scale);
    s.center = transform().TransformPoint(center);
    // The largest scale wins, so the shape stays round: radius 0.5 under scale (1, 2, 4) becomes
    // 2.
    s.radius = std::fabs(radius) * std::max({scale.x, scale.y, scale.z});
    return s;
}

WorldShape CapsuleCollider::ComputeShape() const {
    WorldShape s;
    s.kind = WorldShape::Kind::Capsule;
    glm::vec3 scale;
    Frame(transform(), s.axes, scale);
    // 0, 1 and 2 pick the x, y or z axis, and other values go to the nearest of these. `o1` and
    // `o2` are the two axes across it, whose larger scale sets the radius.
    const int d = std::clamp(direction, 0, 2);
    const int o1 = (d + 1) % 3, o2 = (d + 2) % 3;
    s.radius = std::fabs(radius) * std::max(scale[o1], scale[o2]);
    // The height includes both round ends: height 2 with radius 0.5 leaves 0.5 each way from the
    // centre. If the ends take up all of it, the segment shrinks to a point and the capsule is a
    // sphere.
    const float half = std::max(0.0f, std::fabs(height) * scale[d] * 0.5f - s.radius);
    s.center = transform().TransformPoint(center);
    s.segA = s.center - s.axes[d] * half;
    s.segB = s.center + s.axes[d] * half;
    return s;
}

Aabb Collider::Bounds(const WorldShape& s) {
    Aabb b;
    switch (s.kind) {
        case WorldShape::Kind::Box: {
            glm::vec3 e(0.0f);
            // Adds up how far each box axis reaches along the world axes. A box with half extents
            // of 1 turned 45 degrees about z reaches about 1.41 along x and y.
            for (int i = 0; i < 3; ++i) e += glm::abs(s.axes[i]) * s.halfExtents[i];
            b.min = s.center - e;
            b.max = s.center + e;
            break;
        }
        case WorldShape::Kind::Sphere:
            b.min = s.center - glm::vec3(s.radius);
            b.max = s.center + glm::vec3(s.radius);
            break;
        case WorldShape::Kind::Capsule:
            // Taken per coordinate, since either end of the segment may be the lower one.
            b.min = glm::min(s.segA, s.segB) - glm::vec3(s.radius);
            b.max = glm::max(s.segA, s.segB) + glm::vec3(s.radius);
            break;
    }
    return b;
}

namespace {
// Measures the point along each box axis and clamps it to the half extent, so 5 along an axis with
// half extent 2 becomes 2. A point inside comes back as itself, apart from rounding. The axes must
// be unit length and at right angles.
glm::vec3 ClosestOnBox(const WorldShape& box, const glm::vec3& p) {
    const glm::vec3 d = p - box.center;
    glm::vec3 q = box.center;
    for (int i = 0; i < 3; ++i) {
        const float dist = std::clamp(glm::dot(d, box.axes[i]), -box.halfExtents[i], box.halfExtents[i]);
        q += box.axes[i] * dist;
    }
    return q;
}

// Squared distance between the closest points of two segments, `s` and `t` being their places from
// 0 to 1. A segment of almost no length, such as a sphere's, is taken as a point, which avoids
// dividing by its length.
float SegmentSegmentDist2(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2) {
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= 1e-12f && e <= 1e-12f) return glm::dot(r, r);
    if (a <= 1e-12f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= 1e-12f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Zero means the segments are parallel. Any start will do then, so `s` is 0 and the
            // next line finds the `t` that fits.
            s = denom != 0.0f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // The closest point lies beyond an end of the second segment: `t` stops at that end
            // and `s` is worked out again for it.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const glm::vec3 c1 = p1 + d1 * s, c2 = p2 + d2 * t;
    return glm::dot(c1 - c2, c1 - c2);
}

bool BoxBox(const WorldShape& a, const WorldShape& b) {
    // Separating axis test over the 15 candidate axes.
    const glm::vec3 t = b.center - a.center;
    glm::vec3 axes[15];
    int n = 0;
    for (int i = 0; i < 3; ++i) axes[n++] = a.axes[i];
    for (int i = 0; i < 3; ++i) axes[n++] = b.axes[i];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const glm::vec3 c = glm::cross(a.axes[i], b.axes[j]);
            // Parallel edges give a cross product near zero that cannot be normalised; the face
            // axes already cover that case.
            if (glm::dot(c, c) > 1e-10f) axes[n++] = glm::normalize(c);
        }
    for (int k = 0; k < n; ++k) {
        const glm::vec3& L = axes[k];
        float ra = 0.0f, rb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            ra += a.halfExtents[i] * std::fabs(glm::dot(a.axes[i], L));
            rb += b.halfExtents[i] * std::fabs(glm::dot(b.axes[i], L));
        }
        // One axis with a gap proves the boxes apart: aligned boxes with half extents of 1 and
        // centres 2.5 apart along x have 2.5 > 2.
        if (std::fabs(glm::dot(t, L)) > ra + rb) return false;
    }
    return true;
}

bool SegmentBox(const glm::vec3& a, const glm::vec3& b, float radius, const WorldShape& box) {
    // Sample the core segment; the capsules here are short compared with the boxes.
    constexpr int kSamples = 8;
    // Nine points, both ends included. For a sphere both ends are its centre, so all nine are the
    // same.
    for (int i = 0; i <= kSamples; ++i) {
        const glm::vec3 p = a + (b - a) * (static_cast<float>(i) / kSamples);
        const glm::vec3 q = ClosestOnBox(box, p);
        if (glm::dot(p - q, p - q) <= radius * radius) return true;
    }
    return false;
}
}  // namespace

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
    using K = WorldShape::Kind;
    if (a.kind == K::Box && b.kind == K::Box) return BoxBox(a, b);
    // Swaps the pair so that a box comes second. `b` is no box here, so this happens at most once.
    if (a.kind == K::Box) return ShapesOverlap(b, a);
    // a is a sphere or a capsule: a core segment with a radius.
    const glm::vec3 a0 = a.kind == K::Sphere ? a.center : a.segA;
    const glm::vec3 a1 = a.kind == K::Sphere ? a.center : a.segB;
    if (b.kind == K::Box) return SegmentBox(a0, a1, a.radius, b);
    const glm::vec3 b0 = b.kind == K::Sphere ? b.center : b.segA;
    const glm::vec3 b1 = b.kind == K::Sphere ? b.center : b.segB;
    const float r = a.radius + b.radius;
    // Compares squares and so needs no root: radii 1 and 2 overlap up to a squared distance of 9.
    return SegmentSegmentDist2(a0, a1, b0, b1) <= r * r;
}

}  // namespace eng
