#pragma once
#include <string>

namespace eng {

// One TCP connection attempt to "host:port" (a name or an address), given up after timeoutMs.
// Returns the milliseconds the connection took, or -1 when it did not connect in time.
// Blocking: call it off the main loop.
int TcpProbeMs(const std::string& hostPort, int timeoutMs);

}  // namespace eng
