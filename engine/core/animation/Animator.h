#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/animation/AnimatorController.h"
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {

// Runs an animator controller: named parameters, one current state per layer, transitions
// on parameter conditions, layer weights and the root-motion switch. The character's pose
// system reads the current states, their times and the parameters.
class Animator final : public Component {
public:
    AnimatorController* controller = nullptr;
    bool applyRootMotion = false;
    float speed = 1.0f;

    Animator() { Listen(kUpdate); }
    static void Describe(TypeBuilder<Animator>& t);

    void Awake() override;
    void Update() override;

    // Parameters (created on first use when the controller does not declare them).
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool v);
    void SetFloat(std::string_view name, float v);
    void SetInteger(std::string_view name, int v);
    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool IsTriggerSet(std::string_view name) const;

    // Jumps to a state by name on a layer (an unknown name only logs).
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0.0f);
    void SetLayerWeight(int layer, float w);
    float GetLayerWeight(int layer) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }

    // What runs now.
    const std::string& CurrentStateName(int layer = 0) const;
    const std::string& CurrentPose(int layer = 0) const;
    float CurrentStateTime(int layer = 0) const;  // seconds in the state
    float NormalizedTime(int layer = 0) const;
    // The state being left during a cross-fade, and the fade weight of the new state (1: done).
    const std::string& PreviousPose(int layer = 0) const;
    float FadeWeight(int layer = 0) const;

    // Every trigger fired since the start (tests read it).
    const std::vector<std::string>& triggerLog() const { return triggerLog_; }

private:
    struct Param {
        std::string name;
        AnimatorController::ParamType type;
        float value;
    };
    struct LayerState {
        int state = 0;
        int previous = -1;
        float time = 0.0f;
        float fade = 1.0f;
        float fadeDuration = 0.0f;
        float weight = 1.0f;
    };
    Param* FindParam(std::string_view name);
    const Param* FindParam(std::string_view name) const;
    Param& Ensure(std::string_view name, AnimatorController::ParamType type);
    bool Holds(const AnimatorController::Condition& c) const;
    void FireEvents(const AnimatorController::State& st, float from, float to);
    void Init();

    std::vector<Param> params_;
    std::vector<LayerState> layers_;
    std::vector<std::string> triggerLog_;
    bool initialised_ = false;
    int warnedEvents_ = 0;  // events nothing took, said in the log (the first few)
};

}  // namespace eng
