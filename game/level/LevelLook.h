#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/math/Color.h"
#include "engine/core/object/Component.h"

// A level's own sky: when the level's look comes in with its content, the scene's sky gradient
// and fog take its colours, so each level reads as a place of its own (the scenery beside the
// ramp and the ramp's paint come with the same look template).
class LevelLook : public eng::Component {
public:
    eng::Color skyTopColor{0.97f, 0.71f, 0.81f, 1.0f};
    eng::Color skyHorizonColor{1.0f, 0.89f, 0.93f, 1.0f};

    static void Describe(eng::TypeBuilder<LevelLook>& t);

    void Start() override;
    // Gives the scene's render settings this look's sky and fog; false when the scene has none.
    bool Apply() const;
};
