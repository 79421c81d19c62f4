/*
 * Turns single values, component types and records into the short texts that the FieldDoc
 * templates put together.
 */
#include "engine/core/content/FieldDoc.h"

#include <cstdio>

#include "engine/core/content/Event.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Curve.h"
#include "engine/core/math/Gradient.h"
#include "engine/core/object/ComponentRegistry.h"

namespace eng {

std::string DocValue(const Color& c) {
    // Clamps to 0..1 and rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, written as 80.
    const auto byte = [](float v) { return static_cast<int>(v <= 0.0f ? 0 : v >= 1.0f ? 255 : v * 255.0f + 0.5f); };
    // Two quotes, the # and eight hex digits make 11 characters, 12 with the closing zero.
    char text[16];
    std::snprintf(text, sizeof text, "\"#%02X%02X%02X%02X\"", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return text;
}
std::string DocValue(const Curve& c) {
    const size_t n = c.Keys().size();
    return n == 0 ? "no keys" : NumberText(static_cast<int64_t>(n)) + (n == 1 ? " key" : " keys");
}
std::string DocValue(const Gradient&) { return "white"; }
std::string DocValue(const Event& e) {
    return e.calls().empty() ? "no calls" : NumberText(static_cast<int64_t>(e.calls().size())) + " calls";
}
std::string DocQuat(const glm::quat& q) {
    // glm gives radians, while rotations are written in degrees in content.
    const glm::vec3 e = glm::degrees(glm::eulerAngles(q));
    return "[" + NumberText(e.x) + ", " + NumberText(e.y) + ", " + NumberText(e.z) + "]";
}
std::string DocText(const std::string& s) {
    std::string out = "\"";
    // A bar gets a backslash in front, so a|b comes out as "a\|b" inside the quotes.
    for (char ch : s) out += ch == '|' ? std::string("\\|") : std::string(1, ch);
    return out + "\"";
}
std::string DocComponentName(const std::type_info& type) {
    // Find gives null for a type that was never registered; callers get an empty name and choose
    // their own wording.
    const TypeInfo* info = ComponentRegistry::Instance().Find(type);
    return info ? info->name : std::string();
}
std::string DocFieldNames(const TypeInfo& info) {
    std::string out;
    for (const FieldInfo& f : info.fields) out += (out.empty() ? "" : ", ") + f.name;
    return out;
}

}  // namespace eng
