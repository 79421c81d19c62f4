#pragma once
#include <cstdint>

// The animated coin counter. For now only its shared start value: the level controller sets
// it when a level completes; the counting label comes with the level rewards.
class UIUpdate {
public:
    static int32_t oldvalue;
    static int32_t oldScore;
};
