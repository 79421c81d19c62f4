/*
 * Keeps track of the place in a content file for error messages, and connects objects that refer
 * to each other. While the file is read, DeferReference and NoteComponent store work together with
 * the current path; ResolveReferences must follow once all objects exist. It fills the references
 * first and checks the required ones afterwards.
 */
#include "engine/core/content/LoadContext.h"

#include "engine/core/content/ContentError.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/object/TypeInfo.h"

namespace eng {

std::string LoadContext::Where() const {
    // Gives for example "menu.json: Canvas/Menu: onClick", or "menu.json: (file)" outside any
    // object and field.
    std::string s = file_;
    s += ": ";
    if (path_.empty()) {
        s += "(file)";
    } else {
        for (size_t i = 0; i < path_.size(); ++i) {
            if (i) s += '/';
            s += path_[i];
        }
    }
    if (!field_.empty()) {
        s += ": ";
        s += field_;
    }
    return s;
}

void LoadContext::Fail(std::string_view message) const { throw ContentError(Where() + ": " + std::string(message)); }

void LoadContext::FailWrongType(const std::exception& e) const {
    Fail(std::string("a value of the wrong JSON type (") + e.what() + ")");
}

void LoadContext::DeferReference(const nlohmann::json& value, std::function<void(GameObject&, LoadContext&)> set) {
    if (!value.is_string()) Fail("expected an object path (text)");
    // Path and field are stored by value, as both will have moved on by the time the reference is
    // resolved.
    pending_.push_back(Pending{value.get<std::string>(), current_, path_, field_, std::move(set)});
}

namespace {
GameObject* Walk(GameObject* from, std::string_view rest) {
    while (from && !rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part == "..") {
            // The parent of a root is null, which ends the loop and counts as not found.
            from = from->parent();
        } else if (!part.empty() && part != ".") {
            from = from->FindChild(part);
        }
        // Needed before the next line: npos + 1 is 0, so the last part would be walked again
        // without end.
        if (slash == std::string_view::npos) break;
        rest = rest.substr(slash + 1);
    }
    return from;
}
}  // namespace

void LoadContext::ResolveReferences(const std::vector<GameObject*>& roots) {
    for (Pending& p : pending_) {
        // Puts the reader's position back to where the reference was written, so that errors here
        // and inside set name that place.
        path_ = p.where;
        field_ = p.field;
        std::string_view path = p.path;
        GameObject* target = nullptr;
        if (path == "." || path == ".." || path.starts_with("./") || path.starts_with("../")) {
            target = Walk(p.from, path);
        } else {
            const size_t slash = path.find('/');
            const std::string_view head = path.substr(0, slash);
            const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
            for (GameObject* r : roots)
                if (r->name() == head) {
                    target = Walk(r, rest);
                    break;
                }
            // A template's paths may also start below its single root.
            if (!target && roots.size() == 1) target = Walk(roots[0], path);
        }
        if (!target) Fail("no object at path \"" + p.path + "\"");
        p.set(*target, *this);
    }
    pending_.clear();
    // Has to come after the loop above, since deferred references are still unset before it.
    for (const Noted& n : required_) {
        for (const FieldInfo& f : n.type->fields) {
            if (!f.required || !f.isEmpty(n.component)) continue;
            path_ = n.where;
            field_ = f.name;
            Fail("a required reference is empty");
        }
    }
    required_.clear();
    path_.clear();
    field_.clear();
}

void LoadContext::NoteComponent(const Component* component, const TypeInfo& type) {
    // Stores the current path, so this must be called before the object is popped. The component
    // must live until ResolveReferences.
    if (type.HasRequiredFields()) required_.push_back(Noted{component, &type, path_});
}

}  // namespace eng
