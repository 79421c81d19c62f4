#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/platform/History.h"
#include "engine/core/platform/WebClient.h"

namespace eng {

// A web client that answers from canned responses by exact URL. Like the real client it completes
// requests at the next Poll, refuses non-http(s) addresses, keeps the redirect policy of WebClient
// and enforces the size limit. An address without a canned answer, or any address while offline,
// fails as a lost connection would.
class RecordingWebClient final : public WebClient {
public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string error;     // non-empty: the transfer itself fails with this text
        std::string location;  // with a 3xx status: where the answer redirects to
    };
    struct Call {
        std::string url;
        int timeoutMs = 0;
        size_t maxBytes = 0;
        bool post = false;
        std::string body;  // posted
    };

    Request Get(std::string_view url, int timeoutMs, size_t maxBytes) override;
    Request Post(std::string_view url, std::string_view contentType, std::string body, int timeoutMs,
                 size_t maxBytes) override;
    void Poll() override;

    void SetAnswer(std::string_view url, Answer answer) { answers_[std::string(url)] = std::move(answer); }
    void SetOffline(bool offline) { offline_ = offline; }
    // The latest requests (see History); a followed redirect is a call of its own.
    const std::vector<Call>& Calls() const { return calls_.Entries(); }
    void SetHistoryLimit(size_t limit) { calls_.SetLimit(limit); }

private:
    Request Answered(std::string_view url, bool post, std::string body, int timeoutMs, size_t maxBytes);

    std::map<std::string, Answer, std::less<>> answers_;
    History<Call> calls_;
    std::vector<std::pair<std::shared_ptr<WebRequest>, WebRequest>> inFlight_;
    bool offline_ = false;
};

}  // namespace eng
