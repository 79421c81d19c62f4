#pragma once
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {
class Animator;
class Transform;
}  // namespace eng

// One friend of the squad: jogs into her slot from behind, drops back and vanishes when the
// score falls, copies the runner's heading and confidence, and at the finish walks to her
// final place.
class SquadPlayer : public eng::Component {
public:
    bool canFollow = false;
    bool canRotate = true;
    glm::vec3 WalkPosition{0.0f};
    glm::vec3 FinalPos{0.0f};
    glm::quat FinalRot{1.0f, 0.0f, 0.0f, 0.0f};
    eng::Animator* anim = nullptr;
    bool isFinished = false;

    SquadPlayer() { Listen(kUpdate | kLateUpdate); }
    static void Describe(eng::TypeBuilder<SquadPlayer>& t);

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void Follow(bool action);
    void FinalPoses();
    void UpdateAnimation(const std::string& anim, bool action);
    eng::Routine movePlayerIn();
    eng::Routine movePlayerOut();
    eng::Routine movePlayerFinal();
    // Authoring: the final place is where the member stands now.
    void SetPos();

private:
    eng::Transform* model_ = nullptr;  // her figure, lifted over a wall
    bool hopping_ = false;
};
