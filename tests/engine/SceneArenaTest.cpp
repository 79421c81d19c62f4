// Reloads copied from a built scene into the scene's own memory: what lives there, what does not,
// and that nothing of a scene is lost while anything still uses it.
#include <string>

#include "engine/core/content/SceneManager.h"
#include "engine/core/object/SceneArena.h"
#include "tests/engine/TestComponents.h"

namespace eng::test {
namespace {

class SceneArenaTest : public CoreFixture {
protected:
    SceneArenaTest() {
        RegisterTestTypesOnce();
        Write("scenes/build.json", R"({"scenes": ["Game"]})");
        // Names and texts longer than a string keeps inline, so they own buffers.
        Write("scenes/Game.json", R"({"objects": [
            {"name": "Road with a long enough name", "components": [{"type": "Holder",
              "title": "a title long enough to need its own buffer",
              "rows": [{"weight": 2, "label": "a label long enough to need a buffer"}],
              "peer": "./Lamp", "onHit": [{"target": "./Lamp", "call": "Holder.Ping"}]}],
             "children": [{"name": "Lamp", "components": [{"type": "Holder", "title": "lamp"}]}]}]})");
        MakeWorld();
        world().scenes().SetReloadByCloning(true);
    }
    void Reload() {
        ASSERT_TRUE(world().scenes().LoadScene("Game"));
        Frames(1);
        ASSERT_EQ(world().activeScene().name(), "Game") << AllLog();
    }
    GameObject* Road() { return world().Find("Road with a long enough name"); }
};

TEST_F(SceneArenaTest, AReloadLivesInItsSceneArenaAndEveryReloadGetsOne) {
    Reload();  // built from the file
    EXPECT_EQ(world().activeScene().arena(), nullptr);
    EXPECT_EQ(SceneArena::OwnerOf(Road()), nullptr);
    // Many reloads: each copy gets an arena, so the arenas of the scenes gone were given back.
    for (int i = 0; i < 40; ++i) Reload();
    SceneArena* arena = world().activeScene().arena();
    ASSERT_NE(arena, nullptr);
    GameObject* road = Road();
    ASSERT_NE(road, nullptr);
    Holder* h = road->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    // The object, its component, its name and its fields' buffers are all in the arena.
    EXPECT_EQ(SceneArena::OwnerOf(road), arena);
    EXPECT_EQ(SceneArena::OwnerOf(h), arena);
    EXPECT_EQ(SceneArena::OwnerOf(road->name().data()), arena);
    EXPECT_EQ(SceneArena::OwnerOf(h->title.data()), arena);
    EXPECT_EQ(SceneArena::OwnerOf(h->rows.data()), arena);
    EXPECT_EQ(h->title, "a title long enough to need its own buffer");
    EXPECT_EQ(h->rows.at(0).label, "a label long enough to need a buffer");
    ASSERT_NE(h->peer, nullptr);
    EXPECT_EQ(h->peer->gameObject().name(), "Lamp") << "references point into the copy";
    EXPECT_EQ(h->peer->gameObject().parent(), road);

    // A buffer that grows after the scene started comes from the heap, and frees normally.
    h->title.assign(200, 'x');
    EXPECT_EQ(SceneArena::OwnerOf(h->title.data()), nullptr);
}

TEST_F(SceneArenaTest, CopiesMadeWhileTheSceneStartsGoToItsArenaAndLaterOnesToTheHeap) {
    Reload();
    Reload();
    SceneArena* arena = world().activeScene().arena();
    ASSERT_NE(arena, nullptr);
    // The swap's frame has ended; the scene's first frame has not.
    GameObject* early = world().Instantiate(*Road());
    EXPECT_EQ(SceneArena::OwnerOf(early), arena);
    Frames(1);
    GameObject* late = world().Instantiate(*Road());
    EXPECT_EQ(SceneArena::OwnerOf(late), nullptr) << "a copy made in play is freed when it goes, not kept";
    world().Destroy(late);
    Frames(1);
}

TEST_F(SceneArenaTest, AnObjectThatLeavesItsSceneKeepsItsMemory) {
    Reload();
    Reload();
    ASSERT_NE(world().activeScene().arena(), nullptr);
    GameObject* kept = Road();
    world().DontDestroyOnLoad(kept);
    Weak<GameObject> keptWeak = kept;
    // Enough reloads that a given-back arena's memory would be handed out again and overwritten.
    for (int i = 0; i < 40; ++i) Reload();
    ASSERT_TRUE(keptWeak);
    EXPECT_NE(SceneArena::OwnerOf(kept), nullptr) << "its arena lives on";
    EXPECT_EQ(kept->name(), "Road with a long enough name");
    EXPECT_EQ(kept->GetComponent<Holder>()->title, "a title long enough to need its own buffer");
    EXPECT_EQ(kept->GetComponent<Holder>()->peer->gameObject().name(), "Lamp");
    // Each reload still got an arena of its own: the kept one holds one slot, not all of them.
    EXPECT_NE(world().activeScene().arena(), nullptr);
    EXPECT_NE(world().activeScene().arena(), SceneArena::OwnerOf(kept));
}

// A reference that does not keep its target (a tween's, a service's) may outlive the scene: what
// tells it the target went must outlive the scene's memory too, also when the copy made it (the
// copied call list above refers to the lamp).
TEST_F(SceneArenaTest, AReferenceHeldPastItsSceneReadsEmptyOnceTheSceneWent) {
    Reload();
    Reload();
    SceneArena* arena = world().activeScene().arena();
    ASSERT_NE(arena, nullptr);
    GameObject* lamp = world().Find("Road with a long enough name/Lamp");
    ASSERT_NE(lamp, nullptr);
    ASSERT_EQ(SceneArena::OwnerOf(lamp), arena);
    Weak<GameObject> held = lamp;
    EXPECT_EQ(SceneArena::OwnerOf(lamp->AliveToken().get()), nullptr) << "the token is not the scene's";
    // Enough reloads that the gone scene's memory is handed out again and written over.
    for (int i = 0; i < 40; ++i) Reload();
    EXPECT_FALSE(held);
    EXPECT_EQ(held.Get(), nullptr);
}

}  // namespace
}  // namespace eng::test
