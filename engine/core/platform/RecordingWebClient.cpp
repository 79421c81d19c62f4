#include "engine/core/platform/RecordingWebClient.h"

#include "engine/core/platform/UrlCheck.h"

namespace eng {

WebClient::Request RecordingWebClient::Get(std::string_view url, int timeoutMs, size_t maxBytes) {
    calls_.Add({std::string(url), timeoutMs, maxBytes});
    auto request = std::make_shared<WebRequest>();
    request->url = std::string(url);

    WebRequest result;
    const auto it = answers_.find(url);
    if (!UrlCheck::IsHttpUrl(url)) {
        result.error = "only http and https addresses can be fetched";
    } else if (offline_ || it == answers_.end()) {
        result.error = "Cannot resolve destination host";
    } else if (!it->second.error.empty()) {
        result.error = it->second.error;
    } else if (it->second.body.size() > maxBytes) {
        result.status = it->second.status;
        result.error = "answer larger than " + std::to_string(maxBytes) + " bytes";
    } else {
        result.status = it->second.status;
        result.ok = result.status >= 200 && result.status < 300;
        if (result.ok) {
            result.body = it->second.body;
        } else {
            result.error = "HTTP " + std::to_string(result.status);
        }
    }
    inFlight_.emplace_back(request, std::move(result));
    return request;
}

void RecordingWebClient::Poll() {
    // Swap first: a completion handler may start a new request, which then waits for the next Poll.
    std::vector<std::pair<std::shared_ptr<WebRequest>, WebRequest>> done;
    done.swap(inFlight_);
    for (auto& [request, result] : done) {
        request->ok = result.ok;
        request->status = result.status;
        request->body = std::move(result.body);
        request->error = std::move(result.error);
        request->done = true;
    }
}

}  // namespace eng
