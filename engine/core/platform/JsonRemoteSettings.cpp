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
constexpr const char* kKnownKeys[] = {"updateCounter", "show_banner", "banner_type", "Show_CB",    "admobBanner",
                                      "LovinID",       "showAds",     "OpenAppads",  "AllowRating"};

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

bool JsonRemoteSettings::IsKnownKey(std::string_view key) {
    for (const char* k : kKnownKeys)
        if (key == k) return true;
    return false;
}

JsonRemoteSettings::JsonRemoteSettings(std::string source, std::filesystem::path cacheFile, WebClient* web, LogSink* log)
    : source_(std::move(source)), cacheFile_(std::move(cacheFile)), web_(web), log_(log) {
    std::string cached;
    if (ReadFile(cacheFile_, cached, kMaxBytes) && !cached.empty()) Accept(cached, "the cache");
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
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log(std::string("the document from ") + from + " is not a JSON object; the values in use are kept");
        return false;
    }
    nlohmann::json kept = nlohmann::json::object();
    std::string unknown;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const nlohmann::json& v = it.value();
        const bool usable = v.is_boolean() || v.is_number() || (v.is_string() && v.get_ref<const std::string&>().size() <= kMaxText);
        if (!usable) {
            Log("\"" + it.key() + "\" from " + from + " is not a number, flag or short text; its default stays");
            continue;
        }
        if (!IsKnownKey(it.key())) unknown += (unknown.empty() ? "" : ", ") + it.key();
        kept[it.key()] = v;
    }
    if (!unknown.empty()) Log(std::string("keys the game does not read, from ") + from + ": " + unknown);
    values_ = std::move(kept);
    return true;
}

void JsonRemoteSettings::Fetch() {
    if (source_.empty() || request_) return;
    if (UrlCheck::IsHttpUrl(source_)) {
        if (web_) request_ = web_->Get(source_, 5000, kMaxBytes);
        return;
    }
    const auto colon = source_.find("://");
    if (colon != std::string::npos) {
        Log("the address \"" + source_.substr(0, colon) + "://...\" is neither http, https nor a file; the cache serves");
        return;
    }
    std::string text;
    if (!ReadFile(source_, text, kMaxBytes)) {
        Log("cannot read the file " + source_ + "; the cache serves");
        return;
    }
    if (!Accept(text, "the file")) return;
    std::ofstream(cacheFile_, std::ios::trunc) << values_.dump();
    if (callback_) callback_();
}

void JsonRemoteSettings::Poll() {
    if (!request_ || !request_->done) return;
    const std::shared_ptr<const WebRequest> done = std::move(request_);
    request_.reset();
    if (!done->ok) {
        Log("the fetch failed (" + (done->error.empty() ? "HTTP " + std::to_string(done->status) : done->error) +
            "); the cache serves");
        return;
    }
    if (!Accept(done->body, "the address")) return;
    const std::filesystem::path tmp = cacheFile_.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << values_.dump();
    }
    std::error_code ec;
    std::filesystem::rename(tmp, cacheFile_, ec);
    if (ec) Log("cannot write the cache " + cacheFile_.string());
    if (callback_) callback_();
}

const nlohmann::json* JsonRemoteSettings::Find(std::string_view key) const {
    const auto it = values_.find(key);
    return it != values_.end() ? &*it : nullptr;
}

int JsonRemoteSettings::GetInt(std::string_view key, int defaultValue) const {
    const nlohmann::json* v = Find(key);
    if (!v || !v->is_number_integer()) return defaultValue;
    if (v->is_number_unsigned()) {
        const auto u = v->get<unsigned long long>();
        return u <= static_cast<unsigned long long>(std::numeric_limits<int>::max()) ? static_cast<int>(u) : defaultValue;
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
        if (i == 0 || i == 1) return i == 1;
    }
    return defaultValue;
}

bool JsonRemoteSettings::HasKey(std::string_view key) const { return Find(key) != nullptr; }

}  // namespace eng
