#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/platform/ConnectivityCheck.h"
#include "engine/core/platform/Reachability.h"
#include "engine/core/platform/UrlOpener.h"
#include "engine/core/platform/WebClient.h"
#include "engine/core/platform/WebRequest.h"

// The page's own network facilities, standing in for the desktop's libcurl and TCP probes in the
// browser build. Their constructors take what the desktop's take, so the platform is wired the
// same way (app/AppServices).
namespace eng::backend {

// navigator.onLine: what the browser knows of the connection.
class PageReachability final : public eng::Reachability {
public:
    PageReachability(const std::string& /*probeAddress*/, int /*timeoutMs*/, int /*everyMs*/) {}
    bool IsReachable() const override;
};

// The ads' probe: a page cannot open a TCP connection, so the answer is the page's online flag,
// given on the next Poll with no ping time.
class PageConnectivityCheck final : public eng::ConnectivityCheck {
public:
    PageConnectivityCheck(const std::string& /*probeAddress*/, int /*timeoutMs*/) {}
    bool Start(Answer answer) override;
    bool running() const override { return static_cast<bool>(answer_); }
    void Poll() override;

private:
    Answer answer_;
};

// The page's fetch, with the web client's policy: only http and https addresses; a Get whose
// redirects end in another origin fails, naming it (the page does not show the hops between); a
// Post follows no redirect; an answer over maxBytes fails; the answer is handed over in Poll.
class PageWebClient final : public eng::WebClient {
public:
    PageWebClient();
    ~PageWebClient() override;
    Request Get(std::string_view url, int timeoutMs, size_t maxBytes) override;
    Request Post(std::string_view url, std::string_view contentType, std::string body, int timeoutMs,
                 size_t maxBytes) override;
    void Poll() override;

    // From the page's fetch callbacks.
    struct InFlight {
        std::shared_ptr<WebRequest> request;
        size_t maxBytes = 0;
        bool finished = false;
        WebRequest result;
    };

private:
    Request Start(std::string_view url, const char* method, std::string_view contentType, const std::string& body,
                  int timeoutMs, size_t maxBytes);
    std::vector<std::unique_ptr<InFlight>> inFlight_;
};

// The store page or an ad's page: mraid.open inside an ad network's view when the page offers
// it, else a new tab. Only http and https addresses.
class PageUrlOpener final : public eng::UrlOpener {
public:
    bool Open(std::string_view url) override;
};

}  // namespace eng::backend
