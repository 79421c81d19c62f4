#pragma once
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

class Stairs;

// The staircase finale: she climbs as far as her confidence at the finish carries her and meets
// the groom of that height; at the top the player chooses how the level ends.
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
    Stairs* _stairs = nullptr;
    eng::GameObject* Up_Floor = nullptr;
    eng::Transform* House = nullptr;
    eng::GameObject* Ending2ChoicePanel = nullptr;
    eng::GameObject* conffitiParticles = nullptr;
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};

    static void Describe(eng::TypeBuilder<Ending2Ref>& t);

    void Start() override;

    void Reset();
    void StairsMove();
    eng::Routine MoveOnStairs(std::vector<eng::Transform*> points, float percent);
    eng::Routine JoinGroom(objects& g);
    eng::Routine PicknWalk(objects& g);
    void EndingByChoice(int EndingNo);
    void HideOtherGrooms(const objects& keep);

    // Which groom a confidence at the finish earns: 4 (the choice at the top), 3, 2, 1, or 0
    // for the failing row.
    static int GroomFor(float percent, bool scenario1);

private:
    void Verdict(float percent, int step);
    eng::Routine Leave(objects& g, bool carried);
    void Celebrate();
    void CompleteAfter(float seconds);
    void EmitOutcome(int groom) const;

    int stepReached_ = 0;  // steps she climbed, for the trace
    int groomNo_ = 0;
};
