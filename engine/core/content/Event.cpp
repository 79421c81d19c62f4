/*
 * Runs the calls an Event holds, and reads and clones them. Reading has two stages: Read checks
 * each entry and fills in type, method and argument at once, while the target is handed to the
 * LoadContext and set only when references are resolved. Invoke then looks up component and
 * operation by name at the moment of the call, so unknown names fail at load, whereas a target
 * destroyed since then is passed over.
 */
#include "engine/core/content/Event.h"

#include "engine/core/content/FieldTraits.h"

#include "engine/core/object/ComponentRegistry.h"
#include "engine/core/object/Component.h"
#include "engine/core/object/GameObject.h"

namespace eng {

namespace {
// Calls on the target object itself rather than on one of its components.
constexpr const char* kObjectCall = "GameObject";
}  // namespace

void Event::Invoke() const {
    // Copy: a call may reload the scene or change these lists.
    const std::vector<Call> calls = calls_;
    for (const Call& c : calls) {
        GameObject* target = c.target.Get();
        if (!target) continue;
        if (c.type == kObjectCall) {
            // Shows or hides the target itself (a menu button opening a popup, a close button).
            const bool* on = std::get_if<bool>(&c.arg);
            // Without a bool in arg the target is hidden. Read insists on one, but code can also
            // fill calls() directly.
            target->SetActive(on && *on);
            continue;
        }
        for (size_t i = 0; i < target->components().size(); ++i) {
            Component* comp = target->components()[i].get();
            const TypeInfo* t = comp->type();
            // The name must match exactly, and the break below ends the search: with two
            // components of this type on the target, only the first is called.
            if (!t || t->name != c.type) continue;
            for (const MethodInfo& m : t->methods) {
                if (m.name != c.method) continue;
                m.call(comp, c.arg);
                break;
            }
            break;
        }
    }
    const auto listeners = listeners_;
    for (const auto& f : listeners) f();
}

void FieldTraits<Event>::Read(Event& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected an array of calls");
    out.calls().clear();
    // Sized once, up front: the deferred setters below hold a reference to their element, which a
    // growing vector would leave dangling.
    out.calls().resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& e = j[i];
        Event::Call& call = out.calls()[i];
        if (!e.is_object() || !e.contains("target") || !e.contains("call") || !e["call"].is_string())
            ctx.Fail("a call needs \"target\" and \"call\": \"Type.Method\"");
        const std::string what = e["call"].get<std::string>();
        const size_t dot = what.find('.');
        if (dot == std::string::npos) ctx.Fail("\"call\" must be \"Type.Method\"");
        call.type = what.substr(0, dot);
        call.method = what.substr(dot + 1);
        if (call.type == kObjectCall) {
            if (call.method != "SetActive") ctx.Fail("\"GameObject\" has only the operation \"SetActive\"");
            const auto a = e.find("arg");
            if (a == e.end() || !a->is_boolean()) ctx.Fail("\"GameObject.SetActive\" needs \"arg\": true or false");
            call.arg = a->get<bool>();
            ctx.DeferReference(e["target"], [&call](GameObject& target, LoadContext&) { call.target = &target; });
            continue;
        }
        const TypeInfo* t = ComponentRegistry::Instance().Find(call.type);
        if (!t) ctx.Fail("unknown component type \"" + call.type + "\"");
        const MethodInfo* m = t->FindMethod(call.method);
        if (!m) ctx.Fail("\"" + call.type + "\" has no operation \"" + call.method + "\"");
        if (auto a = e.find("arg"); a != e.end()) {
            if (a->is_boolean()) call.arg = a->get<bool>();
            else if (a->is_number_integer()) call.arg = a->get<int>();
            else if (a->is_number()) call.arg = a->get<float>();
            else if (a->is_string()) call.arg = a->get<std::string>();
            else ctx.Fail("\"arg\" must be a boolean, number or text");
        }
        const std::string type = call.type;
        // Whether the target has the component can be checked only here, once the path has been
        // resolved to an object.
        ctx.DeferReference(e["target"], [&call, type](GameObject& target, LoadContext& c) {
            bool has = false;
            for (const auto& comp : target.components())
                if (comp->type() && comp->type()->name == type) has = true;
            if (!has) c.Fail("call target \"" + target.name() + "\" has no " + type);
            call.target = &target;
        });
    }
}

// Only the calls are copied, then each target is passed through the map; d keeps whatever
// listeners it already has.
void FieldTraits<Event>::Copy(const Event& s, Event& d, const CloneMap& map) {
    d.calls() = s.calls();
    for (auto& c : d.calls()) c.target = map.Remap(c.target.Get());
}

}  // namespace eng
