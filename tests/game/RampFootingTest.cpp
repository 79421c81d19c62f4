// She never walks on air: every level of the shipped catalogue, played with one steering pattern
// per test, keeps her on ground that is drawn (a ramp piece, a side lane of a narrow section, or
// a glass floor) whenever she runs under her own steering.
#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/math/Random.h"
#include "engine/core/physics/Collider.h"
#include "engine/core/render/MeshRenderer.h"
#include "game/SceneRefs.h"
#include "game/level/BreakableGlass.h"
#include "game/level/LevelProperties.h"
#include "game/runner/PlayerMovement.h"
#include "tests/game/GameFixture.h"
#include "tests/support/MeshBounds.h"

namespace game::test {
namespace {

// A steering pattern: lane targets (-1, 0, 1) held for some seconds each; "random" draws them.
struct Pattern {
    const char* name;
    std::vector<std::pair<float, int>> steps;  // seconds, lane
};

const Pattern kPatterns[] = {
    {"straight", {{60.0f, 0}}},
    {"left", {{60.0f, -1}}},
    {"right", {{60.0f, 1}}},
    {"zigzag", {{1.6f, -1}, {1.6f, 1}}},
    {"late_left", {{6.0f, 1}, {60.0f, -1}}},
    {"random", {}},
};

void PrintTo(const Pattern& p, std::ostream* os) { *os << p.name; }

// A stretch of drawn ground, in world metres.
struct Ground {
    float x0, x1, z0, z1;
};

class RampFootingTest : public GameFixture, public ::testing::WithParamInterface<Pattern> {
protected:
    // Ground of the level content: the top of every ramp piece (the kit segment's "Base") and
    // every glass floor pane (its trigger box).
    static std::vector<Ground> GroundOf(const eng::GameObject& content) {
        std::vector<Ground> out;
        std::vector<eng::MeshRenderer*> renderers;
        content.GetComponentsInChildren(renderers, true);
        for (const eng::MeshRenderer* r : renderers) {
            if (!r->mesh || r->gameObject().name() != "Base") continue;
            const eng::test::WorldBox b = eng::test::MeshWorldBounds(*r);
            out.push_back({b.lo.x, b.hi.x, b.lo.z, b.hi.z});
        }
        std::vector<BreakableGlass*> panes;
        content.GetComponentsInChildren(panes, true);
        for (const BreakableGlass* g : panes) {
            const auto* box = g->gameObject().GetComponent<eng::BoxCollider>();
            if (g->IsWall || !box) continue;
            const glm::vec3 c = g->transform().position() + box->center;
            out.push_back({c.x - box->size.x / 2, c.x + box->size.x / 2, c.z - box->size.z / 2, c.z + box->size.z / 2});
        }
        return out;
    }
    static bool OnGround(const std::vector<Ground>& ground, glm::vec3 p) {
        return std::any_of(ground.begin(), ground.end(),
                           [&](const Ground& g) { return p.x >= g.x0 && p.x <= g.x1 && p.z >= g.z0 && p.z <= g.z1; });
    }

    // One attempt at catalogue entry `level`; returns where she stood off the ground, if anywhere.
    std::string Attempt(int level, const Pattern& pattern, unsigned seed) {
        world_.reset();
        ResetGameStatics();
        BootShippedGame(level);
        if (HasFatalFailure()) return "no launch";
        GameManager& gm = Manager();
        world().input().SetPointer(true, glm::vec2(540, 1100));
        FrameWithSound();
        world().input().SetPointer(false, glm::vec2(540, 1100));

        eng::Random draw(seed);
        std::vector<std::pair<float, int>> steps = pattern.steps;
        if (steps.empty())
            for (int i = 0; i < 40; ++i) steps.emplace_back(draw.Range(0.8f, 3.0f), draw.Range(-1, 2));
        size_t step = 0;
        float left = steps[0].first;
        std::vector<Ground> ground;
        float furthest = -1e9f;
        const float startZ = gm.Player->transform().position().z;  // a level's start line may stand before 0
        for (int frame = 0; frame < 60 * 45 && !gm.Isfinished && !::ActiveInHierarchy(gm.FailScreen) &&
                            !::ActiveInHierarchy(gm.ReviveScreen);
             ++frame) {
            PlayerMovement& her = *gm.Player;
            const float x = her.transform().position().x;
            const float target = 0.75f * static_cast<float>(steps[step].second);
            world().input().SetKey(eng::Key::Left, x > target + 0.05f);
            world().input().SetKey(eng::Key::Right, x < target - 0.05f);
            FrameWithSound();
            left -= 1.0f / 60.0f;
            if (left <= 0.0f) {
                step = (step + 1) % steps.size();
                left = steps[step].first;
            }
            if (ground.empty())
                if (const LevelProperties* lp = gm._LevelProperties(); lp && lp->obj) ground = GroundOf(*lp->obj);
            if (!gm.CanMove || her.isFalling || !her.FOllowOutBounds || ground.empty()) continue;
            const glm::vec3 p = her.transform().position();
            furthest = std::max(furthest, p.z);
            if (!OnGround(ground, p)) {
                std::ostringstream s;
                s << "level " << level + 1 << " (" << pattern.name << "): she stands on air at x " << p.x << ", z "
                  << p.z;
                return s.str();
            }
        }
        world().input().SetKey(eng::Key::Left, false);
        world().input().SetKey(eng::Key::Right, false);
        // Every level's first obstacle stands well past its first 5 m: she must have run that far.
        if (furthest < startZ + 5.0f)
            return "level " + std::to_string(level + 1) + " (" + pattern.name + "): she never ran";
        return "";
    }
};

TEST_P(RampFootingTest, SheNeverStandsOutsideTheDrawnRamp) {
    // How many levels the catalogue holds, from a first launch.
    BootShippedGame(0);
    ASSERT_FALSE(HasFatalFailure());
    const int levels = static_cast<int>(Manager().Scenerio1_Levels.size());
    ASSERT_GT(levels, 0);
    for (int level = 0; level < levels; ++level) {
        const std::string off = Attempt(level, GetParam(), 17u + static_cast<unsigned>(level));
        EXPECT_EQ(off, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Patterns, RampFootingTest, ::testing::ValuesIn(kPatterns),
                         [](const ::testing::TestParamInfo<Pattern>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace game::test
