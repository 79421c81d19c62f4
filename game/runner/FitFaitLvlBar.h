#pragma once
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// The tutorial's progress pips: during the first five levels one more lights up per level
// reached, one after another as the row appears; from the sixth level on the row is hidden.
class FitFaitLvlBar : public eng::Component {
public:
    std::vector<eng::GameObject*> OnImgs;

    static void Describe(eng::TypeBuilder<FitFaitLvlBar>& t);

    void OnEnable() override;

private:
    eng::Routine LightUp(int last);
};
