/*
 * Times a TCP connection by splitting the address, resolving the host and trying the resolved
 * addresses in turn until one connects. One clock, started before the name lookup, covers the
 * whole call, so lookup and failed attempts use up the same time-out.
 */
#include "engine/core/platform/TcpProbe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace eng {

int TcpProbeMs(const std::string& hostPort, int timeoutMs, const std::atomic<bool>* cancel) {
    // The last colon splits, so "[::1]:443" gives "[::1]" and "443"; the brackets come off below
    // because getaddrinfo takes the bare address.
    const size_t colon = hostPort.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= hostPort.size()) return -1;
    std::string host = hostPort.substr(0, colon);
    const std::string port = hostPort.substr(colon + 1);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const auto start = std::chrono::steady_clock::now();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) return -1;
    int result = -1;
    for (addrinfo* a = found; a && result < 0; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int rc = connect(fd, a->ai_addr, a->ai_addrlen);
        const auto elapsed = [&] {
            return static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                    .count());
        };
        if (rc != 0) {
            // Waited on in short slices, so a cancel is heard at once whatever the time-out.
            for (int left = timeoutMs - elapsed(); left > 0 && !(cancel && cancel->load());
                 left = timeoutMs - elapsed()) {
                pollfd p{fd, POLLOUT, 0};
                const int ready = poll(&p, 1, std::min(left, 20));
                if (ready < 0) break;
                // A slice passed with no event: back to the loop test for time and cancel.
                if (ready == 0) continue;
                // Writable only means the attempt has ended; SO_ERROR says how, with 0 for
                // connected.
                int err = 0;
                socklen_t len = sizeof err;
                if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) rc = 0;
                break;
            }
        }
        // A cancel overrides a connection that was just made, so the caller gets -1.
        if (cancel && cancel->load()) rc = -1;
        if (rc == 0 && elapsed() <= timeoutMs) result = elapsed();
        close(fd);
    }
    freeaddrinfo(found);
    return result;
}

}  // namespace eng
