#pragma once
#include <glm/vec3.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// Throws a burst of coin images from where it stands towards the coin counter when it becomes
// active (the complete screen opening): a sound, then one coin every `waitInGenerate` seconds.
class CoinsGenerator : public eng::Component {
public:
    glm::vec3 startingPosition{0.0f};
    eng::Transform* endingPosition = nullptr;
    eng::Transform* parent = nullptr;
    eng::GameObject* coin = nullptr;
    float delay = 0.0f;
    float randomDifference = 5.0f;
    float waitInGenerate = 0.125f;
    int totalNumOfCoins = 10;
    eng::GameObject* tempCoins = nullptr;
    float speed = 5.0f;

    static void Describe(eng::TypeBuilder<CoinsGenerator>& t);

    void OnEnable() override;

private:
    eng::Routine Generate();
};
