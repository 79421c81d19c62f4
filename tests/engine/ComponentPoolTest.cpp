// Where components are made: side by side in making order (so a frame walks dense memory),
// slots given back and taken again, and the sizes and alignments the pool does not serve.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object/ComponentPool.h"
#include "engine/core/object/SceneArena.h"
#include "tests/engine/TestComponents.h"

namespace eng::test {
namespace {

class Stepper : public Component {
public:
    Stepper() { Listen(kUpdate); }
    void Update() override { ++steps; }
    int steps = 0;
};

class alignas(64) Wide : public Component {
public:
    float lanes[16] = {};
};

class Bulky : public Component {
public:
    char bytes[ComponentPool::kLargest + 100] = {};
};

class ComponentPoolTest : public CoreFixture {};

TEST_F(ComponentPoolTest, ComponentsOfATypeLieSideBySideInMakingOrderBetweenOtherObjects) {
    std::vector<Stepper*> made;
    for (int i = 0; i < 200; ++i) {
        // Objects, names and other components made in between do not come between them.
        GameObject* o = world().CreateObject("A rather long name that needs a buffer " + std::to_string(i));
        o->AddComponent<Holder>()->title = "a title long enough to need its own buffer";
        made.push_back(o->AddComponent<Stepper>());
    }
    const size_t slot = (sizeof(Stepper) + 15) / 16 * 16;
    size_t neighbours = 0;
    for (size_t i = 1; i < made.size(); ++i)
        if (reinterpret_cast<uintptr_t>(made[i]) - reinterpret_cast<uintptr_t>(made[i - 1]) == slot) ++neighbours;
    // Only a new block breaks the run (32 KiB holds a couple of hundred of them).
    EXPECT_GE(neighbours, made.size() - 3);
    Frames(2);
    for (const Stepper* s : made) EXPECT_EQ(s->steps, 2);
}

TEST_F(ComponentPoolTest, SlotsGivenBackAreTakenAgain) {
    Frames(1);
    const size_t before = ComponentPool::liveCount();
    std::vector<GameObject*> objects;
    for (int i = 0; i < 50; ++i) objects.push_back(world().CreateObject("o"));
    std::vector<Stepper*> first;
    for (GameObject* o : objects) first.push_back(o->AddComponent<Stepper>());
    EXPECT_EQ(ComponentPool::liveCount(), before + 50);
    for (Stepper* s : first) world().DestroyImmediate(s);
    EXPECT_EQ(ComponentPool::liveCount(), before);
    // The next fifty of that size take the same slots: churn does not grow the pool.
    std::vector<Stepper*> second;
    for (GameObject* o : objects) second.push_back(o->AddComponent<Stepper>());
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    EXPECT_EQ(first, second);
    Frames(1);
    for (const Stepper* s : second) EXPECT_EQ(s->steps, 1);
    for (GameObject* o : objects) world().Destroy(o);
    Frames(1);
    EXPECT_EQ(ComponentPool::liveCount(), before);
}

TEST_F(ComponentPoolTest, OverAlignedAndLargeComponentsTakeTheUsualWay) {
    GameObject* o = world().CreateObject("o");
    for (int i = 0; i < 8; ++i) {
        Wide* w = o->AddComponent<Wide>();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(w) % 64, 0u) << "aligned as its type asks";
        w->lanes[15] = 1.0f;
    }
    const size_t before = ComponentPool::liveCount();
    Bulky* b = o->AddComponent<Bulky>();
    b->bytes[sizeof(b->bytes) - 1] = 1;
    EXPECT_EQ(ComponentPool::liveCount(), before) << "larger than the largest size: from the heap";
    world().Destroy(o);
    Frames(1);
}

}  // namespace
}  // namespace eng::test
