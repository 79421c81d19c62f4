#pragma once
#include "engine/core/platform/Reachability.h"

namespace eng {

// Reachability with a set answer: the desktop counts on a network (a request that fails says so
// itself), the driver's --offline clears it.
class FixedReachability final : public Reachability {
public:
    bool IsReachable() const override { return reachable_; }
    void SetReachable(bool reachable) { reachable_ = reachable; }

private:
    bool reachable_ = true;
};

}  // namespace eng
