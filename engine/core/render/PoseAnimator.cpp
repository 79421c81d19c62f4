/*
 * Binds a figure's bones and poses them in LateUpdate while a pose set is assigned. FindBones
 * stores the rest rotations and the hips' rest position; LateUpdate writes each bone as rest
 * combined with the pose evaluated for that frame, so offsets do not pile up from one frame to the
 * next. Root motion moves the animator's object instead of the bones.
 */
#include "engine/core/render/PoseAnimator.h"
#include "engine/core/math/PortableMath.h"

#include "engine/core/content/TypeBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/animation/Animator.h"
#include "engine/core/object/World.h"

namespace eng {

namespace {

// Blends Euler angles as plain numbers: t 0 gives a, t 1 gives b, and 170 to -170 at 0.5 passes
// through 0, not 180.
PoseSet::Pose Mix(const PoseSet::Pose& a, const PoseSet::Pose& b, float t) {
    PoseSet::Pose o;
    for (size_t i = 0; i < o.euler.size(); ++i) o.euler[i] = a.euler[i] + (b.euler[i] - a.euler[i]) * t;
    o.hipsOffset = a.hipsOffset + (b.hipsOffset - a.hipsOffset) * t;
    return o;
}

}  // namespace

void PoseAnimator::Describe(TypeBuilder<PoseAnimator>& t) {
    t.Field("poses", &PoseAnimator::poses)
        .Field("walkCycleSeconds", &PoseAnimator::walkCycleSeconds)
        .Field("rootMotionSpeed", &PoseAnimator::rootMotionSpeed)
        .Field("styleParameter", &PoseAnimator::styleParameter);
}

void PoseAnimator::FindBones() {
    found_ = true;
    bones_.fill(nullptr);
    // One depth-first walk for all bones: a bone is the first object of its name in walk order
    // (bones are unique by name in our kits). The walk's list is kept between calls, so a figure
    // that starts takes no heap call for it.
    static thread_local std::vector<GameObject*> stack;
    stack.clear();
    stack.push_back(&gameObject());
    int missing = PoseSet::kBoneCount;
    while (!stack.empty() && missing > 0) {
        GameObject* o = stack.back();
        stack.pop_back();
        const std::string_view name = o->name();
        for (int i = 0; i < PoseSet::kBoneCount; ++i) {
            const auto b = static_cast<size_t>(i);
            if (bones_[b] || name != PoseSet::BoneName(static_cast<Bone>(i))) continue;
            bones_[b] = &o->transform();
            rest_[b] = o->transform().localRotation();
            --missing;
        }
        // The list is popped from the back, so a later sibling's subtree is walked before an
        // earlier one's; that decides which of two equal names wins.
        for (const auto& ch : o->children()) stack.push_back(ch.get());
    }
    stack.clear();
    if (bones_[PoseSet::Hips]) hipsRest_ = bones_[PoseSet::Hips]->localPosition();
}

void PoseAnimator::Start() {
    animator_ = gameObject().GetComponentInParent<Animator>();
    FindBones();
}

void PoseAnimator::LateUpdate() {
    if (!found_) Start();
    if (!animator_) animator_ = gameObject().GetComponentInParent<Animator>();
    // These values stand when there is no animator or controller: "idle" plays unblended at
    // normalised time 0 and style 1.
    std::string_view current = "idle", previous;
    float nt = 0.0f, fade = 1.0f, style = 1.0f;
    if (animator_ && animator_->controller) {
        current = animator_->CurrentPose(0);
        previous = animator_->PreviousPose(0);
        fade = animator_->FadeWeight(0);
        nt = animator_->NormalizedTime(0);
        if (!styleParameter.empty()) style = animator_->GetFloat(styleParameter);
    }
    // A free-running clock keeps the walk cycle smooth across state changes and speed blends.
    walkPhase_ += world().time().deltaTime();
    if (!poses) return;
    const Pose now = poses->Evaluate(current, walkPhase_, nt, style, walkCycleSeconds);
    // The outgoing pose is held at its end, normalised time 1. A fade of 0.25 gives three quarters
    // of the previous pose and one quarter of the current one.
    const Pose pose = (fade < 1.0f && !previous.empty())
                          ? Mix(poses->Evaluate(previous, walkPhase_, 1.0f, style, walkCycleSeconds), now, fade)
                          : now;
    for (int i = 0; i < PoseSet::kBoneCount; ++i) {
        Transform* b = bones_[static_cast<size_t>(i)];
        if (!b) continue;
        b->SetLocalRotation(rest_[static_cast<size_t>(i)] * EulerToQuat(pose.euler[static_cast<size_t>(i)]));
    }
    if (bones_[PoseSet::Hips]) bones_[PoseSet::Hips]->SetLocalPosition(hipsRest_ + pose.hipsOffset);
    // MovesRoot does not consult the fallback, so an unknown pose name leaves the root still. At
    // 1.6 metres per second a 0.02 s frame adds 0.032 m.
    if (animator_ && animator_->applyRootMotion && poses->MovesRoot(current)) {
        Transform& root = animator_->transform();
        root.Translate(root.forward() * (rootMotionSpeed * world().time().deltaTime()));
    }
}

}  // namespace eng
