// World and local placement through parents, re-parenting, Euler angles and LookAt.
#include <functional>
#include <vector>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/content/ResourceStore.h"
#include "tests/engine/CoreFixture.h"

namespace eng::test {
namespace {

// Compares axis by axis: each difference must stay below eps, which is not a limit on the distance
// between the points.
bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) { return glm::all(glm::epsilonEqual(a, b, eps)); }
// Same rotation (q and -q are one rotation).
bool SameRotation(const glm::quat& a, const glm::quat& b) { return std::fabs(glm::dot(a, b)) > 1.0f - 1e-5f; }

// Builds the chain Root, Mid, Leaf with a yaw of 90 and a scale of 2 at the top and a pitch of 90
// in the middle, so a mistake in the order of composition moves Leaf visibly. The scale is
// uniform, so the rotations below it cause no shear and world scale can be kept exactly when
// re-parenting.
class TransformTest : public CoreFixture {
protected:
    TransformTest() {
        root = world().CreateObject("Root");
        root->transform().SetPosition({1, 2, 3});
        root->transform().SetEulerAngles({0, 90, 0});
        root->transform().SetLocalScale({2, 2, 2});
        mid = world().CreateObject("Mid", &root->transform());
        mid->transform().SetLocalPosition({1, 0, 0});
        mid->transform().SetLocalEulerAngles({90, 0, 0});
        leaf = world().CreateObject("Leaf", &mid->transform());
        leaf->transform().SetLocalPosition({0, 0, 1});
    }
    GameObject* root = nullptr;
    GameObject* mid = nullptr;
    GameObject* leaf = nullptr;
};

TEST_F(TransformTest, WorldValuesComposeThroughParents) {
    // Root turns +x into -z and doubles; Mid sits 2 units along -z from the root.
    EXPECT_TRUE(Near(mid->transform().position(), {1, 2, 1}));
    // Mid pitches 90 about x: its +z points to world -y... then the root's yaw applies.
    const glm::vec3 leafWorld = leaf->transform().position();
    EXPECT_TRUE(Near(leafWorld, mid->transform().TransformPoint({0, 0, 1})));
    // Leaf's local +z is pitched to -y, left alone by the yaw and doubled to (0, -2, 0); added to
    // Mid's (1, 2, 1) this gives (1, 0, 1).
    EXPECT_TRUE(Near(leafWorld, {1, 0, 1})) << leafWorld.x << "," << leafWorld.y << "," << leafWorld.z;
    EXPECT_TRUE(Near(leaf->transform().lossyScale(), {2, 2, 2}));
    // Backwards through Root: (1, 0, 1) minus (1, 2, 3) is (0, -2, -2), halved (0, -1, -1), and
    // undoing the yaw turns -z into +x, giving (1, -1, 0).
    EXPECT_TRUE(Near(root->transform().InverseTransformPoint(leafWorld), {1, -1, 0}));
}

TEST_F(TransformTest, SettingWorldValuesRoundTripsThroughLocalOnes) {
    const struct {
        glm::vec3 pos, euler;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}}, {{5, -1, 2}, {10, 20, 30}}, {{-3, 4, 0.5f}, {80, 250, 5}}, {{0, 9, 0}, {0, 0, 179}}};
    for (const auto& c : cases) {
        const glm::quat q = EulerToQuat(c.euler);
        // Leaf sits under a turned and scaled parent, so these world values must be converted to
        // local ones. Setting the rotation afterwards must not disturb the position.
        leaf->transform().SetPosition(c.pos);
        leaf->transform().SetRotation(q);
        EXPECT_TRUE(Near(leaf->transform().position(), c.pos, 1e-3f));
        EXPECT_TRUE(SameRotation(leaf->transform().rotation(), q));
        // A parent that moves carries the child along.
        root->transform().Translate({1, 0, 0});
        // The move runs along the world's x axis; along Root's own turned x axis the leaf would
        // have gone toward -z.
        EXPECT_TRUE(Near(leaf->transform().position(), c.pos + glm::vec3(1, 0, 0), 1e-3f));
        // Puts Root back so that each case starts from the same parent.
        root->transform().Translate({-1, 0, 0});
    }
}

TEST_F(TransformTest, EulerDegreesRoundTrip) {
    const glm::vec3 cases[] = {{0, 0, 0},    {30, 0, 0},      {0, 45, 0},   {0, 0, 60},
                               {10, 20, 30}, {350, 100, 200}, {85, 270, 15}};
    for (const glm::vec3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        const glm::vec3 back = QuatToEuler(EulerToQuat(e));
        // Compared as rotations, since different angle triples can describe the same one.
        EXPECT_TRUE(SameRotation(EulerToQuat(back), EulerToQuat(e)));
        // Angles are reported from 0 up to but not including 360, so 350 comes back as 350 and not
        // as -10.
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(back[i] >= 0.0f && back[i] < 360.0f);
        // Pitches within (-90, 90) come back as written (modulo 360).
        if (e.x < 89 || e.x > 271) {
            EXPECT_TRUE(Near(back, glm::mod(e, 360.0f), 1e-2f)) << back.x << "," << back.y << "," << back.z;
        }
    }
    // The editor's order: z first, then x, then y.
    const glm::quat q = EulerToQuat({90, 90, 0});
    // The pitch takes +z to -y, and the yaw about y leaves it there. With the yaw first, +z would
    // end at +x.
    EXPECT_TRUE(Near(q * glm::vec3(0, 0, 1), {0, -1, 0}));
    EXPECT_TRUE(Near(q * glm::vec3(0, 1, 0), {1, 0, 0}));
    leaf->transform().SetLocalEulerAngles({10, 20, 30});
    EXPECT_TRUE(Near(leaf->transform().localEulerAngles(), {10, 20, 30}, 1e-2f));
}

TEST_F(TransformTest, SetParentKeepsWorldPlacementOrLocalValues) {
    // The world placement is noted before any move, as the reference for both re-parentings that
    // must keep it.
    const glm::vec3 wp = leaf->transform().position();
    const glm::quat wr = leaf->transform().rotation();
    const glm::vec3 ws = leaf->transform().lossyScale();
    GameObject* other = world().CreateObject("Other");
    other->transform().SetPosition({-4, 0, 0});
    other->transform().SetEulerAngles({0, 0, 45});

    leaf->transform().SetParent(&other->transform());
    EXPECT_EQ(leaf->transform().parent(), &other->transform());
    EXPECT_TRUE(Near(leaf->transform().position(), wp, 1e-3f));
    EXPECT_TRUE(SameRotation(leaf->transform().rotation(), wr));
    // Other has a scale of 1, so Leaf's local scale has to become 2 to keep the world scale that
    // Root gave it.
    EXPECT_TRUE(Near(leaf->transform().lossyScale(), ws, 1e-3f));
    EXPECT_EQ(mid->transform().childCount(), 0);
    EXPECT_EQ(other->transform().GetChild(0), &leaf->transform());

    leaf->transform().SetParent(nullptr);
    EXPECT_EQ(leaf->transform().parent(), nullptr);
    EXPECT_TRUE(Near(leaf->transform().position(), wp, 1e-3f));
    // Without a parent, Leaf becomes a root of the active scene.
    EXPECT_EQ(leaf->scene(), &world().activeScene());

    const glm::vec3 local = leaf->transform().localPosition();
    // Passing false keeps the local numbers and lets the world placement change: local (1, 0, 1)
    // now lands at (3, 2, 1) under Root.
    leaf->transform().SetParent(&root->transform(), false);
    EXPECT_EQ(leaf->transform().localPosition(), local);
    EXPECT_TRUE(Near(leaf->transform().position(), root->transform().TransformPoint(local)));

    // A parent cannot move under its own child.
    root->transform().SetParent(&leaf->transform());
    // Leaf hangs under Root at this point, so the move would close a loop; it is refused and Root
    // stays without a parent.
    EXPECT_EQ(root->transform().parent(), nullptr);
}

// However an object comes under a parent (made there, copied there, read from a template's
// children, moved there), the parent's moves carry it; an object taken away is no longer counted.
TEST_F(TransformTest, EveryWayIntoTheHierarchyLinksTheTransforms) {
    Write("templates/Shelf.json", R"({"root": {"name": "Shelf", "children": [{"name": "Board", "position": [0, 1, 0],
                                     "children": [{"name": "Jar", "position": [0, 0.5, 0]}]}]}})");
    const GameObject* shelf = world().resources().LoadTemplate("Shelf");
    ASSERT_NE(shelf, nullptr);
    GameObject* a = world().Instantiate(*shelf, &root->transform());
    GameObject* b = world().Instantiate(*shelf, {5, 0, 0}, glm::quat(1, 0, 0, 0), &mid->transform());
    GameObject* moved = world().CreateObject("Moved");
    moved->transform().SetParent(&leaf->transform());

    std::vector<GameObject*> below;
    // Walks down from Root and checks that the two records of the hierarchy agree: the objects'
    // child lists and the transforms' parent links and child counts. It is a std::function because
    // the lambda calls itself.
    std::function<void(GameObject&)> gather = [&](GameObject& o) {
        EXPECT_EQ(o.transform().childCount(), static_cast<int>(o.children().size())) << o.name();
        for (const auto& c : o.children()) {
            EXPECT_EQ(c->transform().parent(), &o.transform()) << c->name();
            below.push_back(c.get());
            gather(*c);
        }
    };
    gather(*root);
    // Mid and Leaf, then Shelf, Board and Jar for each of the two copies, and Moved: nine objects.
    ASSERT_EQ(below.size(), 2u + 3u + 3u + 1u);
    EXPECT_EQ(a->FindDescendant("Board/Jar")->transform().parent()->parent(), &a->transform());
    EXPECT_NE(b->FindDescendant("Board/Jar"), nullptr);

    std::vector<glm::vec3> before;
    for (GameObject* o : below) before.push_back(o->transform().position());
    root->transform().Translate({0, 0, 10});
    for (size_t i = 0; i < below.size(); ++i)
        EXPECT_TRUE(Near(below[i]->transform().position(), before[i] + glm::vec3(0, 0, 10), 1e-3f)) << below[i]->name();

    // Moved goes along with its parent Leaf. From here on, below holds pointers to destroyed
    // objects and must not be read again.
    world().DestroyImmediate(leaf);
    EXPECT_EQ(mid->transform().childCount(), static_cast<int>(mid->children().size()));
    b->transform().SetParent(nullptr);
    EXPECT_EQ(mid->transform().childCount(), 0);
    // Taken after b was detached, so that just Mid's move can make a difference.
    const glm::vec3 bAt = b->FindDescendant("Board")->transform().position();
    mid->transform().Translate({3, 0, 0});
    EXPECT_TRUE(Near(b->FindDescendant("Board")->transform().position(), bAt))
        << "a former parent no longer carries it";
}

// Objects give their transforms back when they go, and new objects take them again.
TEST_F(TransformTest, DestroyedObjectsGiveTheirTransformsBack) {
    // Counts the transforms already in use, such as the fixture's own three, so the rounds are
    // measured against this and not against zero.
    const size_t live = world().transforms().liveCount();
    size_t capacityAfterFirst = 0;
    for (int round = 0; round < 3; ++round) {
        std::vector<GameObject*> made;
        for (int i = 0; i < 1500; ++i) {
            GameObject* o = world().CreateObject("Crate");
            world().CreateObject("Lid", &o->transform());
            made.push_back(o);
        }
        // Destroying the crates alone must free the lids too; otherwise 1500 transforms would stay
        // live after each round.
        for (GameObject* o : made) world().DestroyImmediate(o);
        EXPECT_EQ(world().transforms().liveCount(), live);
        // The first round may grow the store to hold its 3000 transforms. The later ones need no
        // more than that and must fit into what was given back.
        if (round == 0) capacityAfterFirst = world().transforms().capacity();
    }
    EXPECT_EQ(world().transforms().capacity(), capacityAfterFirst);
}

// A big scene's transforms spread over the store's small blocks and several large chunks; none
// of them shares memory with another.
TEST_F(TransformTest, EveryTransformOfABigSceneKeepsItsOwnPlacement) {
    // As many transforms as fit into three large chunks, worked out from the sizes so that it
    // follows changes to either.
    const size_t count = 3 * TransformStore::kChunkBytes / sizeof(Transform);
    std::vector<GameObject*> made;
    made.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        GameObject* o = world().CreateObject("Crate");
        // The index is part of the position, so two transforms sharing memory would show up as a
        // wrong value.
        o->transform().SetLocalPosition({static_cast<float>(i), 1.0f, -static_cast<float>(i)});
        made.push_back(o);
    }
    EXPECT_GE(world().transforms().capacity(), count);
    // Mismatches are counted and reported once instead of failing separately for each object.
    size_t wrong = 0;
    for (size_t i = 0; i < count; ++i)
        if (made[i]->transform().position() != glm::vec3(static_cast<float>(i), 1.0f, -static_cast<float>(i))) ++wrong;
    EXPECT_EQ(wrong, 0u);
}

TEST_F(TransformTest, ReparentingMovesActivityWithTheNewParent) {
    GameObject* off = world().CreateObject("Off");
    off->SetActive(false);
    // Leaf's own active flag is not touched in this test; the change comes from the parent alone,
    // which is why moving it under Root is enough to make it active again.
    leaf->transform().SetParent(&off->transform());
    EXPECT_FALSE(leaf->activeInHierarchy());
    leaf->transform().SetParent(&root->transform());
    EXPECT_TRUE(leaf->activeInHierarchy());
}

TEST_F(TransformTest, LookAtTurnsForwardTowardTheTarget) {
    // Leaf stays at (1, 0, 1) while it turns, and no target lies there, so the direction
    // normalized below has a length.
    const glm::vec3 targets[] = {{0, 0, 10}, {10, 0, 0}, {-3, 4, -5}, {1, 2, 3 + 1e-3f}, {1, 12, 3}};
    for (const glm::vec3& t : targets) {
        leaf->transform().LookAt(t);
        const glm::vec3 want = glm::normalize(t - leaf->transform().position());
        EXPECT_TRUE(Near(leaf->transform().forward(), want, 1e-3f));
    }
    // Mid is at (1, 2, 1) and the target at the same height, so the view is level and up can point
    // exactly along +y.
    mid->transform().LookAt({100, 2, 1});
    EXPECT_TRUE(Near(mid->transform().up(), {0, 1, 0}, 1e-3f)) << "the world up stays up when it can";
    // A zero vector gives no direction to face; the result is the identity rotation.
    EXPECT_TRUE(SameRotation(LookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0)));
}

}  // namespace
}  // namespace eng::test
