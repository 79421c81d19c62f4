#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// One coin of a burst: after `Delay` it flies to its target (the coin counter), shrinks away
// and is gone with a short buzz.
class MoveCoins : public eng::Component {
public:
    float speed = 10.0f;
    eng::Transform* target = nullptr;
    float Delay = 0.0f;
    bool startMove = false;

    static void Describe(eng::TypeBuilder<MoveCoins>& t);

    void Start() override;

private:
    eng::Routine Fly();
};
