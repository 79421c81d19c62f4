#pragma once
#include <array>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {

class Animator;

// The character's skeleton player. A character model is a hierarchy of bone objects
// (Hips, Spine, Head, UpperArmL/R, LowerArmL/R, UpperLegL/R, LowerLegL/R) found by name
// below this object. Each frame, after the animator picked its states, it writes the bones'
// local rotations from procedural poses named by the states' "pose": idle, happyidle, walk
// (blended by the float parameter "Confidence": shy at 0, confident at 1, catwalk at 1.25),
// falling, hit, kiss, dance, jump, die, climb, fight, rejected, carewalk, holdhands, cheer, clap,
// sad, carried. Unknown
// names play idle. While the animator's root motion is on, the jump carries the character
// forward.
class PoseAnimator final : public Component {
public:
    enum Bone { Hips, Spine, Head, UpperArmL, LowerArmL, UpperArmR, LowerArmR, UpperLegL, LowerLegL, UpperLegR, LowerLegR, kBoneCount };

    float walkCycleSeconds = 1.0f;   // one full stride (two steps) at confidence 1
    float rootMotionSpeed = 1.6f;    // metres per second the jump carries her while root motion is on
    std::string confidenceParameter = "Confidence";

    // Euler angles (degrees, applied z, x, y) per bone plus a hips offset (metres).
    struct Pose {
        std::array<glm::vec3, kBoneCount> euler{};
        glm::vec3 hipsOffset{0.0f};
    };

    PoseAnimator() { Listen(kLateUpdate); }
    static void Describe(TypeBuilder<PoseAnimator>& t);

    void Start() override;
    void LateUpdate() override;

    static const char* BoneName(Bone b);
    // The named pose at a time (seconds in state, normalised time, confidence). Public so the
    // look of poses can be checked without a character.
    static Pose Evaluate(const std::string& pose, float seconds, float normalizedTime, float confidence, float cycleSeconds);
    static bool KnowsPose(const std::string& pose);

    Transform* bone(Bone b) const { return bones_[static_cast<size_t>(b)]; }

private:
    void FindBones();

    std::array<Transform*, kBoneCount> bones_{};
    std::array<glm::quat, kBoneCount> rest_{};
    glm::vec3 hipsRest_{0.0f};
    Animator* animator_ = nullptr;
    bool found_ = false;
    float walkPhase_ = 0.0f;
};

}  // namespace eng
