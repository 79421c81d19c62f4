// aisle-fields: the designers' field reference (docs/field-reference.md), written from the
// component registry: every component a scene or template can carry, each field with the kind of
// value it takes and its default, and the methods buttons, events and messages can call.
//
//   aisle-fields                   the reference on standard output
//   aisle-fields --check FILE      exit 1 when FILE is not what it would write
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/object/Component.h"
#include "engine/core/object/ComponentRegistry.h"
#include "engine/core/world/EngineComponents.h"
#include "game/GameTypes.h"

namespace {

// Escapes each pipe so that a value cannot end its table cell early: "a|b" comes out as "a\|b".
// All other characters pass through unchanged.
std::string Cell(std::string s) {
    std::string out;
    for (char ch : s) out += ch == '|' ? std::string("\\|") : std::string(1, ch);
    return out;
}

// What a method's argument looks like in the "Called by name" list. None gives an empty string,
// and Section then leaves out the space before it too.
const char* ArgText(eng::MethodInfo::Arg a) {
    switch (a) {
        case eng::MethodInfo::Arg::None:
            return "";
        case eng::MethodInfo::Arg::Int:
            return "(whole number)";
        case eng::MethodInfo::Arg::Float:
            return "(number)";
        case eng::MethodInfo::Arg::Bool:
            return "(true/false)";
        case eng::MethodInfo::Arg::String:
            return "(text)";
    }
    // Reached only by a value outside the cases above, which then prints like None.
    return "";
}

// Appends one component's heading, its field table and its method list, ending in a blank line so
// the next heading starts cleanly. The callbacks create, kind and show may each be empty, and each
// is tested before it is called.
void Section(std::ostringstream& out, const eng::TypeInfo& t) {
    out << "### `" << t.name << "`\n\n";
    // A fresh one holds the defaults: what a component gets when content leaves a field out.
    const std::unique_ptr<eng::Component> fresh = t.create ? t.create() : nullptr;
    if (t.fields.empty()) {
        out << "No fields.\n";
    } else {
        out << "| Field | Takes | Default |\n|---|---|---|\n";
        for (const eng::FieldInfo& f : t.fields) {
            // A field with no kind callback is listed as plain "value"; a range, when there is
            // one, follows after a comma in the same cell.
            std::string kind = f.kind ? f.kind() : "value";
            if (!f.range.empty()) kind += ", " + f.range;
            // Being required wins over any default, since the content must supply the value
            // anyway. Otherwise the default is read from the fresh instance, and the cell stays
            // blank when there is no instance or no show callback.
            std::string def = f.required ? "required" : (fresh && f.show ? f.show(fresh.get()) : "");
            out << "| `" << f.name << "` | " << Cell(kind) << " | " << (def.empty() ? "" : Cell(def)) << " |\n";
        }
    }
    if (!t.methods.empty()) {
        out << "\nCalled by name: ";
        bool first = true;
        for (const eng::MethodInfo& m : t.methods) {
            // The flag puts the comma before every name but the first, giving for instance "`A`,
            // `B` (text)."
            out << (first ? "" : ", ") << "`" << m.name << "`" << (m.arg == eng::MethodInfo::Arg::None ? "" : " ")
                << ArgText(m.arg);
            first = false;
        }
        out << ".\n";
    }
    out << "\n";
}

std::string Reference() {
    // A separate registry that receives the engine's components alone. Its names are what later
    // tells engine types from game types, because the registry below holds both kinds together.
    eng::ComponentRegistry engineOnly;
    eng::RegisterEngineComponents(engineOnly);
    std::set<std::string> engineNames;
    for (const eng::TypeInfo* t : engineOnly.All()) engineNames.insert(t->name);

    // Both registrations must come before the loop over All(), or the missing types would drop out
    // of the reference.
    eng::ComponentRegistry& registry = eng::ComponentRegistry::Instance();
    eng::RegisterEngineComponents(registry);
    RegisterGameComponents(registry);

    std::ostringstream out;
    out << "# Field reference\n\n"
           "Written by `aisle-fields` from the component registry (`build/tools/aisle-fields > docs/field-reference.md`\n"
           "after a change to a component's fields); the test suite fails when this file is not what it writes.\n\n"
           "Every component a scene or template (`content/scenes/`, `content/templates/`) can carry: each field, the\n"
           "kind of value it takes and its default, what a component gets when the content leaves the field out. A\n"
           "reference is the path of an object of the same file (\"Canvas/MainMenu\" from the top, \"./Child\" and\n"
           "\"../Sibling\" from the object holding it); a required one must be given, or the file is refused. A field\n"
           "with a range refuses a number outside it. \"Called by name\" lists what buttons, events, animation\n"
           "events and messages may call. The level files have their own reference: `docs/levels.md`.\n\n";
    // Two passes over the same registry, game components first and engine components second.
    for (const bool engine : {false, true}) {
        out << (engine ? "## Engine components\n\n" : "## Game components\n\n");
        for (const eng::TypeInfo* t : registry.All())
            if (t->create && engineNames.count(t->name) == (engine ? 1u : 0u)) Section(out, *t);
    }
    // The last section leaves a blank line at the end; the loop cuts the run of newlines down to
    // one, so "x\n\n\n" becomes "x\n".
    std::string text = out.str();
    while (text.size() > 1 && text[text.size() - 1] == '\n' && text[text.size() - 2] == '\n') text.pop_back();
    return text;
}

}  // namespace

// Exit status: 0 when the text was printed or the checked file matches, 1 when the check fails, 2
// for wrong arguments.
int main(int argc, char** argv) {
    const std::string text = Reference();
    if (argc == 3 && std::string(argv[1]) == "--check") {
        // Read in binary so that the comparison is byte for byte, line endings included. A file
        // that cannot be opened fails the check just as a differing one does.
        std::ifstream in(argv[2], std::ios::binary);
        std::stringstream have;
        have << in.rdbuf();
        if (!in || have.str() != text) {
            std::fprintf(stderr,
                         "%s is not what aisle-fields writes from the component registry: run\n"
                         "    build/tools/aisle-fields > docs/field-reference.md\n",
                         argv[2]);
            return 1;
        }
        return 0;
    }
    // Also catches --check without a file, or with more than one.
    if (argc != 1) {
        std::fprintf(stderr, "usage: aisle-fields [--check FILE]\n");
        return 2;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
