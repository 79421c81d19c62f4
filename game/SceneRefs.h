#pragma once
#include "engine/core/animation/Animator.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/object/Transform.h"

// Designer-set scene references may be left empty in content; these act on one only when it
// is set, so a level without some piece of scenery still plays.

inline void Show(eng::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
inline void Show(eng::Transform* t, bool on) {
    if (t) t->gameObject().SetActive(on);
}
inline bool ActiveInHierarchy(const eng::GameObject* o) { return o && o->activeInHierarchy(); }
// The animator of a character placed at t (on it or below it, switched off ones included).
inline eng::Animator* AnimatorOf(eng::Transform* t) {
    return t ? t->gameObject().GetComponentInChildren<eng::Animator>(true) : nullptr;
}
