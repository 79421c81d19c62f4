#pragma once

namespace eng {

// Whether the device currently has a network connection to the internet.
class Reachability {
public:
    virtual ~Reachability() = default;
    virtual bool IsReachable() const = 0;
};

}  // namespace eng
