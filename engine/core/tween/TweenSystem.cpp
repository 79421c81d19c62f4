/*
 * Animates transforms, UI fields and plain float setters from a start value to an end value over
 * time. The creating methods put a Tween in the list and return it for further setup; Update then
 * advances it, turns its elapsed time into an eased factor through Evaluate and writes the blended
 * value through Apply. Finished tweens go to spare_, from which Add takes them again, so a
 * returned reference must not be used once its tween has ended: it may by then stand for another
 * animation.
 */
#include "engine/core/tween/TweenSystem.h"
#include "engine/core/math/PortableMath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object/GameObject.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/RectTransform.h"

namespace eng {

Tween& TweenSystem::Add(GameObject& target, float duration) {
    std::unique_ptr<Tween> t;
    if (!spare_.empty()) {
        t = std::move(spare_.back());
        spare_.pop_back();
        *t = Tween{};
    } else {
        t = std::make_unique<Tween>();
    }
    t->target_ = &target;
    t->hasOwner_ = true;
    t->duration_ = std::max(0.0f, duration);
    tweens_.push_back(std::move(t));
    return *tweens_.back();
}

Tween& TweenSystem::Scale(Transform& tr, const glm::vec3& to, float duration) {
    Tween& t = Add(tr.gameObject(), duration);
    t.prop_ = Tween::Prop::Scale;
    t.to_ = to;
    return t;
}
Tween& TweenSystem::Move(Transform& tr, const glm::vec3& to, float duration) {
    Tween& t = Add(tr.gameObject(), duration);
    t.prop_ = Tween::Prop::Position;
    t.to_ = to;
    return t;
}
Tween& TweenSystem::MoveLocal(Transform& tr, const glm::vec3& to, float duration) {
    Tween& t = Add(tr.gameObject(), duration);
    t.prop_ = Tween::Prop::LocalPosition;
    t.to_ = to;
    return t;
}
Tween& TweenSystem::AnchorPos(RectTransform& r, const glm::vec2& to, float duration) {
    Tween& t = Add(r.gameObject(), duration);
    t.prop_ = Tween::Prop::AnchoredPosition;
    // Update checks only that the object is alive, so r must last as long as its object while this
    // runs.
    t.component_ = &r;
    t.to_ = glm::vec3(to, 0.0f);
    return t;
}
Tween& TweenSystem::AnchorPosY(RectTransform& r, float to, float duration) {
    Tween& t = Add(r.gameObject(), duration);
    // Apply writes only y for this kind, so x stays free for other code to change meanwhile.
    t.prop_ = Tween::Prop::AnchoredY;
    t.component_ = &r;
    t.to_ = glm::vec3(0.0f, to, 0.0f);
    return t;
}
Tween& TweenSystem::Fill(Image& image, float to, float duration) {
    Tween& t = Add(image.gameObject(), duration);
    t.prop_ = Tween::Prop::Fill;
    t.component_ = &image;
    t.to_ = glm::vec3(to, 0.0f, 0.0f);
    return t;
}
Tween& TweenSystem::Value(GameObject* owner, std::function<void(float)> set, float from, float to, float duration) {
    Tween* t;
    if (owner) {
        t = &Add(*owner, duration);
    } else {
        tweens_.push_back(std::make_unique<Tween>());
        t = tweens_.back().get();
        t->duration_ = std::max(0.0f, duration);
    }
    t->prop_ = Tween::Prop::Value;
    t->from_ = glm::vec3(from, 0.0f, 0.0f);
    t->to_ = glm::vec3(to, 0.0f, 0.0f);
    t->setter_ = std::move(set);
    // The start value is given here, so Update must not try to read one from a target, which may
    // be absent.
    t->started_ = true;
    return *t;
}

void TweenSystem::KillAll(const GameObject& target) {
    // Marking leaves the list as it is, so a callback may call this during Update. Tweens without
    // an owner have no target to match and go on.
    for (auto& t : tweens_)
        if (t->target_.Get() == &target) t->killed_ = true;
}

size_t TweenSystem::liveCount() const {
    size_t n = 0;
    for (const auto& t : tweens_)
        if (t->active()) ++n;
    return n;
}

float TweenSystem::Evaluate(Ease e, float x) {
    switch (e) {
        case Ease::Linear:
            return x;
        case Ease::InQuad:
            return x * x;
        case Ease::OutQuad:
            return 1.0f - (1.0f - x) * (1.0f - x);
        case Ease::InOutQuad:
            return x < 0.5f ? 2.0f * x * x : 1.0f - std::pow(-2.0f * x + 2.0f, 2.0f) * 0.5f;
        case Ease::OutBack: {
            // Goes past the target before settling: x = 0.5 gives 1 - 0.338 + 0.425, about 1.088.
            const float c1 = 1.70158f, c3 = c1 + 1.0f;
            return 1.0f + c3 * std::pow(x - 1.0f, 3.0f) + c1 * std::pow(x - 1.0f, 2.0f);
        }
        case Ease::OutCubic:
            return 1.0f - std::pow(1.0f - x, 3.0f);
        case Ease::InOutSine:
            return -(eng::portable::cos(3.14159265f * x) - 1.0f) * 0.5f;
    }
    return x;
}

void TweenSystem::Apply(Tween& t, float k) {
    // k may exceed 1 and is not clamped, or OutBack would lose its overshoot: from 0 to 10, k =
    // 1.088 gives 10.88.
    const glm::vec3 v = t.from_ + (t.to_ - t.from_) * k;
    GameObject* o = t.target_.Get();
    switch (t.prop_) {
        case Tween::Prop::Scale:
            o->transform().SetLocalScale(v);
            break;
        case Tween::Prop::Position:
            o->transform().SetPosition(v);
            break;
        case Tween::Prop::LocalPosition:
            o->transform().SetLocalPosition(v);
            break;
        case Tween::Prop::AnchoredPosition:
            static_cast<RectTransform*>(t.component_)->anchoredPosition = glm::vec2(v);
            break;
        case Tween::Prop::AnchoredY:
            static_cast<RectTransform*>(t.component_)->anchoredPosition.y = v.y;
            break;
        case Tween::Prop::Fill:
            static_cast<Image*>(t.component_)->fillAmount = v.x;
            break;
        case Tween::Prop::Value:
            if (t.setter_) t.setter_(v.x);
            break;
    }
}

void TweenSystem::Update(float dt, float unscaledDt) {
    if (tweens_.empty()) return;
    const size_t n = tweens_.size();  // tweens added by callbacks start next frame
    for (size_t i = 0; i < n; ++i) {
        // The reference stays good when a callback adds tweens and the list grows, since the list
        // holds pointers and the Tween itself does not move.
        Tween& t = *tweens_[i];
        if (t.killed_ || t.completed_) continue;
        if (t.hasOwner_ && !t.target_) {  // its object is gone
            t.killed_ = true;
            continue;
        }
        float step = t.unscaled_ ? unscaledDt : dt;
        if (t.delay_ > 0.0f) {
            t.delay_ -= step;
            if (t.delay_ > 0.0f) continue;
            // The part of the step beyond the delay is played at once: a delay of 0.05 with steps
            // of 0.02 reaches -0.01 on the third, so 0.01 goes to elapsed_.
            step = -t.delay_;
            t.delay_ = 0.0f;
        }
        // The start value is read only once the delay is over, so the tween starts from wherever
        // the object has got to by then.
        if (!t.started_) {
            GameObject* o = t.target_.Get();
            switch (t.prop_) {
                case Tween::Prop::Scale:
                    t.from_ = o->transform().localScale();
                    break;
                case Tween::Prop::Position:
                    t.from_ = o->transform().position();
                    break;
                case Tween::Prop::LocalPosition:
                    t.from_ = o->transform().localPosition();
                    break;
                case Tween::Prop::AnchoredPosition:
                    t.from_ = glm::vec3(static_cast<RectTransform*>(t.component_)->anchoredPosition, 0.0f);
                    break;
                case Tween::Prop::AnchoredY:
                    t.from_ = glm::vec3(0.0f, static_cast<RectTransform*>(t.component_)->anchoredPosition.y, 0.0f);
                    break;
                case Tween::Prop::Fill:
                    t.from_ = glm::vec3(static_cast<Image*>(t.component_)->fillAmount, 0, 0);
                    break;
                case Tween::Prop::Value:
                    break;
            }
            t.started_ = true;
        }
        t.elapsed_ += step;
        const float x = t.duration_ > 0.0f ? std::clamp(t.elapsed_ / t.duration_, 0.0f, 1.0f) : 1.0f;
        // A backward leg retraces the same curve: InQuad at x = 0.25 gives 0.75 * 0.75 = 0.5625.
        const float k = Evaluate(t.ease_, t.forward_ ? x : 1.0f - x);
        Apply(t, k);
        if (x >= 1.0f) {
            ++t.loopsDone_;
            // A negative loops_ repeats for ever; 0 and 1 both play once; 3 goes on at counts 1
            // and 2 and stops at 3.
            if (t.loops_ < 0 || t.loopsDone_ < t.loops_) {
                t.elapsed_ = 0.0f;
                if (t.loopType_ == LoopType::Yoyo) t.forward_ = !t.forward_;
            } else {
                t.completed_ = true;
                if (t.onComplete_) {
                    auto f = std::move(t.onComplete_);
                    f();
                }
            }
        }
    }
    // Recycle finished tweens (kept for reuse so steady animation does not allocate).
    for (size_t i = 0; i < tweens_.size();) {
        if (!tweens_[i]->active()) {
            spare_.push_back(std::move(tweens_[i]));
            // The last tween fills the gap, so i stays put to check that one too. List order is
            // not kept, so two tweens on one property have no fixed winner.
            tweens_[i] = std::move(tweens_.back());
            tweens_.pop_back();
        } else {
            ++i;
        }
    }
}

}  // namespace eng
