#pragma once
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// Weighted choice: an index drawn with the chance of its weight.
class Probability : public eng::Component {
public:
    int min = 0;
    int max = 0;
    int prop = 0;
    std::vector<int> Array;

    static void Describe(eng::TypeBuilder<Probability>& t);

    // The index of the chosen weight; the last index when the draw runs past the end, -1 for
    // no weights.
    static int Choose(const std::vector<int>& weights);
    // Logs Choose(Array); a command for trying weights out.
    void GetValue();
};
