#pragma once
#include <cstdint>

#include "engine/core/content/EnumInfo.h"
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/object/Object.h"

class PlayerMovement;

// A trigger where the ramp narrows to one side lane: while the runner is inside, her lateral
// range is the lane she entered on.
class ChangeRampWidth : public eng::Component {
public:
    AISLE_NESTED_ENUM(PathSide_Enum, int32_t, Mid = 0, Left = 1, Right = 2)

    PathSide_Enum RampSide = PathSide_Enum::Mid;
    float minValue = -1.8f;
    float MaxValue = 1.8f;

    static void Describe(eng::TypeBuilder<ChangeRampWidth>& t);

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    // The side and range for a runner entering at local x (exposed for tests).
    void ChooseSide(float localX);

private:
    static PlayerMovement* RunnerOf(eng::Collider& other);
    eng::RoutineHandle handle_;
    eng::Weak<PlayerMovement> runner_;
};
