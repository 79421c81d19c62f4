#pragma once
#include <atomic>
#include <string>

namespace eng {

// One TCP connection attempt to "host:port" (a name or an address), given up after timeoutMs,
// or within about 20 ms of `cancel` becoming true. Returns the milliseconds the connection took,
// or -1 when it did not connect in time (or was cancelled). Blocking: call it off the main loop.
int TcpProbeMs(const std::string& hostPort, int timeoutMs, const std::atomic<bool>* cancel = nullptr);

}  // namespace eng
