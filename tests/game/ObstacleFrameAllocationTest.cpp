// Obstacles on the shipped levels cost no heap in a steady frame: a glass floor sagging under a
// heavy runner, a glass wall turning a slim one back, the onlooker row moving on with her and the
// monster fight in the level. Event frames (a pickup's sound, a pane breaking, a fight or a jump
// beginning, a log line, the finish line, the outcome screen) may allocate for their effects; every other frame
// must not.
#include <string>

#include "engine/core/content/SceneManager.h"
#include "engine/core/ui/Input.h"
#include "game/SceneRefs.h"
#include "game/level/BreakableGlass.h"
#include "game/level/SpawnSidePlayer.h"
#include "game/runner/PlayerMovement.h"
#include "tests/game/FrameAllocationFixture.h"
#include "tests/support/LevelFinder.h"

namespace game::test {
namespace {

class ObstacleFrameAllocationTest : public FrameAllocationFixture {
protected:
    void Relaunch(int levelIndex) {
        // A fresh launch per level: the last world goes first, with the game's process-wide state.
        world_.reset();
        ResetGameStatics();
        Launch(levelIndex);
    }
    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> out;
        world_->FindObjectsOfType<T>(out);
        return out;
    }
    // Which panes show their pieces and which still work: two marks a pane, in scene order.
    std::string GlassState() const {
        std::string marks;
        for (const BreakableGlass* g : All<BreakableGlass>()) {
            marks += g->side ? 'S' : '-';
            marks += g->canWork ? 'W' : '-';
        }
        return marks;
    }
    // Runs the level from a quick tap with her weight held at `fat` until it is decided;
    // returns the allocations of the frames without a sound, and counts what happened.
    long Run(float fat, int& quietFrames, bool& sagged, bool& rowMoved) {
        GameManager& gm = Manager();
        world_->input().SetPointer(true, glm::vec2(540, 1100));
        world_->input().SetTouches({eng::Touch{0, glm::vec2(540, 1100)}});
        Frame();
        world_->input().SetPointer(false, glm::vec2(540, 1100));
        world_->input().SetTouches({});
        long allocations = 0;
        int firstSeen = -1;
        for (int i = 0; i < 60 * 40 && !::ActiveInHierarchy(gm.FailScreen) && !::ActiveInHierarchy(gm.ReviveScreen) &&
                        !::ActiveInHierarchy(gm.CompleteScreen);
             ++i) {
            if (!gm.Player->isFalling) gm.Player->FatLevel = fat;
            const size_t sounds = services_.audio.Calls().size();
            const std::string glassBefore = GlassState();
            const size_t logs = services_.log.Entries().size();
            const bool finished = gm.Isfinished;
            const size_t triggers = gm.Player->anim ? gm.Player->anim->triggerLog().size() : 0;
            const std::vector<SpawnSidePlayer*> rows = All<SpawnSidePlayer>();
            const int before = rows.empty() ? -1 : rows[0]->count;
            if (i < 30) {  // first-use growth of lists and pools as the run starts
                Frame();
                continue;
            }
            eng::test::StartCountingAllocations();
            Frame();
            const long a = eng::test::StopCountingAllocations();
            for (BreakableGlass* g : All<BreakableGlass>())
                sagged = sagged || (g->side && !g->IsWall && g->canWork && !g->BreakAbleParts.empty() &&
                                    g->BreakAbleParts[0]->localScale().x < 0.999f);
            if (!rows.empty() && firstSeen < 0) firstSeen = before;
            if (!rows.empty() && rows[0]->count > before) rowMoved = true;
            // A pane breaking, a sound, a log line, a new move of hers (a fight beginning, a jump)
            // and the outcome screen coming up are events, not steady frames.
            if (services_.audio.Calls().size() != sounds || GlassState() != glassBefore) continue;
            if (services_.log.Entries().size() != logs || gm.Isfinished != finished) continue;
            if (gm.Player->anim && gm.Player->anim->triggerLog().size() != triggers) continue;
            if (::ActiveInHierarchy(gm.FailScreen) || ::ActiveInHierarchy(gm.ReviveScreen) ||
                ::ActiveInHierarchy(gm.CompleteScreen))
                continue;
            ++quietFrames;
            allocations += a;
        }
        return allocations;
    }
};

TEST_F(ObstacleFrameAllocationTest, GlassOnlookersAndTheMonsterFightAllocateNothingOnceWarm) {
    struct Row {
        int level;  // catalogue index
        float fat;
        const char* what;
    };
    using eng::test::HasObject;
    const auto index = [](const std::function<bool(const eng::test::LevelInfo&)>& want) {
        return eng::test::FirstLevelWith(want) - 1;
    };
    const int floorLevel = index(HasObject("GlassFloor"));
    const Row rows[] = {{floorLevel, 1.0f, "glass floor sagging under her, then dropping her"},
                        {index(HasObject("GlassWall")), 0.4f, "glass wall turning her back"},
                        {index([](const eng::test::LevelInfo& l) {
                             return HasObject("JumpWall")(l) && HasObject("MonsterFight")(l) &&
                                    !HasObject("GlassWall")(l);
                         }),
                         0.45f, "the wall jumped, the monster fought and beaten"}};
    for (const Row& r : rows) {
        Relaunch(r.level);
        int quiet = 0;
        bool sagged = false, rowMoved = false;
        const long allocations = Run(r.fat, quiet, sagged, rowMoved);
        EXPECT_GT(quiet, 200) << r.what;
        EXPECT_TRUE(rowMoved) << r.what << ": the onlookers moved on with her";
        if (r.level == floorLevel) {
            EXPECT_TRUE(sagged) << "the floor sagged";
        }
        EXPECT_EQ(allocations, 0) << r.what;
    }
}

}  // namespace
}  // namespace game::test
