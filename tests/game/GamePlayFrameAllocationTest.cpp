// A steady running frame of the shipped gameplay scene must not touch the heap, on any thread:
// the runner moving down the ramp and being steered, picking things up on the way.
#include "engine/core/content/SceneManager.h"
#include "engine/core/physics/Collider.h"
#include "engine/core/ui/Input.h"
#include "game/SceneRefs.h"
#include "game/finale/AutoRotate.h"
#include "game/level/Pickable.h"
#include "game/runner/PlayerMovement.h"
#include "tests/game/FrameAllocationFixture.h"
#include "tests/support/LevelFinder.h"

namespace game::test {
namespace {

constexpr int kScreenW = 1080;
constexpr int kScreenH = 1920;

class GamePlayFrameAllocationTest : public FrameAllocationFixture {
protected:
    // A fresh launch into catalogue entry `level`: the last world goes first, with the game's
    // process-wide state.
    void Relaunch(int level) {
        world_.reset();
        ResetGameStatics();
        Launch(level);
    }
    // The finger as the driver puts it, in pixels.
    void Finger(bool down, glm::vec2 at) {
        world_->input().SetPointer(down, at);
        if (down) world_->input().SetTouches({eng::Touch{0, at}});
        else world_->input().SetTouches({});
    }
    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> out;
        world_->FindObjectsOfType<T>(out);
        return out;
    }

    // What a run of diamonds, keys and magnet pulls came to.
    struct Picks {
        int diamonds = 0, keys = 0, pulls = 0;  // taken, taken, started
        int frames = 0;                         // frames with any of them
        long allocations = 0;                   // in those frames
    };
    // Runs the level from a tap to its end, walking in the lane of the next diamond, key or
    // magnet ahead, and counts the allocations of every frame in which she takes a diamond or a
    // key, a key lands on its counter, or the magnet starts pulling a diamond (it stops its spin).
    // Frames with a log line (the magnet's video, the shortcut's ad) are events of their own.
    Picks PickRun() {
        GameManager& gm = Manager();
        Finger(true, glm::vec2(540, 1100));
        Frame();
        Finger(false, glm::vec2(540, 1100));
        Picks picks;
        for (int i = 0; i < 60 * 40 && !gm.Isfinished && !::ActiveInHierarchy(gm.FailScreen) &&
                        !::ActiveInHierarchy(gm.ReviveScreen);
             ++i) {
            const std::vector<Pickable*> pickups = All<Pickable>();
            const glm::vec3 at = gm.Player->transform().position();
            const Pickable* next = nullptr;
            int spinning = 0, keysStanding = 0, keysShown = 0;
            for (const Pickable* p : pickups) {
                if (p->PickType != PickableType::diamond && p->PickType != PickableType::Key &&
                    p->PickType != PickableType::Magnet)
                    continue;
                if (p->PickType == PickableType::diamond)
                    spinning += p->gameObject().GetComponent<AutoRotate>() != nullptr;
                if (p->PickType == PickableType::Key) {
                    const eng::Collider* c = p->gameObject().GetComponent<eng::Collider>();
                    keysStanding += c && c->enabled();
                }
                const float z = p->transform().position().z;
                if (z > at.z - 0.3f && z < at.z + 8.0f && (!next || z < next->transform().position().z)) next = p;
            }
            for (const eng::GameObject* icon : gm.All_Keys) keysShown += icon && icon->activeSelf();
            if (next) gm.Player->transform().SetPosition({next->transform().position().x, at.y, at.z});
            const int coins = GameData::Temp_Coins;
            const size_t logs = services_.log.Entries().size();

            eng::test::StartCountingAllocations();
            Frame();
            const long a = eng::test::StopCountingAllocations();

            int spinningAfter = 0, keysStandingAfter = 0, keysShownAfter = 0;
            for (const Pickable* p : All<Pickable>()) {
                if (p->PickType == PickableType::diamond)
                    spinningAfter += p->gameObject().GetComponent<AutoRotate>() != nullptr;
                if (p->PickType == PickableType::Key) {
                    const eng::Collider* c = p->gameObject().GetComponent<eng::Collider>();
                    keysStandingAfter += c && c->enabled();
                }
            }
            for (const eng::GameObject* icon : gm.All_Keys) keysShownAfter += icon && icon->activeSelf();
            const int taken = GameData::Temp_Coins - coins;
            const int stopped = spinning - spinningAfter;  // taken from the ramp or pulled
            const int keys = keysStanding - keysStandingAfter;
            if (taken == 0 && stopped == 0 && keys == 0 && keysShownAfter == keysShown) continue;
            if (services_.log.Entries().size() != logs) continue;
            picks.diamonds += taken;
            picks.pulls += std::max(0, stopped - taken);
            picks.keys += keys;
            ++picks.frames;
            picks.allocations += a;
        }
        return picks;
    }
};

TEST_F(GamePlayFrameAllocationTest, RunningAndSteeringFramesDoNotAllocate) {
    Launch();
    GameManager& gm = Manager();
    ASSERT_NE(gm.Player, nullptr);
    ASSERT_EQ(gm.CurrentLevelIndex(), 0);

    // Touch and slide right slowly; the first item of level 1 is about three seconds ahead.
    glm::vec2 at(0.3f * kScreenW, 0.6f * kScreenH);
    const float step = 0.2f * kScreenW / 180.0f;
    // Returns the allocations made inside the frames (the finger is put down outside them, as the
    // platform layer does it before a frame).
    auto steer = [&](int frames) {
        long allocations = 0;
        for (int i = 0; i < frames; ++i) {
            at.x += step;
            Finger(true, at);
            eng::test::StartCountingAllocations();
            Frame();
            allocations += eng::test::StopCountingAllocations();
        }
        return allocations;
    };
    steer(90);  // settle: the run starts, first-use growth of lists and pools
    ASSERT_TRUE(gm.CanMove);
    const glm::vec3 before = gm.Player->transform().position();
    const size_t soundsBefore = services_.audio.Calls().size();

    const long allocations = steer(60);

    const glm::vec3 after = gm.Player->transform().position();
    EXPECT_EQ(services_.audio.Calls().size(), soundsBefore) << "nothing was picked up in the measured frames";
    EXPECT_GT(after.z - before.z, 1.0f) << "she ran";
    EXPECT_GT(after.x, before.x) << "she was steered";
    EXPECT_EQ(allocations, 0);

    // On to the finish line, every frame counted: frames without a pickup (passed items being
    // cleared away included) allocate nothing. On this first run of the world pickup frames may
    // still allocate (first use of its lists and of each sound; about one allocation a pickup
    // frame today) and are counted too: the ceiling keeps that from growing unseen. Warm runs
    // of diamonds, keys and magnets allocate nothing (the next test).
    int pickupFrames = 0;
    long quietAllocations = 0, pickupAllocations = 0;
    for (int i = 0; i < 60 * 30 && !gm.Isfinished; ++i) {
        const size_t sounds = services_.audio.Calls().size();
        const long n = steer(1);
        if (services_.audio.Calls().size() != sounds) {
            ++pickupFrames;
            pickupAllocations += n;
        } else {
            quietAllocations += n;
        }
    }
    EXPECT_TRUE(gm.Isfinished) << "she reached the finish line";
    ASSERT_GT(pickupFrames, 0) << "she picked things up on the way";
    EXPECT_EQ(quietAllocations, 0);
    EXPECT_LE(pickupAllocations, 16L * pickupFrames) << pickupFrames << " pickup frames";
}

// Diamonds, keys and magnet pulls on the shipped levels. A first run of the level warms the
// world (its lists, the saved keys, the sound names); on the next run of the same level every
// frame in which she takes a diamond or a key, a key lands, or the magnet starts pulling a
// diamond allocates nothing: the flights, the pulls and the sparkles reuse what was made.
TEST_F(GamePlayFrameAllocationTest, DiamondKeyAndMagnetFramesDoNotAllocateOnceWarm) {
    struct Row {
        int level;  // catalogue index
        bool key;   // the level has a key
        bool magnet;
        const char* what;
    };
    using eng::test::HasObject;
    const auto index = [](const std::function<bool(const eng::test::LevelInfo&)>& want) {
        return eng::test::FirstLevelWith(want) - 1;
    };
    const Row rows[] = {
        {index(HasObject("Magnet")), false, true, "the first magnet level: the magnet pulls the diamond lines"},
        {index([](const eng::test::LevelInfo& l) { return HasObject("Key")(l) && HasObject("Narrow")(l); }), true,
         false, "diamond lines and a key in a side lane"},
        {index([](const eng::test::LevelInfo& l) { return HasObject("Key")(l) && HasObject("Magnet")(l); }), true, true,
         "a magnet, a key and diamond lines"}};
    for (const Row& r : rows) {
        Relaunch(r.level);
        if (HasFatalFailure()) return;
        PickRun();                      // warm-up
        GameData::SetLevelNo(r.level);  // a won level moves on: the same one again
        GameData::SetVisibleLevelId(r.level);
        Manager().Restart();
        for (int i = 0; i < 40; ++i) Frame();
        ASSERT_EQ(Manager().CurrentLevelIndex(), r.level) << r.what;
        const Picks p = PickRun();
        EXPECT_GE(p.diamonds, 8) << r.what;
        if (r.key) {
            EXPECT_EQ(p.keys, 1) << r.what;
        }
        if (r.magnet) {
            EXPECT_GE(p.pulls, 3) << r.what;
        }
        EXPECT_EQ(p.allocations, 0) << r.what << ": " << p.frames << " frames with a pick, " << p.diamonds
                                    << " diamonds, " << p.keys << " keys, " << p.pulls << " pulls";
    }
}

}  // namespace
}  // namespace game::test
