#include "engine/core/render/PoseAnimator.h"
#include "engine/core/math/PortableMath.h"

#include "engine/core/content/TypeBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/animation/Animator.h"
#include "engine/core/object/World.h"

namespace eng {

namespace {
constexpr float kTau = 6.2831853f;

using P = PoseAnimator;

float Lerp(float a, float b, float t) { return a + (b - a) * t; }
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

P::Pose Mix(const P::Pose& a, const P::Pose& b, float t) {
    P::Pose o;
    for (size_t i = 0; i < o.euler.size(); ++i) o.euler[i] = a.euler[i] + (b.euler[i] - a.euler[i]) * t;
    o.hipsOffset = a.hipsOffset + (b.hipsOffset - a.hipsOffset) * t;
    return o;
}

// Arms hang down; positive x tips a limb backward, negative forward. z spreads arms out
// (left arm +z, right arm -z in our left-handed axes).
struct WalkStyle {
    float stride;      // leg swing, degrees
    float knee;        // knee bend at the swing, degrees
    float armSwing;    // degrees
    float armOut;      // arms away from the body, degrees
    float elbow;       // forward bend of the forearms
    float headPitch;   // + looks down
    float spinePitch;  // + leans forward
    float hipSway;     // hips roll, degrees
    float hipTwist;    // hips yaw, degrees
    float cross;       // legs toward the centre line (catwalk), degrees
    float bob;         // metres
    float speed;       // cycle speed factor
};

constexpr WalkStyle kShy{16, 28, 6, 3, 25, 22, 10, 1, 2, 0, 0.015f, 0.85f};
constexpr WalkStyle kConfident{30, 40, 24, 7, 12, -4, -2, 3, 6, 0, 0.03f, 1.0f};
constexpr WalkStyle kCatwalk{26, 34, 14, 10, 10, -8, -4, 9, 12, 7, 0.035f, 1.0f};

WalkStyle Blend(const WalkStyle& a, const WalkStyle& b, float t) {
    return {Lerp(a.stride, b.stride, t),   Lerp(a.knee, b.knee, t),         Lerp(a.armSwing, b.armSwing, t),
            Lerp(a.armOut, b.armOut, t),   Lerp(a.elbow, b.elbow, t),       Lerp(a.headPitch, b.headPitch, t),
            Lerp(a.spinePitch, b.spinePitch, t), Lerp(a.hipSway, b.hipSway, t), Lerp(a.hipTwist, b.hipTwist, t),
            Lerp(a.cross, b.cross, t),     Lerp(a.bob, b.bob, t),           Lerp(a.speed, b.speed, t)};
}

P::Pose Walk(const WalkStyle& w, float phase) {
    P::Pose p;
    const float s = eng::portable::sin(phase), c = eng::portable::cos(phase);
    p.euler[P::UpperLegL] = {-w.stride * s, 0, -w.cross};
    p.euler[P::UpperLegR] = {w.stride * s, 0, w.cross};
    p.euler[P::LowerLegL] = {w.knee * std::max(0.0f, c), 0, 0};
    p.euler[P::LowerLegR] = {w.knee * std::max(0.0f, -c), 0, 0};
    p.euler[P::UpperArmL] = {w.armSwing * s, 0, w.armOut};
    p.euler[P::UpperArmR] = {-w.armSwing * s, 0, -w.armOut};
    p.euler[P::LowerArmL] = {-w.elbow - 6.0f * std::max(0.0f, -s), 0, 0};
    p.euler[P::LowerArmR] = {-w.elbow - 6.0f * std::max(0.0f, s), 0, 0};
    p.euler[P::Hips] = {0, w.hipTwist * s, w.hipSway * s};
    p.euler[P::Spine] = {w.spinePitch, -w.hipTwist * 0.6f * s, -w.hipSway * 0.5f * s};
    p.euler[P::Head] = {w.headPitch, 0, 0};
    p.hipsOffset = {0, w.bob * std::abs(eng::portable::cos(phase)), 0};
    return p;
}

P::Pose Idle(float t, bool happy) {
    P::Pose p;
    const float breath = eng::portable::sin(t * 1.6f);
    p.euler[P::Spine] = {1.5f * breath, 0, 0};
    p.euler[P::Head] = {-2.0f + 2.0f * eng::portable::sin(t * 0.7f), 4.0f * eng::portable::sin(t * 0.4f), 0};
    p.euler[P::UpperArmL] = {0, 0, 6.0f + breath};
    p.euler[P::UpperArmR] = {0, 0, -6.0f - breath};
    p.euler[P::LowerArmL] = {-10, 0, 0};
    p.euler[P::LowerArmR] = {-10, 0, 0};
    if (happy) {
        const float b = eng::portable::sin(t * 6.0f);
        p.euler[P::Hips] = {0, 0, 5.0f * b};
        p.euler[P::Head] = {-8, 0, 8.0f * b};
        p.euler[P::UpperArmL] = {-30, 0, 35.0f + 6.0f * b};
        p.euler[P::UpperArmR] = {-30, 0, -35.0f + 6.0f * b};
        p.euler[P::LowerArmL] = {-50, 0, 0};
        p.euler[P::LowerArmR] = {-50, 0, 0};
        p.hipsOffset = {0, 0.03f * std::abs(b), 0};
    }
    return p;
}

P::Pose Named(const std::string& name, float t, float nt, float confidence, float cycle) {
    if (name == "walk" || name == "holdhands" || name == "pickwalk") {
        const float c = std::clamp(confidence, 0.0f, 1.25f);
        const WalkStyle w = c <= 1.0f ? Blend(kShy, kConfident, c) : Blend(kConfident, kCatwalk, (c - 1.0f) / 0.25f);
        P::Pose p = Walk(w, t / std::max(0.1f, cycle) * w.speed * kTau);
        if (name == "holdhands") p.euler[P::UpperArmR] = {-25, 0, -35};
        if (name == "pickwalk") p.euler[P::UpperArmR] = {-70, 0, -10};
        return p;
    }
    if (name == "carewalk") {
        P::Pose p = Walk(Blend(kShy, kConfident, 0.3f), t / std::max(0.1f, cycle) * 0.55f * kTau);
        p.euler[P::UpperArmL] = {0, 0, 70.0f + 6.0f * eng::portable::sin(t * 3.0f)};
        p.euler[P::UpperArmR] = {0, 0, -70.0f + 6.0f * eng::portable::sin(t * 3.0f)};
        p.euler[P::Head] = {28, 0, 0};
        return p;
    }
    if (name == "climb") {
        P::Pose p = Walk(kConfident, t / std::max(0.1f, cycle) * kTau);
        const float s = eng::portable::sin(t / std::max(0.1f, cycle) * kTau);
        p.euler[P::UpperLegL] = {-35.0f - 25.0f * std::max(0.0f, s), 0, 0};
        p.euler[P::UpperLegR] = {-35.0f - 25.0f * std::max(0.0f, -s), 0, 0};
        p.euler[P::LowerLegL] = {45.0f * std::max(0.0f, s) + 20.0f, 0, 0};
        p.euler[P::LowerLegR] = {45.0f * std::max(0.0f, -s) + 20.0f, 0, 0};
        return p;
    }
    if (name == "happyidle") return Idle(t, true);
    if (name == "hit") {
        // Knocked flat on her back: thrown down in the first fifth, lying with her arms flung
        // out, then up through a crouch on bent knees in the last quarter.
        P::Pose p;
        const float n = std::clamp(nt, 0.0f, 1.0f);
        const float k = n < 0.18f ? Smooth(n / 0.18f) : (n < 0.75f ? 1.0f : 1.0f - Smooth((n - 0.75f) / 0.25f));
        const float rising = n < 0.75f ? 0.0f : eng::portable::sin(k * 3.14159f);  // the crouch on the way up
        p.euler[P::Hips] = {-82.0f * k + 25.0f * rising, 0, 6.0f * k};
        p.euler[P::Spine] = {-10.0f * k + 20.0f * rising, 0, 0};
        p.euler[P::Head] = {30.0f * k, 15.0f * k, 0};
        p.euler[P::UpperArmL] = {-40.0f * k, 0, 75.0f * k};
        p.euler[P::UpperArmR] = {-40.0f * k, 0, -75.0f * k};
        p.euler[P::LowerArmL] = {-30.0f * k, 0, 0};
        p.euler[P::LowerArmR] = {-30.0f * k, 0, 0};
        p.euler[P::UpperLegL] = {-25.0f * k - 50.0f * rising, 0, 8.0f * k};
        p.euler[P::UpperLegR] = {-5.0f * k - 30.0f * rising, 0, -8.0f * k};
        p.euler[P::LowerLegL] = {35.0f * k + 70.0f * rising, 0, 0};
        p.euler[P::LowerLegR] = {10.0f * k + 50.0f * rising, 0, 0};
        p.hipsOffset = {0, -0.66f * k + 0.2f * rising, -0.15f * k};
        return p;
    }
    if (name == "falling" || name == "fallintopool") {
        P::Pose p;
        // A trip gets back up in the last fifth of its clip; the drop through a floor never does.
        const float n = std::clamp(nt, 0.0f, 1.0f);
        const float up = name == "falling" && n > 0.8f ? Smooth((n - 0.8f) / 0.2f) : 0.0f;
        const float k = std::min(1.0f, n * 3.0f) * (1.0f - up);
        p.euler[P::Hips] = {-70.0f * k, 0, 0};
        p.euler[P::Spine] = {20.0f * k, 0, 0};
        p.euler[P::Head] = {25.0f * k, 0, 0};
        p.euler[P::UpperArmL] = {-150.0f * k, 0, 30};
        p.euler[P::UpperArmR] = {-150.0f * k, 0, -30};
        p.euler[P::UpperLegL] = {-40.0f * k, 0, 5};
        p.euler[P::UpperLegR] = {-10.0f * k, 0, -5};
        p.euler[P::LowerLegL] = {60.0f * k, 0, 0};
        p.hipsOffset = {0, -0.45f * k, 0};
        return p;
    }
    if (name == "glasshit" || name == "rejected") {
        P::Pose p;
        const bool rejected = name == "rejected";
        const float k = rejected ? 1.0f : eng::portable::sin(std::min(1.0f, nt) * 3.14159f);
        p.euler[P::Spine] = {rejected ? 18.0f : -25.0f * k, 0, 0};
        p.euler[P::Head] = {rejected ? 35.0f : -20.0f * k, rejected ? 10.0f * eng::portable::sin(t * 1.5f) : 0.0f, 0};
        p.euler[P::UpperArmL] = {rejected ? 5.0f : -60.0f * k, 0, rejected ? 3.0f : 40.0f * k};
        p.euler[P::UpperArmR] = {rejected ? 5.0f : -60.0f * k, 0, rejected ? -3.0f : -40.0f * k};
        p.euler[P::LowerArmL] = {-20, 0, 0};
        p.euler[P::LowerArmR] = {-20, 0, 0};
        return p;
    }
    if (name == "refuse") {
        // Turning her down: a step back, then a turn away with the arms folded and the chin up,
        // glancing back over his shoulder.
        P::Pose p;
        const float n = std::clamp(nt, 0.0f, 1.0f);
        const float back = Smooth(n / 0.2f), turn = Smooth((n - 0.1f) / 0.25f);
        p.euler[P::Hips] = {0, 150.0f * turn, 0};
        p.euler[P::Spine] = {-6.0f * turn, 0, 0};
        p.euler[P::Head] = {-14.0f * turn, -55.0f * turn, 0};
        p.euler[P::UpperArmL] = {-55.0f * turn, 0, -25.0f * turn};
        p.euler[P::UpperArmR] = {-55.0f * turn, 0, 25.0f * turn};
        p.euler[P::LowerArmL] = {-95.0f * turn, 0, 0};
        p.euler[P::LowerArmR] = {-95.0f * turn, 0, 0};
        p.euler[P::UpperLegL] = {-18.0f * back * (1.0f - turn), 0, 0};
        p.hipsOffset = {0, 0, -0.45f * back};
        return p;
    }
    if (name == "kiss") {
        P::Pose p;
        p.euler[P::Spine] = {12, 0, 0};
        p.euler[P::Head] = {8, 0, 12};
        p.euler[P::UpperArmL] = {-80, -20, 30};
        p.euler[P::UpperArmR] = {-80, 20, -30};
        p.euler[P::LowerArmL] = {-60, 0, 0};
        p.euler[P::LowerArmR] = {-60, 0, 0};
        p.euler[P::LowerLegR] = {70, 0, 0};
        return p;
    }
    if (name == "dance") {
        P::Pose p;
        const float b = eng::portable::sin(t * 5.0f), b2 = eng::portable::sin(t * 2.5f);
        p.euler[P::Hips] = {0, 20.0f * b2, 10.0f * b};
        p.euler[P::Spine] = {0, -10.0f * b2, -6.0f * b};
        p.euler[P::Head] = {-5, 0, 10.0f * b};
        p.euler[P::UpperArmL] = {-20, 0, 140.0f + 20.0f * b};
        p.euler[P::UpperArmR] = {-20, 0, -140.0f + 20.0f * b};
        p.euler[P::LowerArmL] = {-30.0f - 20.0f * b, 0, 0};
        p.euler[P::LowerArmR] = {-30.0f + 20.0f * b, 0, 0};
        p.euler[P::UpperLegL] = {-15.0f * std::max(0.0f, b), 0, 0};
        p.euler[P::UpperLegR] = {-15.0f * std::max(0.0f, -b), 0, 0};
        p.euler[P::LowerLegL] = {30.0f * std::max(0.0f, b), 0, 0};
        p.euler[P::LowerLegR] = {30.0f * std::max(0.0f, -b), 0, 0};
        p.hipsOffset = {0, 0.04f * std::abs(b), 0};
        return p;
    }
    if (name == "carried") {
        // Held in a man's arms at her left: sitting up in them, legs over his right arm, an arm
        // round his neck; the hips ride up and across to where his arms are.
        P::Pose p;
        const float sway = eng::portable::sin(t * 4.0f);
        p.euler[P::Hips] = {-15.0f + 2.0f * sway, 0, 0};
        p.euler[P::Spine] = {-12, 0, -8};
        p.euler[P::Head] = {-5, -20, 0};
        p.euler[P::UpperLegL] = {-85, 0, 4};
        p.euler[P::UpperLegR] = {-80, 0, -4};
        p.euler[P::LowerLegL] = {75.0f + 5.0f * sway, 0, 0};
        p.euler[P::LowerLegR] = {70.0f - 5.0f * sway, 0, 0};
        p.euler[P::UpperArmL] = {-40, 0, 110};
        p.euler[P::LowerArmL] = {-50, 0, 0};
        p.euler[P::UpperArmR] = {-30, 0, -20};
        p.euler[P::LowerArmR] = {-60, 0, 0};
        p.hipsOffset = {-0.2f, 0.32f + 0.02f * sway, 0.22f};
        return p;
    }
    if (name == "cheer") {
        // Both arms up, waving, with a little hop.
        P::Pose p;
        const float b = eng::portable::sin(t * 7.0f);
        p.euler[P::Head] = {-12, 0, 6.0f * b};
        p.euler[P::UpperArmL] = {-10, 0, 155.0f + 12.0f * b};
        p.euler[P::UpperArmR] = {-10, 0, -155.0f + 12.0f * b};
        p.euler[P::LowerArmL] = {-15, 0, 0};
        p.euler[P::LowerArmR] = {-15, 0, 0};
        p.hipsOffset = {0, 0.05f * std::abs(b), 0};
        return p;
    }
    if (name == "clap") {
        // Hands together in front of the chest, clapping.
        P::Pose p;
        const float b = std::abs(eng::portable::sin(t * 8.0f));
        p.euler[P::Spine] = {-4, 0, 0};
        p.euler[P::Head] = {-8, 8.0f * eng::portable::sin(t * 1.3f), 0};
        p.euler[P::UpperArmL] = {-65, -(10.0f + 22.0f * b), 20};
        p.euler[P::UpperArmR] = {-65, 10.0f + 22.0f * b, -20};
        p.euler[P::LowerArmL] = {-70, 0, 0};
        p.euler[P::LowerArmR] = {-70, 0, 0};
        return p;
    }
    if (name == "sad") {
        // Head hung, shoulders down, arms limp.
        P::Pose p;
        const float breath = eng::portable::sin(t * 1.1f);
        p.euler[P::Spine] = {14.0f + 1.5f * breath, 0, 0};
        p.euler[P::Head] = {32, 6.0f * eng::portable::sin(t * 0.5f), 0};
        p.euler[P::UpperArmL] = {6, 0, 3};
        p.euler[P::UpperArmR] = {6, 0, -3};
        p.euler[P::LowerArmL] = {-5, 0, 0};
        p.euler[P::LowerArmR] = {-5, 0, 0};
        p.hipsOffset = {0, -0.02f, 0};
        return p;
    }
    if (name == "jump") {
        P::Pose p;
        const float k = eng::portable::sin(std::clamp(nt, 0.0f, 1.0f) * 3.14159f);
        p.euler[P::UpperLegL] = {-70.0f * k, 0, 0};
        p.euler[P::UpperLegR] = {-20.0f * k, 0, 0};
        p.euler[P::LowerLegL] = {80.0f * k, 0, 0};
        p.euler[P::LowerLegR] = {90.0f * k, 0, 0};
        p.euler[P::UpperArmL] = {-120.0f * k, 0, 30};
        p.euler[P::UpperArmR] = {-120.0f * k, 0, -30};
        p.euler[P::Spine] = {15.0f * k, 0, 0};
        p.hipsOffset = {0, 1.2f * k, 0};
        return p;
    }
    if (name == "die") {
        P::Pose p;
        const float k = std::min(1.0f, nt * 2.0f);
        p.euler[P::Hips] = {-85.0f * k, 0, 0};
        p.euler[P::UpperArmL] = {-160.0f * k, 0, 20};
        p.euler[P::UpperArmR] = {-160.0f * k, 0, -20};
        p.euler[P::Head] = {-10.0f * k, 25.0f * k, 0};
        p.hipsOffset = {0, -0.6f * k, 0};
        return p;
    }
    if (name == "fight") {
        P::Pose p;
        const float s = eng::portable::sin(t * 9.0f);
        p.euler[P::Spine] = {10, 15.0f * s, 0};
        p.euler[P::UpperArmL] = {-80.0f - 15.0f * s, 0, 15};
        p.euler[P::UpperArmR] = {-80.0f + 15.0f * s, 0, -15};
        p.euler[P::LowerArmL] = {-70.0f * std::max(0.0f, -s), 0, 0};
        p.euler[P::LowerArmR] = {-70.0f * std::max(0.0f, s), 0, 0};
        p.euler[P::UpperLegL] = {-20, 0, 6};
        p.euler[P::UpperLegR] = {15, 0, -6};
        p.euler[P::LowerLegL] = {20, 0, 0};
        return p;
    }
    return Idle(t, false);
}

std::string Lower(const std::string& s) {
    std::string o = s;
    for (char& ch : o) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return o;
}
}  // namespace

void PoseAnimator::Describe(TypeBuilder<PoseAnimator>& t) {
    t.Field("walkCycleSeconds", &PoseAnimator::walkCycleSeconds)
        .Field("rootMotionSpeed", &PoseAnimator::rootMotionSpeed)
        .Field("confidenceParameter", &PoseAnimator::confidenceParameter);
}

const char* PoseAnimator::BoneName(Bone b) {
    static const char* names[kBoneCount] = {"Hips",      "Spine",     "Head",      "UpperArmL", "LowerArmL", "UpperArmR",
                                            "LowerArmR", "UpperLegL", "LowerLegL", "UpperLegR", "LowerLegR"};
    return names[b];
}

bool PoseAnimator::KnowsPose(const std::string& pose) {
    static const char* known[] = {"idle", "happyidle", "walk", "holdhands", "pickwalk", "carewalk", "climb", "falling",
                                  "fallintopool", "hit", "glasshit", "rejected", "kiss", "dance", "jump", "die", "fight", "cheer", "clap", "sad", "carried", "refuse"};
    const std::string l = Lower(pose);
    return std::any_of(std::begin(known), std::end(known), [&](const char* k) { return l == k; });
}

PoseAnimator::Pose PoseAnimator::Evaluate(const std::string& pose, float seconds, float normalizedTime, float confidence,
                                          float cycleSeconds) {
    Pose p = Named(Lower(pose), seconds, normalizedTime, confidence, cycleSeconds);
    // The poses above are written for a figure whose "L" limbs sit at +x; ours face +z with
    // their left side at -x, so the two sides trade places.
    std::swap(p.euler[UpperArmL], p.euler[UpperArmR]);
    std::swap(p.euler[LowerArmL], p.euler[LowerArmR]);
    std::swap(p.euler[UpperLegL], p.euler[UpperLegR]);
    std::swap(p.euler[LowerLegL], p.euler[LowerLegR]);
    return p;
}

void PoseAnimator::FindBones() {
    found_ = true;
    for (int i = 0; i < kBoneCount; ++i) {
        // Breadth first would be nicer; bones are unique by name in our kits, so depth first does.
        std::vector<GameObject*> stack{&gameObject()};
        Transform* hit = nullptr;
        while (!stack.empty() && !hit) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (o->name() == BoneName(static_cast<Bone>(i))) hit = &o->transform();
            for (const auto& ch : o->children()) stack.push_back(ch.get());
        }
        bones_[static_cast<size_t>(i)] = hit;
        if (hit) rest_[static_cast<size_t>(i)] = hit->localRotation();
    }
    if (bones_[Hips]) hipsRest_ = bones_[Hips]->localPosition();
}

void PoseAnimator::Start() {
    animator_ = gameObject().GetComponentInParent<Animator>();
    FindBones();
}

void PoseAnimator::LateUpdate() {
    if (!found_) Start();
    if (!animator_) animator_ = gameObject().GetComponentInParent<Animator>();
    std::string_view current = "idle", previous;
    float seconds = static_cast<float>(world().time().time()), nt = 0.0f, fade = 1.0f, confidence = 1.0f;
    if (animator_ && animator_->controller) {
        current = animator_->CurrentPose(0);
        previous = animator_->PreviousPose(0);
        fade = animator_->FadeWeight(0);
        nt = animator_->NormalizedTime(0);
        confidence = animator_->GetFloat(confidenceParameter);
    }
    // A free-running clock keeps the walk cycle smooth across state changes and speed blends.
    walkPhase_ += world().time().deltaTime();
    const Pose now = Evaluate(std::string(current), walkPhase_, nt, confidence, walkCycleSeconds);
    const Pose pose = (fade < 1.0f && !previous.empty())
                          ? Mix(Evaluate(std::string(previous), walkPhase_, 1.0f, confidence, walkCycleSeconds), now, fade)
                          : now;
    (void)seconds;
    for (int i = 0; i < kBoneCount; ++i) {
        Transform* b = bones_[static_cast<size_t>(i)];
        if (!b) continue;
        b->SetLocalRotation(rest_[static_cast<size_t>(i)] * EulerToQuat(pose.euler[static_cast<size_t>(i)]));
    }
    if (bones_[Hips]) bones_[Hips]->SetLocalPosition(hipsRest_ + pose.hipsOffset);
    if (animator_ && animator_->applyRootMotion && Lower(std::string(current)) == "jump") {
        Transform& root = animator_->transform();
        root.Translate(root.forward() * (rootMotionSpeed * world().time().deltaTime()));
    }
}

}  // namespace eng
