/*
 * Runs the layered state machine described by an AnimatorController. The controller is only read;
 * the running state lives in params_ and layers_, which Init fills from it on first use. Game code
 * sets parameters, and Update then advances each layer, fires the events passed on the way and
 * takes the first transition whose conditions hold. The getters report the resulting state, pose
 * names, times and fade. Event methods run in the middle of Update and may call back into the
 * animator, so Update checks its state again after them.
 */
#include "engine/core/animation/Animator.h"

#include "engine/core/content/TypeBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object/World.h"

namespace eng {

namespace {
// The name getters return references, so their "nothing" must outlive the call.
const std::string kEmpty;
}

void Animator::Describe(TypeBuilder<Animator>& t) {
    t.Field("controller", &Animator::controller)
        .Field("applyRootMotion", &Animator::applyRootMotion)
        .Field("speed", &Animator::speed);
}

// Runs once, from Awake or from an earlier setter, so parameters can be set before Awake without
// being overwritten by the defaults. The controller must be in place by then, as its parameters
// and layers are copied only here.
void Animator::Init() {
    if (initialised_) return;
    initialised_ = true;
    if (!controller) return;
    params_.reserve(controller->parameters.size());
    for (const auto& p : controller->parameters) params_.push_back(Param{p.name, p.type, p.defaultValue});
    layers_.resize(controller->layers.size());
    for (size_t i = 0; i < layers_.size(); ++i) {
        layers_[i].state = controller->layers[i].defaultState;
        // The base layer has full weight whatever the controller says.
        layers_[i].weight = i == 0 ? 1.0f : controller->layers[i].weight;
    }
}

void Animator::Awake() { Init(); }

Animator::Param* Animator::FindParam(std::string_view name) {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}
const Animator::Param* Animator::FindParam(std::string_view name) const {
    for (const auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}
// Init comes first, so a declared parameter is found with its own type. An unknown name is added
// instead of refused, and an existing one keeps its type whatever the setter. The reference points
// into params_ and lasts until another parameter is added.
Animator::Param& Animator::Ensure(std::string_view name, AnimatorController::ParamType type) {
    Init();
    if (Param* p = FindParam(name)) return *p;
    params_.push_back(Param{std::string(name), type, 0.0f});
    return params_.back();
}

// The trigger stays set until a transition uses it or ResetTrigger clears it.
void Animator::SetTrigger(std::string_view name) {
    Ensure(name, AnimatorController::ParamType::Trigger).value = 1.0f;
    triggerLog_.emplace_back(name);
}
void Animator::ResetTrigger(std::string_view name) {
    Ensure(name, AnimatorController::ParamType::Trigger).value = 0.0f;
}
void Animator::SetBool(std::string_view name, bool v) {
    Ensure(name, AnimatorController::ParamType::Bool).value = v ? 1.0f : 0.0f;
}
void Animator::SetFloat(std::string_view name, float v) {
    Ensure(name, AnimatorController::ParamType::Float).value = v;
}
void Animator::SetInteger(std::string_view name, int v) {
    // Values of all types are stored as float, so whole numbers are exact up to 16777216; 16777217
    // would read back as 16777216.
    Ensure(name, AnimatorController::ParamType::Int).value = static_cast<float>(v);
}
// The type is not checked: a non-zero value of any type reads as true. Like the other const
// getters this does not call Init, so before it the declared defaults read as 0.
bool Animator::GetBool(std::string_view name) const {
    const Param* p = FindParam(name);
    return p && p->value != 0.0f;
}
float Animator::GetFloat(std::string_view name) const {
    const Param* p = FindParam(name);
    return p ? p->value : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
    const Param* p = FindParam(name);
    return p ? static_cast<int>(p->value) : 0;
}
bool Animator::IsTriggerSet(std::string_view name) const {
    const Param* p = FindParam(name);
    return p && p->type == AnimatorController::ParamType::Trigger && p->value != 0.0f;
}

// Cuts to the state without a fade, hence no previous state and a fade of 1. The start is a
// fraction of the length: 0.5 of a 2 second state starts at 1 second. An unknown state leaves the
// layer as it was.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    Init();
    if (!controller || layer < 0 || layer >= layerCount()) return;
    const auto& l = controller->layers[static_cast<size_t>(layer)];
    const int s = l.FindState(std::string(state));
    if (s < 0) {
        World::Current().LogWarning("Animator: no state \"" + std::string(state) + "\" on " + gameObject().name());
        return;
    }
    LayerState& ls = layers_[static_cast<size_t>(layer)];
    ls.previous = -1;
    ls.state = s;
    ls.fade = 1.0f;
    ls.time = normalizedTime * l.states[static_cast<size_t>(s)].length;
}

void Animator::SetLayerWeight(int layer, float w) {
    Init();
    if (layer >= 0 && layer < layerCount()) layers_[static_cast<size_t>(layer)].weight = std::clamp(w, 0.0f, 1.0f);
}
float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[static_cast<size_t>(layer)].weight : 0.0f;
}

const std::string& Animator::CurrentStateName(int layer) const {
    if (!controller || layer < 0 || layer >= layerCount()) return kEmpty;
    return controller->layers[static_cast<size_t>(layer)]
        .states[static_cast<size_t>(layers_[static_cast<size_t>(layer)].state)]
        .name;
}
const std::string& Animator::CurrentPose(int layer) const {
    if (!controller || layer < 0 || layer >= layerCount()) return kEmpty;
    return controller->layers[static_cast<size_t>(layer)]
        .states[static_cast<size_t>(layers_[static_cast<size_t>(layer)].state)]
        .pose;
}
// Goes on naming the old state's pose after the fade; FadeWeight at 1 tells that it is over.
const std::string& Animator::PreviousPose(int layer) const {
    if (!controller || layer < 0 || layer >= layerCount()) return kEmpty;
    const LayerState& ls = layers_[static_cast<size_t>(layer)];
    if (ls.previous < 0) return kEmpty;
    return controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(ls.previous)].pose;
}
float Animator::FadeWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[static_cast<size_t>(layer)].fade : 1.0f;
}
float Animator::CurrentStateTime(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[static_cast<size_t>(layer)].time : 0.0f;
}
// Not wrapped for loops: two and a half cycles give 2.5. A state without length counts as
// finished.
float Animator::NormalizedTime(int layer) const {
    if (!controller || layer < 0 || layer >= layerCount()) return 0.0f;
    const LayerState& ls = layers_[static_cast<size_t>(layer)];
    const float len = controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(ls.state)].length;
    return len > 0.0f ? ls.time / len : 1.0f;
}

// `from` and `to` are in state lengths, not seconds. Time that stands still or runs backwards
// fires nothing.
void Animator::FireEvents(const AnimatorController::State& st, float from, float to) {
    // The events whose time falls in [from, to) of the state's cycles; a state that does not
    // loop has one cycle, and its events at 1 fire as it reaches its end.
    if (to <= from) return;
    const auto fire = [&](const AnimatorController::Event& e) {
        // Capped at eight warnings per animator, or a looping state would log on every cycle.
        if (!gameObject().SendMessage(e.call) && warnedEvents_ < 8) {
            ++warnedEvents_;
            world().LogWarning("Animator: nothing on " + gameObject().name() + " takes the event \"" + e.call +
                               "\" of state \"" + st.name + "\"");
        }
    };
    if (!st.loop) {
        for (const auto& e : st.events)
            if (e.time < 1.0f ? e.time >= from && e.time < to : from < 1.0f && to >= 1.0f) fire(e);
        return;
    }
    // At most one cycle a frame is played out: a frame longer than a cycle fires each event once.
    const float base = std::floor(from);
    // Moves the span to the first cycle, where `b` may pass 1. From 2.75 to 3.25 gives 0.75 to
    // 1.25: an event at 0.125 fires through its second test, as 1.125.
    const float a = from - base, b = std::min(to - base, a + 1.0f);
    for (const auto& e : st.events) {
        if ((e.time >= a && e.time < b) || (e.time + 1.0f >= a && e.time + 1.0f < b)) fire(e);
        // The method just called may have switched the object off; the remaining events are
        // dropped.
        if (!gameObject().activeInHierarchy() || !enabled()) return;
    }
}

// A parameter that does not exist counts as 0, so IfNot holds for it. Equals and NotEqual compare
// floats exactly.
bool Animator::Holds(const AnimatorController::Condition& c) const {
    const Param* p = FindParam(c.param);
    const float v = p ? p->value : 0.0f;
    using M = AnimatorController::Mode;
    switch (c.mode) {
        case M::If:
            return v != 0.0f;
        case M::IfNot:
            return v == 0.0f;
        case M::Greater:
            return v > c.threshold;
        case M::Less:
            return v < c.threshold;
        case M::Equals:
            return v == c.threshold;
        case M::NotEqual:
            return v != c.threshold;
    }
    return false;
}

void Animator::Update() {
    if (!controller) return;
    const float dt = world().time().deltaTime() * speed;
    // Layers run in order and share the parameters: a trigger used up by one layer is already
    // clear for the next.
    for (size_t li = 0; li < layers_.size(); ++li) {
        LayerState& ls = layers_[li];
        const auto& layer = controller->layers[li];
        const auto& st = layer.states[static_cast<size_t>(ls.state)];
        const float before = ls.time;
        // Time keeps growing in a looping state; FireEvents and exit times rely on the unwrapped
        // value.
        ls.time += dt * st.speed;
        if (!st.events.empty() && st.length > 0.0f) {
            // Kept because an event's method can call Play, which changes ls.state in place.
            const int state = ls.state;
            FireEvents(st, before / st.length, ls.time / st.length);
            // An event's method may have switched the object off or moved this layer on.
            if (!gameObject().activeInHierarchy() || !enabled() || layers_[li].state != state) continue;
        }
        // Fades run at the animator's speed, not the state's: with a duration of 0.2 and dt of
        // 0.05, each update adds 0.25.
        if (ls.fade < 1.0f) ls.fade = ls.fadeDuration > 0.0f ? std::min(1.0f, ls.fade + dt / ls.fadeDuration) : 1.0f;
        const float norm = st.length > 0.0f ? ls.time / st.length : 1.0f;
        // List order is priority: the first transition that passes is taken, at most one per layer
        // and update.
        for (const auto& tr : layer.transitions) {
            if (tr.from >= 0 && tr.from != ls.state) continue;
            // A negative exit time means none. Otherwise it is compared with the unwrapped time,
            // so in a loop 1.5 means halfway through the second cycle.
            if (tr.exitTime >= 0.0f && norm < tr.exitTime) continue;
            // With neither condition nor exit time it would pass at once on every update, so it is
            // ignored.
            if (tr.conditions.empty() && tr.exitTime < 0.0f) continue;
            bool ok = true;
            // Triggers are cleared only after the whole list holds, so one stays set while another
            // condition is still false.
            for (const auto& c : tr.conditions) ok = ok && Holds(c);
            if (!ok) continue;
            // Triggers used by a transition are consumed.
            for (const auto& c : tr.conditions)
                if (Param* p = FindParam(c.param); p && p->type == AnimatorController::ParamType::Trigger)
                    p->value = 0.0f;
            // An any-state transition into the state already playing does not restart it; its
            // triggers are still used up, or they would pull the character back later, after a
            // transition elsewhere.
            if (tr.from < 0 && tr.to == ls.state) continue;
            // A transition during a fade drops the older pose, as there is room for one previous
            // state. The new state starts at 0, without the time by which the old one overshot,
            // and a duration of 0 cuts at once.
            ls.previous = ls.state;
            ls.state = tr.to;
            ls.time = 0.0f;
            ls.fadeDuration = tr.duration;
            ls.fade = tr.duration > 0.0f ? 0.0f : 1.0f;
            break;
        }
    }
}

}  // namespace eng
