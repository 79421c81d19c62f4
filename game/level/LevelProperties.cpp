/*
 * Loads a level's content template in the background, checks its layout, and places one live copy
 * under the catalogue entry. Reset drops the old copy and starts the loading routine; the routine
 * waits for the request and hands the template to LayoutProblem before anything is instantiated. A
 * problem goes to the GameManager, or to the log when there is no manager, and obj then stays
 * null.
 */
#include "game/level/LevelProperties.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/content/MathFieldTraits.h"

#include <cmath>
#include <memory>

#include "engine/core/content/ResourceStore.h"
#include "engine/core/math/NumberText.h"
#include "engine/core/object/World.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelGenerator.h"
#include "game/level/Pickable.h"

void LevelProperties::Describe(eng::TypeBuilder<LevelProperties>& t) {
    t.Field("StartPosition", &LevelProperties::StartPosition)
        .Field("FloorColor", &LevelProperties::FloorColor)
        .Field("diamondColor", &LevelProperties::diamondColor)
        .Field("List", &LevelProperties::List)
        .Field("LevelType", &LevelProperties::LevelType)
        .Field("EndingStyle", &LevelProperties::EndingStyle)
        .Field("haveSquad", &LevelProperties::haveSquad)
        .Field("Path", &LevelProperties::Path)
        .Method("Reset", &LevelProperties::Reset)
        .Method("remove", &LevelProperties::remove);
}

// Clearing obj makes a second call do nothing, and leaves it null while Reset's routine is still
// loading.
void LevelProperties::remove() {
    if (obj) world().DestroyImmediate(obj);
    obj = nullptr;
}

void LevelProperties::Reset() {
    remove();
    StartRoutine(LoadContent());
}

eng::Routine LevelProperties::LoadContent() {
    // A path that names nothing leaves the level with only what the entry itself holds.
    if (Path.empty()) co_return;
    std::shared_ptr<eng::TemplateRequest> request = world().resources().LoadTemplateAsync(Path);
    while (!request->done) co_await eng::NextFrame();
    // Content that does not load, or that she could not play to its end, is refused: the game
    // goes on with the next level.
    std::string problem = request->asset ? LayoutProblem(*request->asset) : request->error;
    // The refusal below goes by a non-empty text, so a failed load that brings no error gets one
    // here; otherwise Instantiate would be handed a null asset.
    if (!request->asset && problem.empty()) problem = "templates/" + Path + ".json does not load";
    if (!problem.empty()) {
        if (GameManager* gm = GameManager::Get()) gm->RefuseLevel(Path, problem);
        else world().LogError(problem);
        co_return;
    }
    obj = world().Instantiate(*request->asset, transform().position(), transform().rotation(), &transform());
}

// Returns the first problem found. The finish is settled before the pair spots, because its z is
// the far end of the range they are tested against.
std::string LevelProperties::LayoutProblem(const eng::GameObject& level) const {
    const std::string file = "templates/" + Path + ".json: ";
    // Names an object by its path below the level root, such as "Row/Pair1", without the root's
    // own name.
    const auto where = [&level](const eng::GameObject& o) {
        std::string path = o.name();
        for (const eng::Transform* p = o.transform().parent(); p && &p->gameObject() != &level; p = p->parent())
            path = p->gameObject().name() + "/" + path;
        return path;
    };
    // Rounds to two decimals for the message: 12.346 becomes 1234.6, then 1235, then 12.35.
    const auto m = [](float v) { return eng::NumberText(std::round(v * 100.0f) / 100.0f); };
    // The template stands at the origin; the entry places it, as it places the start.
    const float startZ =
        (StartPosition ? StartPosition->position().z : transform().position().z) - transform().position().z;
    std::vector<Pickable*> pickups;
    level.GetComponentsInChildren(pickups, true);
    const Pickable* finish = nullptr;
    for (const Pickable* p : pickups) {
        if (p->PickType != PickableType::Finish) continue;
        if (finish) return file + where(p->gameObject()) + ": PickType: a second finish: a level has one";
        finish = p;
    }
    if (!finish) return file + "(root): unreachable finish: the level has no finish (a pickup of PickType Finish)";
    const float finishZ = finish->transform().position().z;
    std::vector<LevelGenerator*> spots;
    level.GetComponentsInChildren(spots, true);
    for (const LevelGenerator* g : spots) {
        const float z = g->transform().position().z;
        // The start itself is allowed and the finish is not. With the entry at z 10 and
        // StartPosition at z 12, startZ is 2; a finish at 90 then accepts spots from 2 up to just
        // below 90.
        if (z < startZ || z >= finishZ)
            return file + where(g->gameObject()) + ": position: the pair spot at " + m(z) +
                   " is off the ramp: it runs from " + m(startZ) + " to the finish at " + m(finishZ);
    }
    return {};
}
