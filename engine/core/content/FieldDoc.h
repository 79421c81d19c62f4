/*
 * Picks a description for a C++ type at compile time. Kind describes the type alone and Value
 * describes one value of it; both walk a chain of if constexpr tests in which the first match
 * wins, so the order of the tests matters. Simple types are answered in place, lists recurse into
 * their element type, and the engine's own value types go to the DocValue functions.
 */
#pragma once
// What a field takes and holds, in words, for the designers' field reference: its kind of value
// ("number", "one of: Left, Middle, Right", "list of text") and a value as text (the default of a
// freshly made component). Read only by the reference's writer, never by the game.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/content/Asset.h"
#include "engine/core/content/EnumInfo.h"
#include "engine/core/math/NumberText.h"
#include "engine/core/object/Component.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/object/TypeInfo.h"

namespace eng {

// Declarations are enough here: the tests only compare these types by identity, and DocValue takes
// them by reference, so their headers stay out of this one.
struct Color;
class Curve;
class Gradient;
class Event;
// Only declared here; Kind needs its definition as soon as M is a record.
template <typename R>
const TypeInfo& RecordInfo();

std::string DocValue(const Color& c);
std::string DocValue(const Curve& c);
std::string DocValue(const Gradient& g);
std::string DocValue(const Event& e);
std::string DocQuat(const glm::quat& q);
std::string DocText(const std::string& s);
// The registered name of a component type ("" when it has none).
std::string DocComponentName(const std::type_info& type);
// "a, b, c": the field names of a record.
std::string DocFieldNames(const TypeInfo& info);

// For a pointer field the class pointed to must be complete where this is instantiated, because
// is_base_of_v cannot judge a class that is only declared.
template <typename M>
struct FieldDoc {
    static std::string Kind() {
        // bool has to come before the integral test, which it would also pass, and std::string
        // before the class test near the end, which would look for a record.
        if constexpr (std::is_same_v<M, bool>) return "true/false";
        else if constexpr (std::is_integral_v<M>) return "whole number";
        else if constexpr (std::is_floating_point_v<M>) return "number";
        else if constexpr (std::is_same_v<M, std::string>) return "text";
        else if constexpr (std::is_same_v<M, glm::vec2>) return "2 numbers";
        else if constexpr (std::is_same_v<M, glm::vec3>) return "3 numbers";
        else if constexpr (std::is_same_v<M, glm::vec4>) return "4 numbers";
        else if constexpr (std::is_same_v<M, glm::ivec2>) return "2 whole numbers";
        else if constexpr (std::is_same_v<M, glm::quat>) return "rotation: 3 angles in degrees";
        else if constexpr (std::is_same_v<M, Color>) return "colour: \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]";
        else if constexpr (std::is_same_v<M, Curve>) return "curve: keys {t, v, in, out}, or one number";
        else if constexpr (std::is_same_v<M, Gradient>) return "gradient: {colors, alphas, mode}";
        else if constexpr (std::is_same_v<M, Event>) return "calls: {target, type, method, arg}";
        else if constexpr (std::is_enum_v<M>) {
            std::string out = "one of: ";
            bool first = true;
            // Members appear in the order EnumInfo lists them; the flag keeps the separator away
            // from the first one.
            for (const auto& m : EnumInfoOf<M>().members()) {
                out += (first ? "" : ", ") + m.first;
                first = false;
            }
            return out;
        } else if constexpr (std::is_same_v<M, GameObject*>) return "object: its path in the file";
        else if constexpr (std::is_same_v<M, Transform*>) return "object (its transform): its path in the file";
        else if constexpr (std::is_pointer_v<M> && std::is_base_of_v<Component, std::remove_pointer_t<M>>) {
            // An unregistered type has an empty name and falls back to the plain word "component".
            const std::string n = DocComponentName(typeid(std::remove_pointer_t<M>));
            return (n.empty() ? std::string("component") : "`" + n + "`") + " on the object at a path in the file";
        } else if constexpr (std::is_pointer_v<M> && std::is_base_of_v<Asset, std::remove_pointer_t<M>>)
            return "asset path";
        else if constexpr (requires {
                               typename M::value_type;
                               requires std::is_same_v<M, std::vector<typename M::value_type>>;
                           })
            return "list of " + FieldDoc<typename M::value_type>::Kind();
        else if constexpr (std::is_class_v<M>) return "table of: " + DocFieldNames(RecordInfo<M>());
        else return "value";
    }
    static std::string Value(const M& v) {
        // As in Kind, bool comes first because it is also arithmetic and would otherwise be
        // written as a number.
        if constexpr (std::is_same_v<M, bool>) return v ? "true" : "false";
        else if constexpr (std::is_arithmetic_v<M>) return NumberText(v);
        else if constexpr (std::is_same_v<M, std::string>) return DocText(v);
        else if constexpr (std::is_same_v<M, glm::vec2> || std::is_same_v<M, glm::vec3> ||
                           std::is_same_v<M, glm::vec4> || std::is_same_v<M, glm::ivec2>) {
            std::string out = "[";
            // The vector type supplies its own length, so one loop serves two, three and four
            // components.
            for (int i = 0; i < M::length(); ++i) out += (i ? ", " : "") + NumberText(v[i]);
            return out + "]";
        } else if constexpr (std::is_same_v<M, glm::quat>) return DocQuat(v);
        else if constexpr (std::is_same_v<M, Color> || std::is_same_v<M, Curve> || std::is_same_v<M, Gradient> ||
                           std::is_same_v<M, Event>)
            return DocValue(v);
        else if constexpr (std::is_enum_v<M>) {
            const char* n = EnumInfoOf<M>().NameOf(static_cast<int>(v));
            // A value that matches no member of the enumeration has no name and is shown as its
            // number.
            return n ? n : NumberText(static_cast<int64_t>(v));
        } else if constexpr (std::is_pointer_v<M>) return v ? "set" : "none";
        else if constexpr (requires {
                               typename M::value_type;
                               requires std::is_same_v<M, std::vector<typename M::value_type>>;
                           })
            return v.empty() ? "[]" : NumberText(static_cast<int64_t>(v.size())) + " entries";
        else return "";
    }
};

}  // namespace eng
