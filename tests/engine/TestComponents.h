/*
 * Supplies components that content can fill by name and whose calls can be followed from a test.
 * The Describe functions tie the names used in JSON to members and methods, and Holder nests Row
 * to cover lists of structures. Holder's callbacks write "Name:Event" lines that tests compare in
 * order through the journal. RegisterTestTypesOnce has to run before content naming Holder or
 * Needy is loaded.
 */
#pragma once
// A content-described component for the loader, instantiation and scene tests: one field of
// every kind that content can set, and a couple of operations events can call.
#include <string>
#include <vector>

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/object/ComponentRegistry.h"
#include "engine/core/object/Component.h"
#include "engine/core/content/Event.h"
#include "tests/engine/CoreFixture.h"

namespace eng::test {

AISLE_ENUM(Lane, int, Left, Middle, Right)

struct Row {
    int weight = 0;
    std::string label;
    // An object reference inside a list element, so resolving references has to reach into each
    // row.
    GameObject* spot = nullptr;
    static void Describe(TypeBuilder<Row>& t) {
        t.Field("weight", &Row::weight).Field("label", &Row::label).Field("spot", &Row::spot);
    }
};

class Holder : public Component {
public:
    int count = 0;
    float speed = 0.0f;
    bool flag = false;
    std::string title;
    // Starts at Middle, not at the first name, so a lane left unset differs from one set to Left.
    Lane lane = Lane::Middle;
    GameObject* target = nullptr;
    Transform* targetTf = nullptr;
    Holder* peer = nullptr;
    std::vector<GameObject*> list;
    std::vector<Holder*> peers;
    std::vector<Row> rows;
    Event onHit;

    static void Describe(TypeBuilder<Holder>& t) {
        t.Field("count", &Holder::count)
            .Field("speed", &Holder::speed)
            .Field("flag", &Holder::flag)
            .Field("title", &Holder::title)
            .Field("lane", &Holder::lane)
            .Field("target", &Holder::target)
            .Field("targetTf", &Holder::targetTf)
            .Field("peer", &Holder::peer)
            .Field("list", &Holder::list)
            .Field("peers", &Holder::peers)
            .Field("rows", &Holder::rows)
            .Field("onHit", &Holder::onHit)
            .Method("Ping", &Holder::Ping)
            .Method("Add", &Holder::Add);
    }
    // Tests compare this text literally; changing its form breaks their expected journals.
    void Awake() override { Note(gameObject().name() + ":Awake"); }
    void OnDestroy() override { Note(gameObject().name() + ":OnDestroy"); }
    void Ping() { Note(gameObject().name() + ":Ping"); }
    void Add(int n) { count += n; }
};

// A component that cannot work without its anchor (and takes an optional helper).
class Needy : public Component {
public:
    Transform* anchor = nullptr;
    Holder* helper = nullptr;
    static void Describe(TypeBuilder<Needy>& t) {
        t.Field("anchor", &Needy::anchor, kRequired).Field("helper", &Needy::helper);
    }
};

// The static's initializer runs once per process, so each fixture may call this freely. Being
// inline, the function shares that one static among all source files that include it.
inline void RegisterTestTypesOnce() {
    static const bool done = [] {
        RegisterEngineTypesOnce();
        ComponentRegistry::Instance().Register<Holder>("Holder");
        ComponentRegistry::Instance().Register<Needy>("Needy");
        return true;
    }();
    (void)done;
}

}  // namespace eng::test
