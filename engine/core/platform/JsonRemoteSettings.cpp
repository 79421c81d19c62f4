/*
 * Loads a JSON object of settings from a cache, a file or a web address and answers typed reads
 * from it. The constructor takes the cache first and then calls Fetch; a file is taken at once,
 * while an address leaves request_ set until Poll sees it done. Both ways go through Accept, which
 * replaces values_ only when the whole document passes, then write the cache and call the
 * callback. The getters read values_ and fall back to the caller's default when a key is absent or
 * has the wrong kind.
 */
#include "engine/core/platform/JsonRemoteSettings.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "engine/core/platform/LogSink.h"
#include "engine/core/platform/UrlCheck.h"
#include "engine/core/platform/WebClient.h"

namespace eng {

namespace {
enum class Kind { Number, Text, Flag, Plain };
struct KnownKey {
    const char* name;
    Kind kind;
};
// The keys the game reads, with the kind it reads each as.
constexpr KnownKey kKnownKeys[] = {{"updateCounter", Kind::Number}, {"show_banner", Kind::Number},
                                   {"banner_type", Kind::Number},   {"Show_CB", Kind::Number},
                                   {"admobBanner", Kind::Text},     {"LovinID", Kind::Text},
                                   {"showAds", Kind::Flag},         {"OpenAppads", Kind::Flag},
                                   {"AllowRating", Kind::Plain}};  // read as text ("1") by the rating popup

const KnownKey* FindKnown(std::string_view key) {
    for (const KnownKey& k : kKnownKeys)
        if (key == k.name) return &k;
    return nullptr;
}

// Unsigned values are compared as unsigned first, because a huge one would turn negative as long
// long: 18446744073709551615 would become -1 and pass. 3000000000 is refused as above 2147483647,
// and 1.0 is refused because JSON numbers with a fraction part are not integers here.
bool FitsInt(const nlohmann::json& v) {
    if (!v.is_number_integer()) return false;
    if (v.is_number_unsigned())
        return v.get<unsigned long long>() <= static_cast<unsigned long long>(std::numeric_limits<int>::max());
    const auto i = v.get<long long>();
    return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
}

// Whether the game can read `v` as a value of `kind` (GetInt, GetString and GetBool agree).
bool Readable(Kind kind, const nlohmann::json& v) {
    switch (kind) {
        case Kind::Number:
            return FitsInt(v);
        case Kind::Text:
            return v.is_string();
        case Kind::Flag:
            return v.is_boolean() ||
                   (v.is_number_integer() && FitsInt(v) && (v.get<long long>() == 0 || v.get<long long>() == 1));
        case Kind::Plain:
            return true;  // any number, flag or short text
    }
    return false;
}

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Number:
            return "a whole number";
        case Kind::Text:
            return "a text";
        case Kind::Flag:
            return "true, false, 0 or 1";
        case Kind::Plain:
            return "a number, flag or text";
    }
    return "";
}

// The size is checked before reading, so an oversized file is never loaded into memory. On false,
// which includes a missing file, out is left as it was.
bool ReadFile(const std::filesystem::path& path, std::string& out, size_t maxBytes) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > maxBytes) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}
}  // namespace

bool JsonRemoteSettings::IsKnownKey(std::string_view key) { return FindKnown(key) != nullptr; }

JsonRemoteSettings::JsonRemoteSettings(std::string source, std::filesystem::path cacheFile, WebClient* web,
                                       LogSink* log)
    : source_(std::move(source)), cacheFile_(std::move(cacheFile)), web_(web), log_(log) {
    std::string cached;
    // A missing, empty or oversized cache is passed over without a log line; one with bad content
    // is reported by Accept.
    if (ReadFile(cacheFile_, cached, kMaxBytes) && !cached.empty()) Accept(cached, "the cache");
    // With a file as source, this replaces the cached values before the constructor returns. No
    // callback can be set yet, so that first load is not announced.
    if (!source_.empty()) Fetch();
}

void JsonRemoteSettings::Log(const std::string& line) const {
    if (log_) log_->Warning("remote settings: " + line);
}

bool JsonRemoteSettings::Accept(const std::string& text, const char* from) {
    if (text.size() > kMaxBytes) {
        Log(std::string("the document from ") + from + " is larger than 64 KB; the values in use are kept");
        return false;
    }
    // With exceptions switched off, a syntax error gives a discarded value, which the next check
    // catches.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log(std::string("the document from ") + from + " is not a JSON object; the values in use are kept");
        return false;
    }
    // The new values are collected apart from values_, so a refusal at any later point leaves the
    // values in use complete.
    nlohmann::json kept = nlohmann::json::object();
    std::string unknown;
    int usable = 0;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const nlohmann::json& v = it.value();
        const bool plain =
            v.is_boolean() || v.is_number() || (v.is_string() && v.get_ref<const std::string&>().size() <= kMaxText);
        if (!plain) {
            Log("\"" + it.key() + "\" from " + from + " is not a number, flag or short text; its default stays");
            continue;
        }
        const KnownKey* known = FindKnown(it.key());
        // Only a known key with a readable value counts as usable. For example,
        // {"show_banner":"yes","foo":1} counts 0 and is refused; with "showAds":1 added it counts
        // 1 and is accepted with all three keys.
        if (known == nullptr) {
            unknown += (unknown.empty() ? "" : ", ") + it.key();
        } else if (!Readable(known->kind, v)) {
            Log("\"" + it.key() + "\" from " + from + " is not " + KindName(known->kind) + "; its default stays");
        } else {
            ++usable;
        }
        // Unknown keys and known keys of the wrong kind are kept too: HasKey reports them, and the
        // typed getters decide for themselves whether they can use the value.
        kept[it.key()] = v;
    }
    if (!unknown.empty()) Log(std::string("keys the game does not read, from ") + from + ": " + unknown);
    // A document the game can read nothing from is no better than none: the last good one stays.
    if (usable == 0) {
        Log(std::string("the document from ") + from + " gives no value the game can use; the values in use are kept");
        return false;
    }
    values_ = std::move(kept);
    return true;
}

void JsonRemoteSettings::Fetch() {
    // A request that Poll has not yet collected blocks a second one, so repeated calls do not pile
    // up.
    if (source_.empty() || request_) return;
    if (UrlCheck::IsHttpUrl(source_)) {
        // The answer is picked up by Poll; the wait is limited to 5000 milliseconds. Without a web
        // client nothing is requested and the values in use remain.
        if (web_) request_ = web_->Get(source_, 5000, kMaxBytes);
        return;
    }
    const auto colon = source_.find("://");
    if (colon != std::string::npos) {
        Log("the address \"" + source_.substr(0, colon) +
            "://...\" is neither http, https nor a file; the cache serves");
        return;
    }
    std::string text;
    if (!ReadFile(source_, text, kMaxBytes)) {
        Log("cannot read the file " + source_ + "; the cache serves");
        return;
    }
    if (!Accept(text, "the file")) return;
    // What gets cached is the filtered object and not the fetched text, so nested or overlong
    // values are left out.
    std::ofstream(cacheFile_, std::ios::trunc) << values_.dump();
    if (callback_) callback_();
}

void JsonRemoteSettings::Poll() {
    if (!request_ || !request_->done) return;
    // The request is taken out of request_ before anything else, so a failure allows a new Fetch,
    // and so does a callback that calls Fetch itself.
    const std::shared_ptr<const WebRequest> done = std::move(request_);
    request_.reset();
    if (!done->ok) {
        Log("the fetch failed (" + (done->error.empty() ? "HTTP " + std::to_string(done->status) : done->error) +
            "); the cache serves");
        return;
    }
    if (!Accept(done->body, "the address")) return;
    // The text goes to a neighbouring file that is then renamed over the cache, so the old cache
    // stays in place until the new file has been written. The inner block closes the stream, and
    // so flushes it, before the rename.
    const std::filesystem::path tmp = cacheFile_.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << values_.dump();
    }
    std::error_code ec;
    std::filesystem::rename(tmp, cacheFile_, ec);
    if (ec) Log("cannot write the cache " + cacheFile_.string());
    // Called last, when values_ already holds the new document. A failed cache write does not hold
    // it back.
    if (callback_) callback_();
}

// The pointer leads into values_ and is good only until Accept replaces the document.
const nlohmann::json* JsonRemoteSettings::Find(std::string_view key) const {
    const auto it = values_.find(key);
    return it != values_.end() ? &*it : nullptr;
}

int JsonRemoteSettings::GetInt(std::string_view key, int defaultValue) const {
    const nlohmann::json* v = Find(key);
    if (!v || !v->is_number_integer()) return defaultValue;
    // Same range rule as FitsInt: a value that does not fit an int gives the default and is never
    // cut down to one.
    if (v->is_number_unsigned()) {
        const auto u = v->get<unsigned long long>();
        return u <= static_cast<unsigned long long>(std::numeric_limits<int>::max()) ? static_cast<int>(u)
                                                                                     : defaultValue;
    }
    const auto i = v->get<long long>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(i);
}

std::string JsonRemoteSettings::GetString(std::string_view key, std::string_view defaultValue) const {
    const nlohmann::json* v = Find(key);
    return v && v->is_string() ? v->get<std::string>() : std::string(defaultValue);
}

bool JsonRemoteSettings::GetBool(std::string_view key, bool defaultValue) const {
    const nlohmann::json* v = Find(key);
    if (!v) return defaultValue;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number_integer()) {
        const auto i = v->get<long long>();
        // Other whole numbers are not taken as true: a 2 gives the default.
        if (i == 0 || i == 1) return i == 1;
    }
    return defaultValue;
}

// True does not promise that a getter can use the value: "show_banner":"yes" is present, yet
// GetInt returns its default.
bool JsonRemoteSettings::HasKey(std::string_view key) const { return Find(key) != nullptr; }

}  // namespace eng
