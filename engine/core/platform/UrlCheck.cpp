/*
 * Decides which addresses may be opened and whether a redirect may be followed. Origin accepts
 * only what IsHttpUrl accepts and reduces it to one normal form, so RefuseRedirect can compare two
 * addresses as plain strings. An empty Origin means no usable address, while an empty
 * RefuseRedirect means permission.
 */
#include "engine/core/platform/UrlCheck.h"

#include <cctype>

namespace eng {

namespace {
// Only text is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}
}  // namespace

bool UrlCheck::IsHttpUrl(std::string_view url) {
    size_t rest = 0;
    if (StartsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (url.size() <= rest) return false;
    for (const char c : url) {
        // Unsigned, or bytes from 0x80 up could turn negative and be refused as control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

std::string UrlCheck::Origin(std::string_view url) {
    if (!IsHttpUrl(url)) return {};
    const bool https = StartsWithNoCase(url, "https://");
    std::string_view rest = url.substr(https ? 8 : 7);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);  // user:password@
    std::string_view host = rest, port;
    if (!rest.empty() && rest.front() == '[') {
        const size_t close = rest.find(']');
        if (close == std::string_view::npos) return {};
        host = rest.substr(0, close + 1);
        if (close + 1 < rest.size()) {
            if (rest[close + 1] != ':') return {};
            port = rest.substr(close + 2);
        }
    } else if (const size_t colon = rest.find(':'); colon != std::string_view::npos) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
    }
    if (host.empty()) return {};
    // An empty port passes and takes the scheme's default; leading zeros go next, so "0080" equals
    // "80".
    for (const char c : port)
        if (!std::isdigit(static_cast<unsigned char>(c))) return {};
    while (port.size() > 1 && port.front() == '0') port.remove_prefix(1);
    std::string origin = https ? "https://" : "http://";
    for (const char c : host) origin += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!host.empty() && host.back() == '.') origin.pop_back();  // "example.com." is "example.com"
    origin += ':';
    origin += port.empty() ? (https ? "443" : "80") : std::string(port);
    return origin;
}

std::string UrlCheck::RefuseRedirect(int status, bool post, std::string_view from, std::string_view to, int hop,
                                     int maxHops) {
    const std::string code = "HTTP " + std::to_string(status);
    const std::string next = Origin(to);
    const std::string where = next.empty() ? std::string("an address that is not http or https") : next;
    if (post) return code + ": the server sent the post on to " + where + "; a post follows no redirect";
    // Tested for empty first, since two unusable addresses would both give an empty origin and
    // match.
    if (next.empty() || next != Origin(from))
        return code + ": redirected to another origin (" + where + "); not followed";
    // Hops count from 0: with maxHops 5, hops 0 to 4 pass and 5 is refused.
    if (hop >= maxHops) return code + ": more than " + std::to_string(maxHops) + " redirects; not followed";
    return {};
}

}  // namespace eng
