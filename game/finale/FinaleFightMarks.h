#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {
class Animator;
}

// On the monster finale's set: where she stands to fight, and the monster she fights. Named in
// content, so the set's children can be arranged freely.
class FinaleFightMarks : public eng::Component {
public:
    static constexpr const char* kTypeName = "FinaleFightMarks";
    eng::Transform* FightPos = nullptr;  // required
    eng::Animator* Monster = nullptr;    // required

    static void Describe(eng::TypeBuilder<FinaleFightMarks>& t);
};
