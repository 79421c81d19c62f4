/*
 * Reads fields from JSON and copies them into clones, with one FieldTraits specialisation per kind
 * of type. Read checks the JSON before storing it and reports a bad value through
 * LoadContext::Fail, which throws, so the code after a failed check does not run. Plain values are
 * stored at once, but references to objects wait in the LoadContext until ResolveReferences, so
 * the field being read must keep its address until then. Copy sends object and component
 * references through the CloneMap, while plain values and assets are simply assigned.
 */
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/content/Asset.h"
#include "engine/core/content/CloneMap.h"
#include "engine/core/content/ContentLimits.h"
#include "engine/core/content/EnumInfo.h"
#include "engine/core/content/FieldTraitsFwd.h"
#include "engine/core/content/LoadContext.h"
#include "engine/core/object/TypeInfo.h"
#include "engine/core/object/Component.h"
#include "engine/core/object/GameObject.h"

namespace eng {

class ResourceStore;
// The type is passed at run time because the asset specialisation below casts the result to A*
// unchecked; the asset returned must be of that type.
Asset* LoadAssetForField(ResourceStore* store, const std::type_info& type, const std::string& path, LoadContext& ctx);

// Specialise FieldTraits (content/FieldTraitsFwd.h) for new value types; records (plain structs
// with a static Describe) and enums (with DescribeEnum) work out of the box.

// Every number of a scene or template stays within ContentLimits::kMaxMagnitude: a position of
// 1e308 would become infinity in a float, and nothing a designer sets is that large.
inline void CheckMagnitude(double v, LoadContext& ctx) {
    // Written as a negated <= so that NaN, which fails every comparison, is refused too.
    if (!(std::fabs(v) <= ContentLimits::kMaxMagnitude)) ctx.Fail("a number from -1000000 to 1000000 was expected");
}

// Lets the compiler deduce M from the arguments, so callers need not name the specialisation.
template <typename M>
void CopyValue(const M& src, M& dst, const CloneMap& map) {
    FieldTraits<M>::Copy(src, dst, map);
}

template <>
struct FieldTraits<bool> {
    static void Read(bool& out, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_boolean()) out = j.get<bool>();
        else if (j.is_number_integer()) out = j.get<int>() != 0;
        else ctx.Fail("expected true or false");
    }
    static void Copy(const bool& s, bool& d, const CloneMap&) { d = s; }
};

// bool is arithmetic too and is shut out here, as it has a specialisation of its own.
template <typename M>
struct FieldTraits<M, std::enable_if_t<std::is_arithmetic_v<M> && !std::is_same_v<M, bool>>> {
    static void Read(M& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_number()) ctx.Fail("expected a number");
        if constexpr (std::is_integral_v<M>) {
            // 2.0 is refused for an integer member, since the parser keeps it as a floating-point
            // number.
            if (!j.is_number_integer()) ctx.Fail("expected a whole number");
            // Held to the member's own range: a larger number would wrap into a wrong one.
            const bool fits = j.is_number_unsigned()
                                  ? j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<M>::max())
                                  : (j.get<int64_t>() >= static_cast<int64_t>(std::numeric_limits<M>::min()) &&
                                     (std::is_unsigned_v<M> ||
                                      j.get<int64_t>() <= static_cast<int64_t>(std::numeric_limits<M>::max())));
            // Parsed JSON holds non-negative numbers as unsigned and negative ones as signed. For
            // a uint8_t, 300 fails the unsigned test against 255, and -1 fails the signed test
            // against 0.
            if (!fits) {
                ctx.Fail("expected a whole number from " + std::to_string(std::numeric_limits<M>::min()) + " to " +
                         std::to_string(std::numeric_limits<M>::max()));
            }
        } else {
            // Checked as a double, before the conversion to the member's type could turn a huge
            // number into infinity.
            CheckMagnitude(j.get<double>(), ctx);
        }
        out = j.get<M>();
    }
    static void Copy(const M& s, M& d, const CloneMap&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
    static void Read(std::string& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_string()) ctx.Fail("expected a text");
        out = j.get<std::string>();
    }
    static void Copy(const std::string& s, std::string& d, const CloneMap&) { d = s; }
};

// Writes N floats in a row from out, so the callers pass the address of x and rely on glm keeping
// the components next to each other.
template <int N>
void ReadFloats(float* out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array() || j.size() != N) ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
        if (!j[static_cast<size_t>(i)].is_number()) ctx.Fail("expected numbers");
        CheckMagnitude(j[static_cast<size_t>(i)].get<double>(), ctx);
        out[i] = j[static_cast<size_t>(i)].get<float>();
    }
}

template <>
struct FieldTraits<glm::vec2> {
    static void Read(glm::vec2& o, const nlohmann::json& j, LoadContext& c) { ReadFloats<2>(&o.x, j, c); }
    static void Copy(const glm::vec2& s, glm::vec2& d, const CloneMap&) { d = s; }
};
template <>
struct FieldTraits<glm::vec3> {
    static void Read(glm::vec3& o, const nlohmann::json& j, LoadContext& c) { ReadFloats<3>(&o.x, j, c); }
    static void Copy(const glm::vec3& s, glm::vec3& d, const CloneMap&) { d = s; }
};
template <>
struct FieldTraits<glm::vec4> {
    static void Read(glm::vec4& o, const nlohmann::json& j, LoadContext& c) { ReadFloats<4>(&o.x, j, c); }
    static void Copy(const glm::vec4& s, glm::vec4& d, const CloneMap&) { d = s; }
};
template <>
struct FieldTraits<glm::ivec2> {
    static void Read(glm::ivec2& o, const nlohmann::json& j, LoadContext& c) {
        glm::vec2 v;
        ReadFloats<2>(&v.x, j, c);
        // The conversion cuts fractions toward zero: [2.7, -2.7] becomes (2, -2).
        o = glm::ivec2(v);
    }
    static void Copy(const glm::ivec2& s, glm::ivec2& d, const CloneMap&) { d = s; }
};
// Rotations are written as Euler angles in degrees.
glm::quat EulerToQuat(const glm::vec3& deg);
template <>
struct FieldTraits<glm::quat> {
    static void Read(glm::quat& o, const nlohmann::json& j, LoadContext& c) {
        glm::vec3 e;
        ReadFloats<3>(&e.x, j, c);
        o = EulerToQuat(e);
    }
    static void Copy(const glm::quat& s, glm::quat& d, const CloneMap&) { d = s; }
};

// Enumerations: by member name, or by the number of a member.
template <typename E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(E& out, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_number_integer()) {
            const long long n = j.get<long long>();
            // The range is tested before narrowing to int, as 4294967296 would otherwise become 0
            // and could pass for a member.
            if (n < INT32_MIN || n > INT32_MAX || !EnumInfoOf<E>().NameOf(static_cast<int>(n)))
                ctx.Fail(std::to_string(n) + " is not the number of a member of the enumeration");
            out = static_cast<E>(static_cast<int>(n));
            return;
        }
        if (!j.is_string()) ctx.Fail("expected an enum member name");
        // ValueOf gives an empty result for an unknown name, so it is tested before it is
        // dereferenced.
        const auto v = EnumInfoOf<E>().ValueOf(j.get<std::string>());
        if (!v) ctx.Fail("\"" + j.get<std::string>() + "\" is not a member of the enumeration");
        out = static_cast<E>(*v);
    }
    static void Copy(const E& s, E& d, const CloneMap&) { d = s; }
};

template <typename M>
struct FieldTraits<std::vector<M>> {
    static void Read(std::vector<M>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array()) ctx.Fail("expected an array");
        if (j.size() > ContentLimits::kMaxListEntries)
            ctx.Fail("more than " + std::to_string(ContentLimits::kMaxListEntries) + " entries");
        // Size first: deferred references keep the address of their element.
        out.clear();
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldTraits<M>::Read(out[i], j[i], ctx);
    }
    // Elements are copied one by one through their own traits, so that references inside them are
    // remapped; assigning the whole vector would leave them pointing into the source.
    static void Copy(const std::vector<M>& s, std::vector<M>& d, const CloneMap& map) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldTraits<M>::Copy(s[i], d[i], map);
    }
};

// References to objects of the same file.
template <>
struct FieldTraits<GameObject*> {
    static void Read(GameObject*& out, const nlohmann::json& j, LoadContext& ctx) {
        // null clears the field right away and leaves nothing to resolve.
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        // Until the reference is resolved, out keeps its old value and must not be relied on.
        ctx.DeferReference(j, [&out](GameObject& t, LoadContext&) { out = &t; });
    }
    static void Copy(GameObject* const& s, GameObject*& d, const CloneMap& m) { d = m.Remap(s); }
};
template <>
struct FieldTraits<Transform*> {
    static void Read(Transform*& out, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        ctx.DeferReference(j, [&out](GameObject& t, LoadContext&) { out = &t.transform(); });
    }
    static void Copy(Transform* const& s, Transform*& d, const CloneMap& m) {
        // The map is asked for the object that owns the transform, and the transform is then taken
        // from the result. Remap must return an object here, because it is dereferenced.
        d = s ? &m.Remap(&s->gameObject())->transform() : nullptr;
    }
};
template <typename C>
struct FieldTraits<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static void Read(C*& out, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        // GetComponent has to wait for this point, when the target's components have been built. A
        // target without a C is an error and does not leave a null behind.
        ctx.DeferReference(j, [&out](GameObject& t, LoadContext& c) {
            out = t.GetComponent<C>();
            if (!out) c.Fail("object \"" + t.name() + "\" has no component of the referenced type");
        });
    }
    static void Copy(C* const& s, C*& d, const CloneMap& m) { d = m.Remap(s); }
};
// Assets by path ("materials/Ramp"); shared, never copied.
template <typename A>
struct FieldTraits<A*, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static void Read(A*& out, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string()) ctx.Fail("expected an asset path");
        out = static_cast<A*>(LoadAssetForField(ctx.resources(), typeid(A), j.get<std::string>(), ctx));
    }
    static void Copy(A* const& s, A*& d, const CloneMap&) { d = s; }
};

}  // namespace eng
