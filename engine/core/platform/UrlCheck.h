#pragma once
#include <string>
#include <string_view>

namespace eng {

// Shared rule for addresses handed to the browser or the web client.
class UrlCheck {
public:
    // True for "http://" or "https://" (any letter case) followed by something, with no control
    // characters (line breaks included) anywhere.
    static bool IsHttpUrl(std::string_view url);

    // The origin of an http(s) address: "scheme://host:port" in lower case, with the scheme's
    // port when none is given ("http://a.example:80"); empty for anything else. Two addresses
    // may share what one sent or fetched only when their origins are equal.
    static std::string Origin(std::string_view url);

    // The web clients' redirect rule (see WebClient): empty when hop number `hop` (from 0) of a
    // request to `from`, answered `status` with a redirect to `to`, may be followed; else why not,
    // as the request's error.
    static std::string RefuseRedirect(int status, bool post, std::string_view from, std::string_view to, int hop,
                                      int maxHops);
};

}  // namespace eng
