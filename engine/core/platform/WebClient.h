#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/platform/WebRequest.h"

namespace eng {

// Fetches web resources without blocking the frame. Get and Post start a request; Poll, called
// once per frame from the main loop, completes finished ones. Every client keeps one policy for
// every transfer of the game:
// - only http and https addresses are fetched;
// - a Get follows a redirect only within its own origin (scheme, host and port), a few hops at
//   most; a redirect to another origin is not followed and fails the request, naming the origin;
// - a Post follows no redirect at all (its body never goes anywhere it was not sent);
// - an answer is read up to maxBytes and no further; a longer one fails the request;
// - a request ends when it takes longer than timeoutMs, and at once when the client is destroyed.
class WebClient {
public:
    using Request = std::shared_ptr<const WebRequest>;

    virtual ~WebClient() = default;
    virtual Request Get(std::string_view url, int timeoutMs, size_t maxBytes) = 0;
    // Sends `body` (of `contentType`, "application/json" say); the answer is read like a Get's.
    virtual Request Post(std::string_view url, std::string_view contentType, std::string body, int timeoutMs,
                         size_t maxBytes) = 0;
    virtual void Poll() = 0;

    // How many redirects within one origin a Get follows.
    static constexpr int kMaxRedirects = 5;
};

}  // namespace eng
