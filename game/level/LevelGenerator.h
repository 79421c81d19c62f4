#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "game/level/PickableType.h"

class LevelReferences;

// One pickup pair spot of a level: in its first frame it places a left and a right pickup drawn
// from the scene's template store, usually one good and one bad item of the same kind (or a
// slimming item against food), with scores of equal size drawn from Range.
class LevelGenerator : public eng::Component {
public:
    PickableType PickType = PickableType::Dress;
    glm::vec2 Range{1.0f, 2.0f};
    LevelReferences* LRef = nullptr;
    std::vector<eng::Transform*> aa;
    bool BoothSame = false;
    bool BothPositive = false;

    static void Describe(eng::TypeBuilder<LevelGenerator>& t);

    void Start() override;

    void GenerateObj();
    // Places one pickup of `type` with `score`, `x` to the side of the centre line; null when
    // there is no template to place.
    eng::GameObject* Spawn(float score, float x, PickableType type);

private:
    // The scene's first template store (inactive ones too).
    LevelReferences* SceneReferences() const;
    void Report(const eng::GameObject* a, const eng::GameObject* b) const;
};
