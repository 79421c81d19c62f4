#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/object/TypeInfo.h"

namespace eng {

template <typename T>
class TypeBuilder;

// Every component type that content may name, with its fields and operations.
// Types are registered explicitly at start-up (RegisterEngineComponents, and the game's own
// list), so there is no static-initialisation order to worry about.
class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    // T needs a default constructor and `static void Describe(eng::TypeBuilder<T>&)`; the caller
    // includes T's header, which brings the builder (content/TypeBuilder.h).
    template <typename T>
    void Register(const char* name) {
        // Live components point at their type record: registering a name again keeps the first.
        if (Find(name)) return;
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        TypeBuilder<T> b(*info);
        T::Describe(b);
        byType_[std::type_index(typeid(T))] = info.get();
        byName_[info->name] = std::move(info);
    }

    const TypeInfo* Find(std::string_view name) const;
    // Every registered type, by name.
    std::vector<const TypeInfo*> All() const;
    const TypeInfo* Find(const std::type_info& type) const;

    // A new component of the named type, or null for an unknown name.
    std::unique_ptr<Component> Create(std::string_view name) const;

private:
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

}  // namespace eng
