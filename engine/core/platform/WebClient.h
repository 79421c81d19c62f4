#pragma once
#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/core/platform/WebRequest.h"

namespace eng {

// Fetches web resources without blocking the frame. Get starts a request; Poll, called once per
// frame from the main loop, completes finished ones. Only http and https addresses are fetched.
class WebClient {
public:
    using Request = std::shared_ptr<const WebRequest>;

    virtual ~WebClient() = default;
    // The request fails when it takes longer than timeoutMs or its body exceeds maxBytes.
    virtual Request Get(std::string_view url, int timeoutMs, size_t maxBytes) = 0;
    virtual void Poll() = 0;
};

}  // namespace eng
