// Engine core costs. Targets (median):
//   one frame, 2,000 objects of which 200 update ............ <= 50 us
//   loading a 2,000-object scene from JSON ................... <= 10 ms
//   instantiating a 50-object template ....................... <= 50 us
//   resuming 10,000 live routines in one frame ............... <= 1 ms
//   trigger detection, 500 triggers and 20 moving bodies ..... <= 50 us a physics step
#include <benchmark/benchmark.h>

#include <chrono>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/math/PortableMath.h"
#include "engine/core/object/Transform.h"
#include "engine/core/object/ComponentRegistry.h"
#include "engine/core/world/EngineComponents.h"
#include "engine/core/content/ResourceStore.h"
#include "engine/core/content/SceneManager.h"
#include "engine/core/object/Component.h"
#include "engine/core/object/World.h"
#include "engine/core/physics/Collider.h"
#include "engine/core/physics/PhysicsWorld.h"
#include "engine/core/physics/Rigidbody.h"
#include "engine/core/world/RecordingServices.h"
#include "engine/core/prefs/MemoryPreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// A component with references, so that instantiation has pointers to remap.
class BenchLinker : public eng::Component {
public:
    eng::GameObject* target = nullptr;
    std::vector<eng::GameObject*> others;
    float weight = 1.0f;
    static void Describe(eng::TypeBuilder<BenchLinker>& t) {
        t.Field("target", &BenchLinker::target)
            .Field("others", &BenchLinker::others)
            .Field("weight", &BenchLinker::weight);
    }
};

class Spinner : public eng::Component {
public:
    Spinner() { Listen(kUpdate); }
    void Update() override { transform().SetLocalPosition(transform().localPosition() + glm::vec3(0, 0, 0.01f)); }
};

class Waiter : public eng::Component {
public:
    eng::Routine Loop() {
        for (;;) co_await eng::NextFrame();
    }
};

void RegisterOnce() {
    static const bool done = [] {
        eng::RegisterEngineComponents(eng::ComponentRegistry::Instance());
        eng::ComponentRegistry::Instance().Register<BenchLinker>("BenchLinker");
        return true;
    }();
    (void)done;
}

// A world on the simulated platform with its own content folder.
class BenchWorld {
public:
    BenchWorld() {
        RegisterOnce();
        std::string pattern = (fs::temp_directory_path() / "core-bench-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
    }
    ~BenchWorld() {
        world_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void Write(const std::string& rel, const std::string& text) const {
        fs::create_directories((dir_ / rel).parent_path());
        std::ofstream(dir_ / rel, std::ios::binary) << text;
    }
    eng::World& Make() {
        eng::WorldConfig c;
        c.contentDir = dir_.string();
        c.services = &services_.services;
        c.prefs = &prefs_;
        world_ = std::make_unique<eng::World>(c);
        return *world_;
    }

private:
    fs::path dir_;
    eng::RecordingServices services_;
    eng::MemoryPreferenceStore prefs_;
    std::unique_ptr<eng::World> world_;
};

void BM_FrameOf2000ObjectsWith200Updating(benchmark::State& state) {
    BenchWorld bw;
    eng::World& w = bw.Make();
    for (int i = 0; i < 2000; ++i) {
        eng::GameObject* o = w.CreateObject("Obj" + std::to_string(i));
        o->transform().SetPosition({static_cast<float>(i % 50), 0, static_cast<float>(i / 50)});
        if (i % 10 == 0) o->AddComponent<Spinner>();
    }
    w.Frame(1.0f / 60.0f);
    for (auto _ : state) w.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameOf2000ObjectsWith200Updating)->Unit(benchmark::kMicrosecond);

// How a frame grows with the scene: N objects, a tenth of them turning every frame (their
// transforms change), at 1k, 10k and 100k. Linear growth keeps per_object (seconds) flat.
void BM_FrameScalingWithATenthUpdating(benchmark::State& state) {
    BenchWorld bw;
    eng::World& w = bw.Make();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        eng::GameObject* o = w.CreateObject("Obj" + std::to_string(i));
        o->transform().SetPosition({static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
        if (i % 10 == 0) o->AddComponent<Spinner>();
    }
    w.Frame(1.0f / 60.0f);
    for (auto _ : state) w.Frame(1.0f / 60.0f);
    state.counters["per_object"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameScalingWithATenthUpdating)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMicrosecond);

// Taking a scene of N roots away (a load replacing a big scene, the world closing); linear
// growth keeps per_object flat.
void BM_DestroySceneOfRoots(benchmark::State& state) {
    BenchWorld bw;
    eng::World& w = bw.Make();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < n; ++i) w.CreateObject("Obj");
        state.ResumeTiming();
        w.DestroySceneObjects(w.activeScene());
    }
    state.counters["per_object"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DestroySceneOfRoots)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

std::string ObjectEntry(int i) {
    const std::string n = std::to_string(i);
    std::string e = R"({"name": "Shelf)" + n + R"(", "position": [)" + std::to_string(i % 40) + ", 0, " +
                    std::to_string(i / 40) + R"(], "rotation": [0, 90, 0])";
    if (i % 4 == 0) e += R"(, "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 1]}])";
    if (i % 10 == 0) e += R"(, "children": [{"name": "Label", "position": [0, 1, 0]}])";
    return e + "}";
}

void WriteBigScene(BenchWorld& bw) {
    bw.Write("scenes/build.json", R"({"scenes": ["Big"]})");
    std::string scene = R"({"objects": [)";
    int count = 0;
    for (int i = 0; count < 2000; ++i) {
        if (i) scene += ",";
        scene += ObjectEntry(i);
        count += i % 10 == 0 ? 2 : 1;
    }
    bw.Write("scenes/Big.json", scene + "]}");
}

// Every iteration reads the file, parses it and builds the scene (the parsed file is forgotten
// first), with warm caches: the file in the page cache, the allocator's pools, the asset store.
// The first load of the process, with its cold caches, is reported beside it.
void BM_LoadSceneOf2000ObjectsWarmCaches(benchmark::State& state) {
    BenchWorld bw;
    WriteBigScene(bw);
    eng::World& w = bw.Make();
    const auto t0 = std::chrono::steady_clock::now();
    w.scenes().LoadScene("Big");
    w.Frame(0.0f);
    const double firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    for (auto _ : state) {
        w.scenes().ReleaseCaches();
        w.scenes().LoadScene("Big");  // read and parsed now, built at the end of the frame
        w.Frame(0.0f);
    }
    if (!w.Find("Shelf1")) state.SkipWithError("scene did not load");
    state.counters["first_in_process_ms"] = firstMs;
}
BENCHMARK(BM_LoadSceneOf2000ObjectsWarmCaches)->Unit(benchmark::kMillisecond);

// A reload of a scene loaded before: the parsed file is kept, so only the build is timed.
void BM_RebuildSceneOf2000ObjectsFromCache(benchmark::State& state) {
    BenchWorld bw;
    WriteBigScene(bw);
    eng::World& w = bw.Make();
    w.scenes().LoadScene("Big");
    w.Frame(0.0f);
    for (auto _ : state) {
        w.scenes().LoadScene("Big");
        w.Frame(0.0f);
    }
    if (!w.Find("Shelf1")) state.SkipWithError("scene did not load");
}
BENCHMARK(BM_RebuildSceneOf2000ObjectsFromCache)->Unit(benchmark::kMillisecond);

void BM_Instantiate50ObjectTemplate(benchmark::State& state) {
    BenchWorld bw;
    // A root and 7 groups of a group object and 6 parts: 1 + 7 * 7 = 50 objects.
    std::string groups;
    for (int g = 0; g < 7; ++g) {
        std::string parts;
        for (int p = 0; p < 6; ++p) {
            if (p) parts += ",";
            parts += R"({"name": "P)" + std::to_string(p) + R"(", "position": [0, 1, 0],
                        "components": [{"type": "BoxCollider", "isTrigger": true},
                                       {"type": "BenchLinker", "target": "Aisle/G)" +
                     std::to_string(g) + R"(", "others": ["Aisle", "."]}]})";
        }
        if (g) groups += ",";
        groups += R"({"name": "G)" + std::to_string(g) +
                  R"(", "components": [{"type": "BenchLinker", "target": "./P0"}],
                      "children": [)" +
                  parts + "]}";
    }
    bw.Write("templates/Aisle.json",
             R"({"root": {"name": "Aisle", "components": [{"type": "BenchLinker", "target": "./G3/P2"}],
                                          "children": [)" +
                 groups + "]}}");
    eng::World& w = bw.Make();
    const eng::GameObject* proto = w.resources().LoadTemplate("Aisle");
    if (!proto) {
        state.SkipWithError("template did not load");
        return;
    }
    for (auto _ : state) {
        eng::GameObject* copy = w.Instantiate(*proto);
        state.PauseTiming();
        w.DestroyImmediate(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate50ObjectTemplate)->Unit(benchmark::kMicrosecond);

void BM_Resume10000Routines(benchmark::State& state) {
    BenchWorld bw;
    eng::World& w = bw.Make();
    for (int h = 0; h < 100; ++h) {
        auto* waiter = w.CreateObject("Waiter")->AddComponent<Waiter>();
        for (int r = 0; r < 100; ++r) waiter->StartRoutine(waiter->Loop());
    }
    w.Frame(1.0f / 60.0f);
    if (w.routines().liveCount() != 10000) state.SkipWithError("routines did not start");
    for (auto _ : state) w.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_Resume10000Routines)->Unit(benchmark::kMicrosecond);

void BM_TriggerStep500TriggersAnd20Bodies(benchmark::State& state) {
    BenchWorld bw;
    eng::World& w = bw.Make();
    for (int i = 0; i < 500; ++i) {
        eng::GameObject* o = w.CreateObject("Pickup");
        o->transform().SetPosition({static_cast<float>(i % 5) * 2.0f - 4.0f, 0.5f, static_cast<float>(i / 5) * 3.0f});
        auto* box = o->AddComponent<eng::BoxCollider>();
        box->isTrigger = true;
    }
    for (int b = 0; b < 20; ++b) {
        eng::GameObject* o = w.CreateObject("Runner");
        o->transform().SetPosition({static_cast<float>(b % 5) * 2.0f - 4.0f, 0.5f,
                                    static_cast<float>(b) * 15.7f});  // not all in step with the pickups
        o->AddComponent<eng::CapsuleCollider>();
        auto* body = o->AddComponent<eng::Rigidbody>();
        body->useGravity = false;
        body->velocity = {0, 0, 8.0f};
    }
    std::vector<eng::Transform*> runners;
    w.Frame(0.02f);
    for (const auto& r : w.activeScene().roots())
        if (r->name() == "Runner") runners.push_back(&r->transform());
    for (auto _ : state) {
        w.physics().Step(0.02f);
        // Keep the runners on the aisle of pickups (z 0..300).
        for (eng::Transform* t : runners)
            if (t->localPosition().z > 300.0f) t->SetLocalPosition(t->localPosition() - glm::vec3(0, 0, 300.0f));
    }
    state.counters["pairs"] = static_cast<double>(w.physics().touchingPairs());
}
BENCHMARK(BM_TriggerStep500TriggersAnd20Bodies)->Unit(benchmark::kMicrosecond);

// Euler angles of 1000 rotations (a spinning pickup asks for one a frame): the angles come from
// the portable atan2 and asin, which give the same bits on every processor; the C library's
// float versions beside them for the price of that.
std::vector<glm::quat> SomeRotations() {
    std::vector<glm::quat> qs;
    for (int i = 0; i < 1000; ++i)
        qs.push_back(eng::EulerToQuat(
            glm::vec3(static_cast<float>(i % 170) - 85.0f, static_cast<float>(i) * 0.37f, static_cast<float>(i % 90))));
    return qs;
}
void BM_EulerAnglesOf1000Rotations(benchmark::State& state) {
    const auto qs = SomeRotations();
    for (auto _ : state)
        for (const glm::quat& q : qs) benchmark::DoNotOptimize(eng::QuatToEuler(q));
}
BENCHMARK(BM_EulerAnglesOf1000Rotations)->Unit(benchmark::kMicrosecond);
void BM_LibraryAtan2AndAsinOf1000Rotations(benchmark::State& state) {
    const auto qs = SomeRotations();
    for (auto _ : state)
        for (const glm::quat& q : qs) {
            benchmark::DoNotOptimize(std::atan2(q.x, q.w) + std::asin(std::clamp(q.y, -1.0f, 1.0f)) +
                                     std::atan2(q.z, q.w));
        }
}
BENCHMARK(BM_LibraryAtan2AndAsinOf1000Rotations)->Unit(benchmark::kMicrosecond);
void BM_PortableAtan2AndAsinOf1000Rotations(benchmark::State& state) {
    const auto qs = SomeRotations();
    for (auto _ : state)
        for (const glm::quat& q : qs) {
            benchmark::DoNotOptimize(eng::portable::atan2(q.x, q.w) +
                                     eng::portable::asin(std::clamp(q.y, -1.0f, 1.0f)) +
                                     eng::portable::atan2(q.z, q.w));
        }
}
BENCHMARK(BM_PortableAtan2AndAsinOf1000Rotations)->Unit(benchmark::kMicrosecond);

}  // namespace
