#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/math/Random.h"
#include "engine/core/object/Component.h"
#include "game/level/PickableType.h"
#include "game/level/SequenceRandom.h"

// The scene's store of pickup templates that the pair generators place, with one
// draw-without-repetition bag per kind so a level does not repeat an item before it has shown
// them all. The templates are switched-off objects in the scene; copies are made from them.
class LevelReferences : public eng::Component {
public:
    std::vector<eng::GameObject*> AllDresses;
    std::vector<eng::GameObject*> Hairs;
    std::vector<eng::GameObject*> Shoes;
    std::vector<eng::GameObject*> Bouquet;
    std::vector<eng::GameObject*> Fit;
    std::vector<eng::GameObject*> Fat;
    // Placement beside a generator: x = lateral distance from its centre line, y = height.
    glm::vec3 DressH{0.0f};
    glm::vec3 HairsH{0.0f};
    glm::vec3 ShoesH{0.0f};
    glm::vec3 BouquetH{0.0f};
    glm::vec3 FitH{0.0f};
    glm::vec3 FatH{0.0f};
    SequenceRandom DressRandom;
    SequenceRandom HairsRandom;
    SequenceRandom ShoesRandom;
    SequenceRandom BouquetRandom;
    SequenceRandom FitRandom;
    SequenceRandom FatRandom;

    LevelReferences();
    ~LevelReferences() override;
    LevelReferences(const LevelReferences&) = delete;
    LevelReferences& operator=(const LevelReferences&) = delete;

    static void Describe(eng::TypeBuilder<LevelReferences>& t);

    // Every store of this process (templates and prototypes too), in the order they were made:
    // the pair spots find their scene's store here without walking the scene.
    static const std::vector<LevelReferences*>& All();

    void Start() override;

    void Init();
    // The next template of the type from its bag; null (with an error line) for a type outside
    // the table or an empty array.
    eng::GameObject* GetRandomObj(PickableType type);
    // The placement vector of the type; the zero vector outside the table.
    glm::vec3 ObjHeight(PickableType type) const;
    // The stream the level's pairs draw from (the generators' sides and scores, and the bags).
    // It starts, on first use, from the run's seed and the level being played, and nothing else
    // draws from it: onlookers, particles and looks that only some devices show draw from the
    // shared source, so the same seed gives the same ramp on every performance tier.
    eng::Random& PairRandom();

private:
    eng::Random pairRandom_;
    bool pairSeeded_ = false;

    const std::vector<eng::GameObject*>* Templates(PickableType type) const;
    SequenceRandom* Bag(PickableType type);
};
