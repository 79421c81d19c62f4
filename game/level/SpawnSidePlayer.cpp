/*
 * Start loads the templates, plans positions from the finish back to the runner and instantiates
 * one hidden onlooker for each. Spawn then activates them in order; count is the next index into
 * both SpawningPositions and planned_. Update moves the window on by one when the runner passes
 * the second shown onlooker. SpawnedGroups holds the shown ones in running order and points at
 * objects that planned_ also lists.
 */
#include "game/level/SpawnSidePlayer.h"

#include "engine/core/content/TypeBuilder.h"

#include <algorithm>
#include <string>

#include "engine/core/content/ResourceStore.h"
#include "engine/core/math/Random.h"
#include "engine/core/object/World.h"
#include "game/flow/GameManager.h"
#include "game/presentation/PerformanceSettings.h"
#include "game/runner/PlayerMovement.h"

void SpawnSidePlayer::Describe(eng::TypeBuilder<SpawnSidePlayer>& t) {
    t.Field("Player", &SpawnSidePlayer::Player)
        .Field("FinishPoint", &SpawnSidePlayer::FinishPoint)
        .Field("diff", &SpawnSidePlayer::diff)
        .Field("atATime", &SpawnSidePlayer::atATime)
        .Field("isLeft", &SpawnSidePlayer::isLeft)
        .Method("Spawn", &SpawnSidePlayer::Spawn)
        .Method("spawnNext", &SpawnSidePlayer::spawnNext)
        .Method("removeSpawned", &SpawnSidePlayer::removeSpawned);
}

void SpawnSidePlayer::Start() {
    GroupsIns.clear();
    for (int i = 1; i <= kTemplates; ++i) {
        const std::string path = "RandomGuy/Char" + std::to_string(i);
        const eng::GameObject* templ = world().resources().LoadTemplate(path);
        if (!templ) {
            world().LogWarning("Onlooker template \"" + path + "\" is missing; the row goes on without it");
            continue;
        }
        GroupsIns.push_back(templ);
        Dummy = templ;
    }
    removeSpawned();

    // The level's runner and finish, when the scene does not name them.
    if (const GameManager* gm = GameManager::Get()) {
        if (!Player) Player = &gm->Player->transform();
        if (!FinishPoint) FinishPoint = gm->FinishPoint;
    }
    if (!Player || !FinishPoint) {
        world().LogWarning("The onlooker row has no runner or finish to line; it stays empty");
        return;
    }

    // Planned backwards from the finish: gaps of diff-3 .. diff-1, switching sides four times in five.
    eng::Random& random = world().random();
    SpawningPositions.clear();
    const glm::vec3 finish = FinishPoint->position();
    const float runnerZ = Player->position().z;
    // With diff 8 the bounds are 5 and 8, the upper one exclusive, so gaps are 5, 6 or 7. A diff
    // of 2 or less gives 1 and 2, so z drops by at least 1 each time and the loop ends.
    const int minGap = std::max(1, diff - 3);
    const int maxGap = std::max(minGap + 1, diff);
    // z is tested before the gap is taken off: the first position lies one gap short of the
    // finish, and the last may lie level with the runner or behind her.
    for (float z = finish.z; z > runnerZ;) {
        const int d = random.Range(minGap, maxGap);
        const float f = isLeft ? 1.0f : -1.0f;
        const float r = random.Range(2.5f, 2.8f);
        // f was taken from isLeft above, so this flip decides the side of the next position, not
        // of this one.
        if (random.Range(0, 5) != 0) isLeft = !isLeft;
        z -= static_cast<float>(d);
        SpawningPositions.emplace_back(finish.x - r * f, 0.0f, z);
    }
    count = 0;
    // Planning ran from the finish, but Spawn counts upwards from the runner, so index 0 must be
    // the position nearest her.
    std::reverse(SpawningPositions.begin(), SpawningPositions.end());

    // Devices with 3 GB or less show no onlookers at all.
    if (PerformanceSettings::Ram() <= 3 || GroupsIns.empty()) {
        if (GroupsIns.empty()) world().LogWarning("No onlooker templates; the row stays empty");
        return;
    }
    planned_.clear();
    planned_.reserve(SpawningPositions.size());
    SpawnedGroups.reserve(SpawningPositions.size());
    // The last picks, newest first: the row shows four onlookers at a time, and no two of one
    // window are twins (a repeat takes the next onlooker not shown; with fewer than four kinds,
    // as many as there are).
    constexpr size_t kWindow = 4;
    size_t recent[kWindow - 1];
    size_t held = 0;
    const size_t kinds = GroupsIns.size();
    for (const glm::vec3& p : SpawningPositions) {
        size_t pick = static_cast<size_t>(random.Range(0, static_cast<int>(kinds)));
        // At most kinds - 1 recent picks are avoided, so one kind is always free: with two kinds
        // only the last pick counts, with one kind none does.
        const size_t avoid = std::min(held, kinds - 1);
        // With nine kinds, a pick of 3 and recent picks {3, 4, 1}, the pick moves from 3 to 4 to 5
        // and stops there.
        for (size_t tries = 0; tries < kinds && std::find(recent, recent + avoid, pick) != recent + avoid; ++tries)
            pick = (pick + 1) % kinds;
        // Shifts from the back so that no entry is overwritten before it is copied; once three are
        // held, the oldest falls off.
        for (size_t k = std::min(held, kWindow - 2); k > 0; --k) recent[k] = recent[k - 1];
        recent[0] = pick;
        held = std::min(held + 1, kWindow - 1);
        const eng::GameObject* templ = GroupsIns[pick];
        eng::GameObject* o = world().Instantiate(*templ, &transform());
        o->SetActive(false);
        o->transform().SetPosition(p);
        // The turn follows the sign of the world x, not isLeft, so it matches the side of the ramp
        // as long as the finish lies near x = 0.
        o->transform().SetLocalEulerAngles(glm::vec3(0.0f, p.x < 0.0f ? 140.0f : -140.0f, 0.0f));
        planned_.push_back(o);
    }
    Spawn(4);
}

// Asking for more than is left stops at the last position. count also steps on where no onlooker
// was planned, so it stays an index into the positions.
void SpawnSidePlayer::Spawn(int counnt) {
    for (int i = 0; i < counnt && count < static_cast<int>(SpawningPositions.size()); ++i) {
        if (count < static_cast<int>(planned_.size())) {
            eng::GameObject* o = planned_[static_cast<size_t>(count)];
            o->SetActive(true);
            SpawnedGroups.push_back(o);
        }
        ++count;
    }
}

void SpawnSidePlayer::Update() {
    if (SpawnedGroups.size() < 2 || !Player) return;
    // Index 1 is the trigger, so the onlooker that gets hidden is one behind the one she has just
    // passed.
    if (Player->position().z > SpawnedGroups[1]->transform().position().z) spawnNext();
}

void SpawnSidePlayer::spawnNext() {
    // Once every position is used the last onlookers stay where they are.
    if (count >= static_cast<int>(SpawningPositions.size())) return;
    Spawn(1);
    if (SpawnedGroups.empty()) return;
    SpawnedGroups.front()->SetActive(false);
    SpawnedGroups.erase(SpawnedGroups.begin());
}

// SpawnedGroups points at the same objects as planned_, so both lists are emptied together; a
// pointer left in it would dangle in Update.
void SpawnSidePlayer::removeSpawned() {
    for (eng::GameObject* o : planned_) world().DestroyImmediate(o);
    planned_.clear();
    SpawnedGroups.clear();
}
