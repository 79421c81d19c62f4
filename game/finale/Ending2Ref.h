#pragma once
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// The staircase finale. This is its simple form until the staircase lands: she rises a little
// way as far as her confidence carries her, the groom of that height takes her (or, above
// 0.95, the player chooses how the level ends), and the level completes.
class Ending2Ref : public eng::Component {
public:
    // One groom beside the staircase.
    struct objects {
        eng::GameObject* Prefeb = nullptr;
        eng::Transform* Obj = nullptr;
        eng::GameObject* House = nullptr;
        eng::GameObject* status = nullptr;

        static void Describe(eng::TypeBuilder<objects>& t);
        // Places the groom model at the placeholder; Obj then is the groom.
        void spawn(eng::World& world);
    };

    objects G1, G2, G3, G4;
    eng::GameObject* Up_Floor = nullptr;
    eng::Transform* House = nullptr;
    eng::GameObject* Ending2ChoicePanel = nullptr;
    eng::GameObject* conffitiParticles = nullptr;
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};

    static void Describe(eng::TypeBuilder<Ending2Ref>& t);

    void Start() override;

    void Reset();
    void StairsMove();
    void EndingByChoice(int EndingNo);
    void HideOtherGrooms(const objects& keep);

    // Height the simple climb reaches at full confidence.
    static constexpr float kClimbHeight = 1.5f;

private:
    eng::Routine Climb(float percent);
    void JoinGroom(const objects& g, const char* logLine, float completeAfter);
    void Celebrate();
    void CompleteAfter(float seconds);
};
