#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {
class Rigidbody;
}
class SquadPlayer;

// The friends that run behind the runner in squad levels. The level controller sizes the group
// from the score and sends it to its final places; the runner moves it each frame and pauses
// it around her falls.
class SquadController : public eng::Component {
public:
    std::vector<SquadPlayer*> SquadPlayers;  // in joining order; the live copies after ResetSquad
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
    // A wall across the ramp at world z that the friends hop as they reach it (she is hopping it).
    void HopOver(float wallZ);
    // How high a friend standing at world (x, z) is lifted to clear what stands in her way: the
    // walls she hopped, and the level's hurdles and ropes in the friend's own lane.
    float HopHeightAt(float x, float z) const;

    // Members asked to be in the group by the last UpdateSquadCount (after the clamp).
    int memberCount() const { return count_ < 0 ? 0 : count_; }

private:
    static bool SquadLevel();
    eng::Routine CatchUp();
    // Finds the hurdles and ropes of the level content once it is there.
    void LearnHurdles();

    // A hurdle or rope standing in one lane: where it is drawn, in world metres.
    struct Hurdle {
        // Hopped only while it stands: a rope she steps on is gone, and what she has left behind
        // is cleared away.
        eng::Weak<eng::GameObject> object;
        float x0, x1, z, top;
    };
    std::vector<Hurdle> hurdles_;
    bool hurdlesLearnt_ = false;
    static constexpr int kWalls = 4;  // the last few walls she hopped; older ones are far behind
    float walls_[kWalls] = {};
    int wallCount_ = 0;
    int count_ = -1;
    bool warnedOversize_ = false;
    bool waitingForStart_ = false;  // the level has not started: the friends cheer in place
};
