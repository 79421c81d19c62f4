// Copies of templates and live objects: references inside the copied tree point into the
// copy, references to anything outside stay, and the copy is placed where it was asked.
#include <glm/gtc/epsilon.hpp>

#include "engine/core/content/ResourceStore.h"
#include "engine/core/content/SceneManager.h"
#include "tests/engine/TestComponents.h"

namespace eng::test {
namespace {

// Copies a small object tree with World::Instantiate and checks where its references, its
// placement and its callbacks end up. The text below is written to disk before the world is made,
// then loaded as the template the tests copy from. Paths that begin with "./" start at the object
// holding the component, while Wing names the root as "Squad". Pointer comparisons tell a copy's
// objects from others, and the journal shows which callbacks ran.
constexpr const char* kSquad = R"({"root": {
  "name": "Squad", "position": [0, 0, 5],
  "components": [{"type": "Holder", "count": 3, "lane": "Right",
                  "target": "./Leader", "targetTf": "./Leader/Hat", "peer": "./Leader",
                  "list": [".", "./Leader", "./Wing"], "peers": ["./Leader", "./Wing"],
                  "rows": [{"weight": 2, "label": "a", "spot": "./Wing"}],
                  "onHit": [{"target": "./Wing", "call": "Holder.Ping"}, {"target": "./Leader", "call": "Holder.Add", "arg": 4}]}],
  "children": [
    {"name": "Leader", "position": [1, 0, 0], "components": [{"type": "Holder"}], "children": [{"name": "Hat", "position": [0, 2, 0]}]},
    {"name": "Wing", "active": false, "components": [{"type": "Holder", "target": "Squad"}]}
  ]}})";

class InstantiateTest : public CoreFixture {
protected:
    InstantiateTest() {
        // The template names the Holder type, so the type has to be registered before the load
        // below.
        RegisterTestTypesOnce();
        Write("templates/Squad.json", kSquad);
        MakeWorld();
        proto = world().resources().LoadTemplate("Squad");
    }
    // Comes from the current world's resource store. MakeWorld destroys that world, so a test that
    // calls it again must not use this pointer afterwards.
    const GameObject* proto = nullptr;
};

TEST_F(InstantiateTest, ReferencesInsideTheTemplatePointIntoTheCopy) {
    ASSERT_NE(proto, nullptr) << AllLog();
    EXPECT_TRUE(Journal().empty()) << "templates are never woken";
    GameObject* copy = world().Instantiate(*proto);
    ASSERT_NE(copy, proto);
    GameObject* leader = copy->FindChild("Leader");
    GameObject* wing = copy->FindChild("Wing");
    ASSERT_TRUE(leader && wing);
    const Holder* h = copy->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->count, 3);
    EXPECT_EQ(h->lane, Lane::Right);
    EXPECT_EQ(h->target, leader);
    EXPECT_EQ(h->targetTf, &leader->FindChild("Hat")->transform());
    // The same path "./Leader" fills target with the object and peer with the Holder on it: the
    // type of the field decides what is looked up.
    EXPECT_EQ(h->peer, leader->GetComponent<Holder>());
    EXPECT_EQ(h->list, (std::vector<GameObject*>{copy, leader, wing}));
    ASSERT_EQ(h->peers.size(), 2u);
    EXPECT_EQ(h->peers[0], leader->GetComponent<Holder>());
    EXPECT_EQ(h->peers[1], wing->GetComponent<Holder>());
    ASSERT_EQ(h->rows.size(), 1u);
    EXPECT_EQ(h->rows[0].spot, wing);
    EXPECT_EQ(h->rows[0].label, "a");
    EXPECT_EQ(wing->GetComponent<Holder>()->target, copy) << "a child's reference to the root";
    EXPECT_FALSE(wing->activeSelf());

    // Event targets follow too: the calls reach the copy's objects.
    wing->SetActive(true);
    // Activating Wing wakes it and journals that, so the journal is emptied to leave just what the
    // event writes.
    Journal().clear();
    h->onHit.Invoke();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Wing:Ping"}));
    // Holder.Add leaves no journal line; its effect is the count going from 0 to 4. The template's
    // Leader stays at 0, which shows that the call did not go to the source.
    EXPECT_EQ(leader->GetComponent<Holder>()->count, 4);
    EXPECT_EQ(proto->FindChild("Leader")->GetComponent<Holder>()->count, 0);
}

TEST_F(InstantiateTest, ReferencesToOutsideObjectsStay) {
    ASSERT_NE(proto, nullptr) << AllLog();
    GameObject* outside = world().CreateObject("Outside");
    GameObject* live = world().Instantiate(*proto);
    auto* h = live->GetComponent<Holder>();
    h->target = outside;
    h->list.push_back(outside);
    // The source here is a live object, not a template. Its peer pointed into its own tree and so
    // moves to the copy, while the pointer to Outside is carried over as it is.
    GameObject* copy = world().Instantiate(*live);
    const Holder* c = copy->GetComponent<Holder>();
    EXPECT_EQ(c->target, outside);
    EXPECT_EQ(c->list.back(), outside);
    EXPECT_EQ(c->list.front(), copy);
    EXPECT_EQ(c->peer, copy->FindChild("Leader")->GetComponent<Holder>());
}

TEST_F(InstantiateTest, CopiesArePlacedAsAsked) {
    ASSERT_NE(proto, nullptr) << AllLog();
    GameObject* parent = world().CreateObject("Parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});

    GameObject* local = world().Instantiate(*proto, &parent->transform());
    EXPECT_EQ(local->transform().parent(), &parent->transform());
    EXPECT_EQ(local->transform().localPosition(), glm::vec3(0, 0, 5)) << "keeps its local placement under the parent";
    // A yaw of 90 degrees turns the parent's local z axis onto world x, so the local offset (0, 0,
    // 5) from (10, 0, 0) ends at (15, 0, 0).
    EXPECT_TRUE(glm::all(glm::epsilonEqual(local->transform().position(), glm::vec3(15, 0, 0), 1e-4f)));

    // This overload takes position and rotation in world space even when a parent is given. The
    // half turn makes Leader's offset (1, 0, 0) into (-1, 0, 0), so it stands at (0, 2, 3).
    GameObject* placed =
        world().Instantiate(*proto, glm::vec3(1, 2, 3), EulerToQuat({0, 180, 0}), &parent->transform());
    EXPECT_TRUE(glm::all(glm::epsilonEqual(placed->transform().position(), glm::vec3(1, 2, 3), 1e-4f)));
    EXPECT_NEAR(placed->transform().eulerAngles().y, 180.0f, 1e-2f);
    // The child keeps its offset from the copied root.
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(placed->FindChild("Leader")->transform().position(), glm::vec3(0, 2, 3), 1e-4f)));

    // Without a parent the copy becomes a root of the active scene, and the given position
    // replaces the template's (0, 0, 5).
    GameObject* root = world().Instantiate(*proto, glm::vec3(0, 0, -4), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(root->transform().parent(), nullptr);
    EXPECT_EQ(root->scene(), &world().activeScene());
    EXPECT_EQ(root->transform().position(), glm::vec3(0, 0, -4));
}

TEST_F(InstantiateTest, CopiesWakeLikeNewObjectsAndAreIndependent) {
    ASSERT_NE(proto, nullptr) << AllLog();
    GameObject* a = world().Instantiate(*proto);
    // Awake runs inside Instantiate, parent before child, with no frame in between.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Squad:Awake", "Leader:Awake"})) << "the inactive Wing sleeps";
    GameObject* b = world().Instantiate(*proto);
    a->GetComponent<Holder>()->rows[0].label = "changed";
    EXPECT_EQ(b->GetComponent<Holder>()->rows[0].label, "a");
    Journal().clear();
    world().Destroy(a);
    Frames(1);
    // Destroy takes effect in the frame, with the child finished before its parent. Wing was never
    // woken, so it gets no OnDestroy.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Leader:OnDestroy", "Squad:OnDestroy"}));
    EXPECT_EQ(b->GetComponent<Holder>()->target, b->FindChild("Leader"));
    EXPECT_NE(world().resources().LoadTemplate("Squad"), nullptr) << "the template outlives its copies";
}

TEST_F(InstantiateTest, SceneEntriesStartFromATemplateCopy) {
    Write("scenes/build.json", R"({"scenes": ["Level"]})");
    Write("scenes/Level.json", R"({"objects": [
        {"name": "Left", "template": "Squad", "position": [-2, 0, 0]},
        {"name": "Right", "template": "Squad"}]})");
    // The build order is read when a world is made, so the one from the constructor is replaced
    // now that the scene files exist.
    MakeWorld();
    ASSERT_TRUE(world().scenes().LoadScene("Level"));
    Frames(1);
    GameObject* left = world().Find("Left");
    ASSERT_NE(left, nullptr) << AllLog();
    // The entry's own position replaces the template's (0, 0, 5).
    EXPECT_EQ(left->transform().position(), glm::vec3(-2, 0, 0));
    EXPECT_EQ(left->GetComponent<Holder>()->target, left->FindChild("Leader"));
    EXPECT_NE(world().Find("Right")->GetComponent<Holder>()->target, left->FindChild("Leader"));
}

}  // namespace
}  // namespace eng::test
