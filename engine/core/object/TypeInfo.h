#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {

class Component;
class LoadContext;
class CloneMap;

using MethodArg = std::variant<std::monostate, int, float, bool, std::string>;

// One designer-set field: how content fills it and how an instantiated copy gets it.
struct FieldInfo {
    std::string name;
    std::function<void(void* object, const nlohmann::json& value, LoadContext& ctx)> read;
    std::function<void(const void* source, void* target, const CloneMap& map)> copy;
    // A required reference: content that leaves it empty is refused at load, so the component
    // never checks it again. `isEmpty` is set for required fields only.
    bool required = false;
    std::function<bool(const void* object)> isEmpty;
    // For the designers' field reference: the kind of value it takes, and its value as text.
    std::string (*kind)() = nullptr;
    std::function<std::string(const void* object)> show;
    std::string range;  // "0 to 1" for a number field with its own range
};

// A public operation that buttons, events and messages may call by name.
struct MethodInfo {
    enum class Arg { None, Int, Float, Bool, String };
    std::string name;
    Arg arg = Arg::None;
    std::function<void(void* object, const MethodArg& arg)> call;
};

// What the engine knows of a registered component or record type.
class TypeInfo {
public:
    std::string name;
    std::function<std::unique_ptr<Component>()> create;  // components only
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view n) const {
        for (const auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    bool HasRequiredFields() const {
        for (const auto& f : fields)
            if (f.required) return true;
        return false;
    }
    const MethodInfo* FindMethod(std::string_view n) const {
        for (const auto& m : methods)
            if (m.name == n) return &m;
        return nullptr;
    }
};

}  // namespace eng
