#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {
class Rigidbody;
}

// The friends that run behind the runner in squad levels. This is its simple form: the
// members are the group root's children, shown by count and carried along with the runner;
// the join/leave runs and the final places come with the full squad.
class SquadController : public eng::Component {
public:
    bool canFollow = true;
    eng::Rigidbody* rb = nullptr;
    glm::vec3 offset{0.0f};

    static void Describe(eng::TypeBuilder<SquadController>& t);

    void ResetSquad();
    void ManualUpdate();
    void UpdateSquadCount(int count);
    void GoToFinal();
    void UpdateAnim(const std::string& anim, bool action);
    void UpdateSquadRotate(bool action);
    void FollowAgain();

    int memberCount() const { return members_; }
    bool finished() const { return finished_; }

private:
    static bool SquadLevel();
    int members_ = 0;
    bool finished_ = false;
};
