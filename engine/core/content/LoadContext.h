#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/content/ContentLimits.h"

namespace eng {

class Component;
class GameObject;
class ResourceStore;
class TypeInfo;

// State of one content file being read: where we are (for error messages), the
// references waiting for their targets, and the resource store for asset paths.
class LoadContext {
public:
    LoadContext(std::string file, ResourceStore* resources) : file_(std::move(file)), resources_(resources) {}

    const std::string& file() const { return file_; }
    ResourceStore* resources() const { return resources_; }

    // Error naming file, object path and field.
    [[noreturn]] void Fail(std::string_view message) const;
    // The same for a value the reader took for another JSON type than it is.
    [[noreturn]] void FailWrongType(const std::exception& e) const;
    std::string Where() const;

    void PushObject(std::string name) { path_.push_back(std::move(name)); }
    size_t depth() const { return path_.size(); }
    // Counts one more object entry of this file; false once there are more than the file may hold.
    bool CountObject() { return ++objects_ <= ContentLimits::kMaxObjectsPerFile; }
    // Counts the objects a template copy adds; false once the file builds more than it may.
    bool CountBuilt(size_t objects) {
        built_ += objects;
        return built_ <= ContentLimits::kMaxObjectsBuiltPerFile;
    }
    void PopObject() { path_.pop_back(); }
    void SetField(std::string f) { field_ = std::move(f); }
    void SetCurrentObject(GameObject* o) { current_ = o; }
    GameObject* currentObject() const { return current_; }

    // A reference to an object of this file, resolved once every object exists.
    // `path` is "Root/Child/..." from the file's top, or "." / "./Child" from the object
    // holding the field. `set` receives the target (never null; a missing one is an error).
    void DeferReference(const nlohmann::json& value, std::function<void(GameObject& target, LoadContext&)> set);
    // Then every component read with required references (NoteComponent) is checked: an empty
    // one fails with the component's object path and the field.
    void ResolveReferences(const std::vector<GameObject*>& roots);
    void NoteComponent(const Component* component, const TypeInfo& type);

private:
    struct Pending {
        std::string path;
        GameObject* from;
        std::vector<std::string> where;
        std::string field;
        std::function<void(GameObject&, LoadContext&)> set;
    };
    std::string file_;
    ResourceStore* resources_;
    std::vector<std::string> path_;
    std::string field_;
    GameObject* current_ = nullptr;
    size_t objects_ = 0;
    size_t built_ = 0;
    std::vector<Pending> pending_;
    struct Noted {
        const Component* component;
        const TypeInfo* type;
        std::vector<std::string> where;
    };
    std::vector<Noted> required_;
};

}  // namespace eng
