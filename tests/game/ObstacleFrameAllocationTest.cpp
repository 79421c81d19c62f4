// Obstacles on the shipped levels cost no heap in a steady frame: a glass floor sagging under a
// heavy runner, a glass wall turning a slim one back or giving way under a heavy one (its pieces
// falling), a bystander knocking her down (the dizzy stars on her head), the edges of a narrow
// section, the onlooker row moving on with her and the monster fight in the level. Each level is
// played twice, from a fresh launch and again after a restart, whose scene is a new copy: what
// the first play grew is gone with it, so the room must be made while the scene is built. Event
// frames (a pickup's sound, a pane breaking, a fight or a jump beginning, a log line, the finish
// line, the outcome screen) may allocate for their effects; every other frame must not.
#include <string>

#include "engine/core/content/SceneManager.h"
#include "engine/core/ui/Input.h"
#include "game/SceneRefs.h"
#include "game/flow/GameData.h"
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
    // What a play came to.
    struct Play {
        long allocations = 0;  // in the quiet frames
        int quietFrames = 0;
        bool sagged = false, rowMoved = false, wallBroke = false, fell = false;
    };
    // Runs the level from a quick tap with her weight held at `fat` until it is decided;
    // returns the allocations of the frames without a sound, and counts what happened.
    Play Run(float fat) {
        Play p;
        p.allocations = Run(fat, p.quietFrames, p.sagged, p.rowMoved, p.wallBroke, p.fell);
        return p;
    }
    long Run(float fat, int& quietFrames, bool& sagged, bool& rowMoved, bool& wallBroke, bool& fell) {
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
            fell = fell || (gm.Player->isFalling && !gm.Isfinished);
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
            for (BreakableGlass* g : All<BreakableGlass>())
                wallBroke = wallBroke || (g->IsWall && g->side && g->BreakAbleParts.empty());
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
    enum class Shows { Nothing, Sag, WallBreaks, Fall };
    struct Row {
        int level;  // catalogue index
        float fat;
        Shows shows;  // what the play must have shown, so the row measures what it names
        const char* what;
    };
    using eng::test::HasObject;
    const auto index = [](const std::function<bool(const eng::test::LevelInfo&)>& want) {
        return eng::test::FirstLevelWith(want) - 1;
    };
    const int wallLevel = index(HasObject("GlassWall"));
    const Row rows[] = {
        {index(HasObject("GlassFloor")), 1.0f, Shows::Sag, "glass floor sagging under her, then dropping her"},
        {wallLevel, 0.4f, Shows::Nothing, "glass wall turning her back"},
        {wallLevel, 0.9f, Shows::WallBreaks, "glass wall giving way under her, its pieces falling"},
        {index(HasObject("Walker")), 0.5f, Shows::Fall, "a bystander knocking her down"},
        {index(HasObject("Narrow")), 0.5f, Shows::Nothing, "into a narrow section and out of it"},
        {index([](const eng::test::LevelInfo& l) {
             return HasObject("JumpWall")(l) && HasObject("MonsterFight")(l) && !HasObject("GlassWall")(l);
         }),
         0.45f, Shows::Nothing, "the wall jumped, the monster fought and beaten"}};
    for (const Row& r : rows) {
        Relaunch(r.level);
        if (HasFatalFailure()) return;
        const auto check = [&](const char* play) {
            const Play p = Run(r.fat);
            EXPECT_GT(p.quietFrames, 200) << r.what << ", " << play;
            EXPECT_TRUE(p.rowMoved) << r.what << ", " << play << ": the onlookers moved on with her";
            if (r.shows == Shows::Sag) {
                EXPECT_TRUE(p.sagged) << play << ": the floor sagged";
            }
            if (r.shows == Shows::WallBreaks) {
                EXPECT_TRUE(p.wallBroke) << play << ": the wall broke";
            }
            if (r.shows == Shows::Fall) {
                EXPECT_TRUE(p.fell) << play << ": she fell";
            }
            EXPECT_EQ(p.allocations, 0) << r.what << ", " << play;
        };
        check("first play");
        // The same level again (a won level moves the counters on), in a new copy of its scene.
        GameData::SetLevelNo(r.level);
        GameData::SetVisibleLevelId(r.level);
        Manager().Restart();
        for (int i = 0; i < 40; ++i) Frame();
        ASSERT_EQ(Manager().CurrentLevelIndex(), r.level) << r.what;
        check("after a restart");
    }
}

}  // namespace
}  // namespace game::test
