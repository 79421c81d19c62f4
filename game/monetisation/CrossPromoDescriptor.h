#pragma once
#include <vector>

#include "game/monetisation/AppItem.h"

// The cross-promotion catalogue in parsed form.
struct CrossPromoDescriptor {
    int Version = 0;
    int AppsCount = 0;           // entries of the list as received, this app's own included
    std::vector<AppItem> Items;  // the other apps, in list order

    void Print(eng::World& world) const;
};
