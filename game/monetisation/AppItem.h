#pragma once
#include <string>

namespace eng {
class World;
}

// One app of the cross-promotion catalogue, as the descriptor lists it.
struct AppItem {
    std::string AppTitle;
    std::string IconUrl;
    std::string Id;  // the app's package identifier on the store

    void Print(eng::World& world) const;
};
