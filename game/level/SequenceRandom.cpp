/*
 * Deals indices out of a shrinking list of those still left and refills that list when it runs
 * out.
 */
#include "game/level/SequenceRandom.h"

#include "engine/core/math/Random.h"

void SequenceRandom::InitilizeRandom(int length) {
    initlength = length < 0 ? 0 : length;
    if (!Rand) Rand.emplace();
    Rand->clear();
    Rand->reserve(static_cast<size_t>(initlength));
    for (int i = 0; i < initlength; ++i) Rand->push_back(i);
}

int SequenceRandom::getSequenceRandom() { return getSequenceRandom(eng::Random::Global()); }

int SequenceRandom::getSequenceRandom(eng::Random& random) {
    // The refill reuses initlength, so a bag of length 0 is still empty afterwards and the next
    // line has to catch it.
    if (!Rand || Rand->empty()) InitilizeRandom(initlength);
    if (Rand->empty()) return -1;
    const int p = random.Range(0, static_cast<int>(Rand->size()));
    const int v = (*Rand)[static_cast<size_t>(p)];
    Rand->erase(Rand->begin() + p);
    return v;
}
