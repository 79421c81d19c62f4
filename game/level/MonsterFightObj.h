#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {
class Collider;
}

// The trigger in front of a monster standing in the level: the runner touching it has to
// fight the monster at FightPoint.
class MonsterFightObj : public eng::Component {
public:
    eng::Transform* Monster = nullptr;
    eng::Transform* FightPoint = nullptr;

    static void Describe(eng::TypeBuilder<MonsterFightObj>& t);

    void OnTriggerEnter(eng::Collider& other) override;

private:
    bool fought_ = false;
};
