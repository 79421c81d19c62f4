#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object/Object.h"

namespace eng {

class World;
class GameObject;
class Transform;
class RectTransform;
class Image;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack, OutCubic, InOutSine };
enum class LoopType { Restart, Yoyo };

// One running animation of a value toward a target over a duration.
// Its start value is read when it first runs, so a tween started on an object that is
// still moving picks up from wherever it is.
class Tween {
public:
    Tween& SetEase(Ease e) {
        ease_ = e;
        return *this;
    }
    // loops: -1 for endless; LoopType::Yoyo goes back and forth (each leg is one loop).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart) {
        loops_ = loops;
        loopType_ = type;
        return *this;
    }
    Tween& SetDelay(float s) {
        delay_ = s;
        return *this;
    }
    Tween& SetUnscaled(bool u) {
        unscaled_ = u;
        return *this;
    }
    Tween& OnComplete(std::function<void()> f) {
        onComplete_ = std::move(f);
        return *this;
    }
    void Kill() { killed_ = true; }
    bool active() const { return !killed_ && !completed_; }

private:
    friend class TweenSystem;
    enum class Prop { Scale, Position, LocalPosition, AnchoredPosition, AnchoredY, Fill, Value };
    Prop prop_ = Prop::Value;
    Weak<GameObject> target_;
    void* component_ = nullptr;  // Image or RectTransform, valid while target_ lives
    glm::vec3 from_{0.0f}, to_{0.0f};
    std::function<void(float)> setter_;  // Value tweens
    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
    float delay_ = 0.0f;
    int loops_ = 1;
    int loopsDone_ = 0;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = Ease::Linear;
    bool unscaled_ = false;
    bool hasOwner_ = false;
    bool started_ = false;
    bool killed_ = false;
    bool completed_ = false;
    bool forward_ = true;
    std::function<void()> onComplete_;
};

// The world's tweens, advanced once a frame after the routines. A tween whose target
// object is destroyed ends silently.
class TweenSystem {
public:
    explicit TweenSystem(World& world) : world_(world) { tweens_.reserve(64); }

    Tween& Scale(Transform& t, const glm::vec3& to, float duration);
    Tween& Move(Transform& t, const glm::vec3& worldTo, float duration);
    Tween& MoveLocal(Transform& t, const glm::vec3& localTo, float duration);
    Tween& AnchorPos(RectTransform& r, const glm::vec2& to, float duration);
    Tween& AnchorPosY(RectTransform& r, float to, float duration);
    Tween& Fill(Image& image, float to, float duration);
    // A plain number from -> to, handed to `set` every frame (owner: ends with that object).
    Tween& Value(GameObject* owner, std::function<void(float)> set, float from, float to, float duration);

    void KillAll(const GameObject& target);
    void Update(float dt, float unscaledDt);
    size_t liveCount() const;

private:
    Tween& Add(GameObject& target, float duration);
    void Apply(Tween& t, float k);
    static float Evaluate(Ease e, float x);

    World& world_;
    std::vector<std::unique_ptr<Tween>> tweens_;
    std::vector<std::unique_ptr<Tween>> spare_;
};

}  // namespace eng
