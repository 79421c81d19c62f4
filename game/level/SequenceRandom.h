#pragma once
#include <optional>
#include <vector>

namespace eng {
class Random;
}

// A draw-without-repetition bag: deals each index 0..initlength-1 once per cycle, in random
// order, and starts the next cycle by itself. Draws come from the source given (the level's pair
// stream, see LevelReferences), or from the game's seeded source.
class SequenceRandom {
public:
    int initlength = 0;
    std::optional<std::vector<int>> Rand;  // the indices not dealt yet; absent until initialised

    void InitilizeRandom(int length);
    // The next index; -1 for a bag of length 0 (nothing to deal).
    int getSequenceRandom(eng::Random& random);
    int getSequenceRandom();
    bool initialised() const { return Rand.has_value(); }
};
