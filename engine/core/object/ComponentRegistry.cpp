/*
 * Looks up component type records by name or C++ type; the name map owns them, the type map only
 * borrows.
 */
#include "engine/core/object/ComponentRegistry.h"

#include <algorithm>

#include "engine/core/object/Component.h"

namespace eng {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

const TypeInfo* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* ComponentRegistry::Find(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> ComponentRegistry::All() const {
    std::vector<const TypeInfo*> out;
    out.reserve(byName_.size());
    for (const auto& [name, info] : byName_) out.push_back(info.get());
    // The map's order is unspecified, so sorting by name gives the same list on each standard
    // library.
    std::sort(out.begin(), out.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
    return out;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    const TypeInfo* info = Find(name);
    if (!info) return nullptr;
    auto c = info->create();
    // Stamped here so that GameObject::Attach finds type_ set and skips its own lookup by typeid.
    c->type_ = info;
    return c;
}

}  // namespace eng
