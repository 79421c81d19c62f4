#include "game/level/LevelGenerator.h"

#include "engine/core/content/MathFieldTraits.h"
#include "engine/core/content/TypeBuilder.h"

#include <cstdio>
#include <string>

#include "engine/core/math/Random.h"
#include "engine/core/object/Transform.h"
#include "engine/core/object/World.h"
#include "game/level/LevelReferences.h"
#include "game/level/Pickable.h"

void LevelGenerator::Describe(eng::TypeBuilder<LevelGenerator>& t) {
    t.Field("PickType", &LevelGenerator::PickType)
        .Field("Range", &LevelGenerator::Range)
        .Field("LRef", &LevelGenerator::LRef)
        .Field("BoothSame", &LevelGenerator::BoothSame)
        .Field("BothPositive", &LevelGenerator::BothPositive)
        .Method("GenerateObj", &LevelGenerator::GenerateObj);
}

void LevelGenerator::Start() { GenerateObj(); }

void LevelGenerator::GenerateObj() {
    // Children left from authoring (marker shapes, a preview pair) go first.
    aa.clear();
    for (int i = 0; i < transform().childCount(); ++i) aa.push_back(transform().GetChild(i));
    for (eng::Transform* c : aa) world().DestroyImmediate(&c->gameObject());
    aa.clear();

    if (!LRef) LRef = SceneReferences();
    if (!LRef) {
        world().LogError("LevelGenerator \"" + gameObject().name() +
                         "\": the scene has no LevelReferences; nothing placed");
        return;
    }
    // The level's own stream: what else runs before the pairs (and differs by device) never
    // shifts the ramp a seed gives.
    eng::Random& rnd = LRef->PairRandom();
    const float r = rnd.Range(Range.x, Range.y);
    const float d = rnd.Range(0, 2) == 1 ? 1.0f : -1.0f;
    // The {0,1,2} draw is made whenever BoothSame is set, forced pair or not.
    const bool same = BoothSame && (rnd.Range(0, 3) == 0 || BothPositive);
    const glm::vec3 h = LRef->ObjHeight(PickType);

    if (same) {
        float s = r;
        if (rnd.Range(0, 2) == 1 && !BothPositive) s = -r;
        eng::GameObject* first = Spawn(s, h.x, PickType);  // the first at +h.x, drawn first
        Report(first, Spawn(s, -h.x, PickType));
        return;
    }
    // A slimming item always scores positive, a food item always negative.
    float s = r;
    if (PickType == PickableType::Fit && s < 0.0f) s = -s;
    if (PickType == PickableType::Fat && s > 0.0f) s = -s;
    eng::GameObject* first = Spawn(s, h.x * d, PickType);
    const PickableType partner = PickType == PickableType::Fit   ? PickableType::Fat
                                 : PickType == PickableType::Fat ? PickableType::Fit
                                                                 : PickType;
    const glm::vec3 h2 = LRef->ObjHeight(partner);
    Report(first, Spawn(-s, -(h2.x * d), partner));
}

LevelReferences* LevelGenerator::SceneReferences() const {
    // The first store of the scene in walk order. With one store in the scene (every level has
    // one), it is the one the store list holds there; with none or several, the scene is walked.
    eng::World& w = world();
    LevelReferences* only = nullptr;
    int inScene = 0;
    for (LevelReferences* r : LevelReferences::All()) {
        if (!r->attached()) continue;
        const eng::Scene* s = r->gameObject().scene();
        if (&r->world() != &w || (s != &w.activeScene() && s != &w.persistentScene())) continue;
        only = r;
        if (++inScene > 1) break;
    }
    if (inScene == 1) return only;
    return inScene == 0 ? nullptr : w.FindObjectOfType<LevelReferences>(true);
}

void LevelGenerator::Report(const eng::GameObject* a, const eng::GameObject* b) const {
    // One line a pair, so a replay or a bot can see the ramp a seed gives:
    //   Pair Pair1_Dress: DressGown +1.42 at 0.75 | DressMermaid -1.42 at -0.75
    std::string line = "Pair " + gameObject().name() + ":";
    const char* sep = " ";
    for (const eng::GameObject* o : {a, b}) {
        if (!o) continue;
        const Pickable* p = o->GetComponent<Pickable>();
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s %+.2f at %.2f", o->name().c_str(), p ? p->Score : 0.0f,
                      o->transform().localPosition().x);
        line += sep;
        line += buf;
        sep = " | ";
    }
    world().Log(line);
}

eng::GameObject* LevelGenerator::Spawn(float score, float x, PickableType type) {
    if (!LRef) return nullptr;
    eng::GameObject* templ = LRef->GetRandomObj(type);
    if (!templ) return nullptr;  // the store said why
    eng::GameObject* o = world().Instantiate(*templ, &transform());
    eng::Transform& t = o->transform();
    t.SetLocalPosition(glm::vec3(x, LRef->ObjHeight(type).y, 0.0f));
    const glm::vec3 e = t.localEulerAngles();
    t.SetLocalEulerAngles(glm::vec3(e.x, 180.0f, e.z));
    if (Pickable* p = o->GetComponent<Pickable>()) p->Score = score;
    else
        world().LogError("LevelGenerator \"" + gameObject().name() + "\": template \"" + templ->name() +
                         "\" has no Pickable");
    // The store keeps its templates switched off.
    o->SetActive(true);
    return o;
}
