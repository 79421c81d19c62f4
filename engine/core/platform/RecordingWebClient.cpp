/*
 * Plays the part of an HTTP client from a table of prepared answers, without any network. Get and
 * Post share one routine that works out the whole outcome at once, following redirects, and parks
 * it beside an unfinished request. The caller sees that outcome only after the next Poll moves it
 * into the shared request.
 */
#include "engine/core/platform/RecordingWebClient.h"

#include "engine/core/platform/UrlCheck.h"

namespace eng {

WebClient::Request RecordingWebClient::Get(std::string_view url, int timeoutMs, size_t maxBytes) {
    return Answered(url, false, {}, timeoutMs, maxBytes);
}

WebClient::Request RecordingWebClient::Post(std::string_view url, std::string_view, std::string body, int timeoutMs,
                                            size_t maxBytes) {
    return Answered(url, true, std::move(body), timeoutMs, maxBytes);
}

WebClient::Request RecordingWebClient::Answered(std::string_view url, bool post, std::string body, int timeoutMs,
                                                size_t maxBytes) {
    auto request = std::make_shared<WebRequest>();
    request->url = std::string(url);

    WebRequest result;
    std::string at(url);
    for (int hop = 0;; ++hop) {
        // Recorded before any check, so refused and failed addresses appear in the history too;
        // each followed redirect adds an entry with the same body.
        calls_.Add({at, timeoutMs, maxBytes, post, body});
        const auto it = answers_.find(at);
        if (!UrlCheck::IsHttpUrl(at)) {
            result.error = "only http and https addresses can be fetched";
        } else if (offline_ || it == answers_.end()) {
            result.error = "Cannot resolve destination host";
        } else if (!it->second.error.empty()) {
            result.error = it->second.error;
        } else if (it->second.status >= 300 && it->second.status < 400 && !it->second.location.empty()) {
            result.status = it->second.status;
            result.error = UrlCheck::RefuseRedirect(result.status, post, url, it->second.location, hop, kMaxRedirects);
            // An empty reason means the redirect may be followed: the loop looks up the new
            // address with hop one higher. Otherwise the request ends here with the 3xx status and
            // the reason.
            if (result.error.empty()) {
                at = it->second.location;
                continue;
            }
        } else if (it->second.body.size() > maxBytes) {
            result.status = it->second.status;
            result.error = "answer larger than " + std::to_string(maxBytes) + " bytes";
        } else {
            // A 3xx answer without a location also ends here, so 304 gives the error "HTTP 304"
            // and no body.
            result.status = it->second.status;
            result.ok = result.status >= 200 && result.status < 300;
            if (result.ok) {
                result.body = it->second.body;
            } else {
                result.error = "HTTP " + std::to_string(result.status);
            }
        }
        break;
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
        // Set last, when the other fields already hold the outcome.
        request->done = true;
    }
}

}  // namespace eng
