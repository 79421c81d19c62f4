#pragma once
#include <functional>

namespace eng {

// A probe of the way to the internet: it answers once with whether the probe address answered
// within the time-out and how long it took. The answer comes on the main loop, from Poll.
class ConnectivityCheck {
public:
    using Answer = std::function<void(bool reachable, int pingMs)>;

    virtual ~ConnectivityCheck() = default;
    // False (and the answer is dropped) while an earlier probe is still running.
    virtual bool Start(Answer answer) = 0;
    virtual bool running() const = 0;
    virtual void Poll() = 0;
};

}  // namespace eng
