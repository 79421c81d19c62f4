/*
 * Draws an index with a chance proportional to its weight, by walking one random number down the
 * list.
 */
#include "game/level/Probability.h"

#include "engine/core/content/MathFieldTraits.h"
#include "engine/core/content/TypeBuilder.h"

#include <string>

#include "engine/core/math/Random.h"
#include "engine/core/object/World.h"

void Probability::Describe(eng::TypeBuilder<Probability>& t) {
    t.Field("min", &Probability::min)
        .Field("max", &Probability::max)
        .Field("prop", &Probability::prop)
        .Field("Array", &Probability::Array)
        .Method("GetValue", &Probability::GetValue);
}

int Probability::Choose(const std::vector<int>& weights) {
    int total = 0;
    for (int w : weights) total += w;
    // With weights {2, 3} the total is 5; a draw of 0.5 gives p = 2, which is not below 2, so 2 is
    // taken off and index 1 wins with 0 < 3.
    int p = static_cast<int>(eng::Random::Global().Value01() * static_cast<float>(total));
    for (size_t i = 0; i < weights.size(); ++i) {
        if (p < weights[i]) return static_cast<int>(i);
        p -= weights[i];
    }
    return static_cast<int>(weights.size()) - 1;
}

void Probability::GetValue() { world().Log(std::to_string(Choose(Array))); }
