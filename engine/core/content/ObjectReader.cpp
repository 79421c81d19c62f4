/*
 * Turns JSON object entries into GameObject trees. Read builds one object, either fresh or as a
 * copy of a template, applies its plain properties, then attaches its components through
 * ReadComponents and calls itself for its children. ReadDescribedFields fills a component from its
 * type description, so a new component type needs no code here. One LoadContext runs through all
 * of it: it holds the object and field being read and counts objects against the limits. Errors
 * leave through its Fail, and the code after each such call relies on Fail not returning.
 */
#include "engine/core/content/ObjectReader.h"

#include "engine/core/object/ComponentRegistry.h"
#include "engine/core/content/ContentLimits.h"
#include "engine/core/content/LoadContext.h"
#include "engine/core/content/ResourceStore.h"
#include "engine/core/content/TypeBuilder.h"
#include "engine/core/object/Component.h"
#include "engine/core/object/World.h"

namespace eng {

// Looks each key up in the type description and lets the matching field's own read function store
// the value. Keys in the reserved list belong to the caller and are passed over; any other key
// without a field is an error, so a misspelt name is reported rather than ignored. Fields absent
// from the JSON keep the value the object already has.
void ReadDescribedFields(const TypeInfo& info, void* object, const nlohmann::json& j, LoadContext& ctx,
                         std::initializer_list<const char*> reserved) {
    // nlohmann::json keeps object keys sorted by default, so fields are read in key order and not
    // in the order of the file. A field's read must not count on another one having been read
    // before it.
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool skip = false;
        for (const char* r : reserved)
            if (it.key() == r) skip = true;
        if (skip) continue;
        ctx.SetField(it.key());
        const FieldInfo* f = info.FindField(it.key());
        if (!f) ctx.Fail("unknown field of " + (info.name.empty() ? std::string("record") : info.name));
        f->read(object, it.value(), ctx);
    }
    ctx.SetField("");
}

std::unique_ptr<GameObject> ObjectReader::Read(const nlohmann::json& entry) {
    if (!entry.is_object()) ctx_.Fail("an object entry must be a JSON object");
    // Checked on entry, before anything is built, because Read recurses once for each level of
    // children.
    if (ctx_.depth() >= static_cast<size_t>(ContentLimits::kMaxObjectDepth))
        ctx_.Fail("objects nested deeper than " + std::to_string(ContentLimits::kMaxObjectDepth) + " levels");
    if (!ctx_.CountObject())
        ctx_.Fail("more than " + std::to_string(ContentLimits::kMaxObjectsPerFile) + " objects in one file");
    std::string name;
    if (auto n = entry.find("name"); n != entry.end()) {
        ctx_.SetField("name");
        if (!n->is_string()) ctx_.Fail("expected a text");
        name = n->get<std::string>();
        ctx_.SetField("");
    }
    std::unique_ptr<GameObject> obj;
    if (auto t = entry.find("template"); t != entry.end()) {
        ctx_.SetField("template");
        if (!t->is_string()) ctx_.Fail("\"template\" must be a path text");
        // Must come before LoadTemplate: a template still being built is not in the store's map
        // yet, so loading it again from inside itself would recurse without end.
        if (std::string why = world_.resources().IncludeProblem(t->get<std::string>()); !why.empty()) ctx_.Fail(why);
        GameObject* proto = world_.resources().LoadTemplate(t->get<std::string>());
        if (!proto) ctx_.Fail("no template at \"" + t->get<std::string>() + "\"");
        // Entries are few, but each may copy a large template: what they build counts too.
        size_t copied = 0;
        // Counts every object in the prototype's tree, its root included. Ten entries that each
        // name a template of 50 objects add only 10 to CountObject but 500 here. The count is
        // checked before CloneTree, so an oversized copy is never made.
        std::function<void(const GameObject&)> count = [&](const GameObject& o) {
            ++copied;
            for (const auto& c : o.children()) count(*c);
        };
        count(*proto);
        if (!ctx_.CountBuilt(copied)) {
            ctx_.Fail("builds more than " + std::to_string(ContentLimits::kMaxObjectsBuiltPerFile) +
                      " objects from templates in one file");
        }
        obj = world_.CloneTree(*proto);
        // An entry without a name, or with an empty one, keeps the name copied from the template.
        if (!name.empty()) obj->SetName(name);
    } else {
        if (name.empty()) ctx_.Fail("an object needs a \"name\"");
        obj = std::make_unique<GameObject>(world_, name);
    }
    // The name is taken from the object and not from the entry, since a template copy may have
    // brought its own.
    ctx_.PushObject(obj->name());
    ctx_.SetCurrentObject(obj.get());
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& k = it.key();
        const nlohmann::json& v = it.value();
        ctx_.SetField(k);
        // The first four are handled before or after this loop; "comment" is accepted and ignored,
        // which leaves room for notes in the content.
        if (k == "name" || k == "template" || k == "components" || k == "children" || k == "comment") continue;
        if (k == "tag") {
            if (!v.is_string()) ctx_.Fail("expected a text");
            obj->SetTag(v.get<std::string>());
        } else if (k == "active") {
            if (!v.is_boolean()) ctx_.Fail("expected true or false");
            obj->activeSelf_ = v.get<bool>();
        } else if (k == "position") {
            glm::vec3 p;
            // ReadFloats writes three floats starting at x, relying on glm::vec3 holding x, y and
            // z in a row.
            ReadFloats<3>(&p.x, v, ctx_);
            obj->transform().localPosition_ = p;
        } else if (k == "rotation") {
            glm::vec3 e;
            ReadFloats<3>(&e.x, v, ctx_);
            obj->transform().localRotation_ = EulerToQuat(e);
        } else if (k == "scale") {
            glm::vec3 s;
            ReadFloats<3>(&s.x, v, ctx_);
            obj->transform().localScale_ = s;
        } else {
            ctx_.Fail("unknown object property");
        }
    }
    ctx_.SetField("");
    // Entries add to what a template brought: components are newly created and children appended,
    // so neither list can change a component or child that came with the copy.
    if (auto c = entry.find("components"); c != entry.end()) ReadComponents(*obj, *c);
    if (auto ch = entry.find("children"); ch != entry.end()) {
        ctx_.SetField("children");
        if (!ch->is_array()) ctx_.Fail("\"children\" must be an array");
        if (ch->size() > ContentLimits::kMaxListEntries)
            ctx_.Fail("more than " + std::to_string(ContentLimits::kMaxListEntries) + " children");
        ctx_.SetField("");
        for (const auto& childEntry : *ch) {
            obj->AppendChild(Read(childEntry));
        }
        // Each child's Read made that child the current object, so the parent is put back here.
        ctx_.SetCurrentObject(obj.get());
    }
    ctx_.PopObject();
    return obj;
}

void ObjectReader::ReadComponents(GameObject& object, const nlohmann::json& list) {
    ctx_.SetField("components");
    if (!list.is_array()) ctx_.Fail("\"components\" must be an array");
    if (list.size() > ContentLimits::kMaxListEntries)
        ctx_.Fail("more than " + std::to_string(ContentLimits::kMaxListEntries) + " components");
    const ComponentRegistry& reg = ComponentRegistry::Instance();
    for (const auto& cj : list) {
        ctx_.SetField("components");
        if (!cj.is_object()) ctx_.Fail("a component entry must be a JSON object");
        auto t = cj.find("type");
        if (t == cj.end() || !t->is_string()) ctx_.Fail("a component entry needs a \"type\"");
        const std::string typeName = t->get<std::string>();
        const TypeInfo* info = reg.Find(typeName);
        if (!info) ctx_.Fail("unknown component type \"" + typeName + "\"");
        auto comp = reg.Create(typeName);
        if (auto e = cj.find("enabled"); e != cj.end()) {
            if (!e->is_boolean()) ctx_.Fail("\"enabled\" must be true or false");
            comp->enabled_ = e->get<bool>();
        }
        Component* raw = comp.get();
        // Attach takes ownership before the fields are read. If a field then fails, the component
        // is freed along with the object while the exception unwinds; raw stays usable because
        // only the ownership moved.
        object.Attach(std::move(comp));
        ctx_.PushObject("<" + typeName + ">");
        ReadDescribedFields(*info, raw, cj, ctx_, {"type", "enabled"});
        ctx_.NoteComponent(raw, *info);
        ctx_.PopObject();
    }
    ctx_.SetField("");
}

}  // namespace eng
