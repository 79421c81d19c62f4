#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/math/Curve.h"
#include "engine/core/object/Component.h"

namespace eng {
class Animator;
class Rigidbody;
}  // namespace eng
class ExtraPath;
class UpdateDress;

// The runner: walks forward by herself, slides sideways with the drag, stays on the ramp,
// reacts to obstacles and plays the kiss and monster finales.
class PlayerMovement : public eng::Component {
public:
    float ForwordSpeed = 2.0f;
    eng::Curve MoveBehavior = eng::Curve::Constant(0.0f, 1.0f, 1.0f);
    int TurnSpeed = 50;
    int TurnAngle = 30;
    float Confidence = 0.5f;
    float FatLevel = 0.5f;
    float RampWidth = 1.5f;
    float minWidth = -1.5f;
    float maxWidth = 1.5f;
    eng::Rigidbody* rigidbody = nullptr;
    eng::Animator* anim = nullptr;
    UpdateDress* _UpdateDress = nullptr;
    glm::vec3 DesireAngle{0.0f};
    bool isFalling = false;
    bool FOllowOutBounds = true;
    eng::Transform* Head = nullptr;
    eng::Transform* MoveCamera = nullptr;
    eng::Transform* DieCamera = nullptr;
    glm::vec3 DesireMoveDir{0.0f};
    float MinValue = 0.0f;
    float MaxValue = 0.0f;
    eng::Weak<eng::GameObject> particle;  // the dizzy stars; gone on their own once played
    ::ExtraPath* _path = nullptr;
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    eng::GameObject* MagnetCol = nullptr;

    PlayerMovement() { Listen(kUpdate | kFixedUpdate); }
    static void Describe(eng::TypeBuilder<PlayerMovement>& t);

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    void Reset();
    void OnStartMoving();
    void ResetAgain();
    // One physics step of steering with the touch field's drag.
    void Movemnt();
    // The steering law for one step of length dt with normalized drag d.
    void Movemnt(float dt, float d, bool pressed);
    eng::Routine ChangePathArea(bool reset, float min, float max);

    // Reactions.
    void Fall();
    void Hit();
    eng::Routine WallToJump();
    eng::Routine GlassWall(std::string reason);
    eng::Routine GlassFall();
    void MagnetDetect(bool action);
    // Offers the shortcut for a rewarded video; the ride starts only when the reward comes.
    void ExtraPath(::ExtraPath* path);
    void onVideoReward();
    void flipPlayer(float score) { (void)score; }

    // Finales.
    void FinishMove();
    void FinishMove2();
    void KissAnyWay();
    void MonsterChasing(eng::Transform* FightPoint, eng::Transform* Monster);
    void MontserFinish();
    static float findDistance(const std::vector<eng::Transform*>& points, int from, int to);

    // Tilt of a rejected kiss (degrees about z).
    static constexpr float kRejectTilt = 10.0f;
    // Where an angry effect shows: over her head (or the couple's), in the finale camera's view.
    static constexpr glm::vec3 kAngryAbove{0.0f, 2.2f, 0.0f};
    // Where the couple meets at the kiss: between the kiss mark and the groom, on the ground (the
    // finish confetti bursts there, in the finale camera's view). Her own place without them.
    glm::vec3 CouplePlace() const;

private:
    void FallOrHit(const char* trigger, float recovery);
    void PauseSquad(bool rotateToo);
    void ResumeSquad(bool rotateToo);
    void StartFinishRun();
    // Walks her from where she stands onto `to` (position and rotation) at `speed` m/s.
    eng::Routine WalkTo(eng::Transform* to, float speed);
    eng::Routine KissingMove(eng::Transform* K);
    eng::Routine MonsterFight(eng::Transform* F, eng::Transform* M);
    eng::Routine MonsterFinale(eng::Transform* F);
    // A won finale's celebration: she dances under confetti and hearts, to cheers.
    void Celebrate();
    eng::Routine MoveOnPoints();
    void StopForFinale();
};
