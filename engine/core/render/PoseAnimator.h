#pragma once
#include <array>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/render/PoseSet.h"

namespace eng {

class Animator;

// The character's skeleton player. A character model is a hierarchy of bone objects
// (Hips, Spine, Head, UpperArmL/R, LowerArmL/R, UpperLegL/R, LowerLegL/R) found by name
// below this object. Each frame, after the animator picked its states, it writes the bones'
// local rotations from the poses its states name, taken from its pose set (`poses`, content
// poses/NAME.json), blending from the previous state's pose while the animator cross-fades.
// Without a pose set the bones keep their rest rotations.
class PoseAnimator final : public Component {
public:
    using Bone = PoseSet::Bone;
    using Pose = PoseSet::Pose;

    PoseSet* poses = nullptr;
    float walkCycleSeconds = 1.0f;  // one full stride (two steps), the poses' `cycle`
    float rootMotionSpeed = 1.6f;   // metres per second a root-motion pose carries her
    // The animator float the poses read as `style` (a walk's look, say); empty: always 1.
    std::string styleParameter;

    PoseAnimator() { Listen(kLateUpdate); }
    static void Describe(TypeBuilder<PoseAnimator>& t);

    void Start() override;
    void LateUpdate() override;

    Transform* bone(Bone b) const { return bones_[static_cast<size_t>(b)]; }

private:
    void FindBones();

    std::array<Transform*, PoseSet::kBoneCount> bones_{};
    std::array<glm::quat, PoseSet::kBoneCount> rest_{};
    glm::vec3 hipsRest_{0.0f};
    Animator* animator_ = nullptr;
    bool found_ = false;
    float walkPhase_ = 0.0f;
};

}  // namespace eng
