#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// A rolling row of onlookers along both sides of the ramp, from the runner to the finish: at
// most four stand at a time, and the window moves on as she passes them. Every onlooker is made
// (hidden) when the row is planned, so the run itself makes and destroys nothing.
class SpawnSidePlayer : public eng::Component {
public:
    static constexpr int kTemplates = 9;

    std::vector<const eng::GameObject*> GroupsIns;
    std::vector<eng::GameObject*> SpawnedGroups;
    std::vector<glm::vec3> SpawningPositions;
    eng::Transform* Player = nullptr;
    eng::Transform* FinishPoint = nullptr;
    int diff = 8;
    int atATime = 4;
    bool isLeft = false;
    const eng::GameObject* Dummy = nullptr;  // run-time
    int count = 0;

    SpawnSidePlayer() { Listen(kUpdate); }
    static void Describe(eng::TypeBuilder<SpawnSidePlayer>& t);

    void Start() override;
    void Update() override;

    void Spawn(int counnt);
    void spawnNext();
    void removeSpawned();

private:
    // One hidden onlooker per planned position, made when the row is planned.
    std::vector<eng::GameObject*> planned_;
};
