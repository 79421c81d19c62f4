#include "app/AppSettings.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/platform/UrlCheck.h"

namespace {

template <class T>
void Take(const nlohmann::json& j, const char* key, T& out, std::vector<std::string>& notes) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if constexpr (std::is_same_v<T, std::string>) {
        if (it->is_string()) out = it->get<std::string>();
        else notes.push_back(std::string("settings: \"") + key + "\" must be a text; the default stays");
    } else {
        if (it->is_number()) out = it->get<T>();
        else notes.push_back(std::string("settings: \"") + key + "\" must be a number; the default stays");
    }
}

}  // namespace

AppSettings AppSettings::Load(const std::filesystem::path& dataDir) {
    AppSettings s;
    s.ads.displayFailRate = 0.02;
    const std::filesystem::path file = dataDir / "settings.json";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return s;
    if (std::filesystem::file_size(file, ec) > 64 * 1024) {
        s.notes.push_back("settings: " + file.string() + " is larger than 64 KB; the defaults are used");
        return s;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        s.notes.push_back("settings: " + file.string() + " is not a JSON object; the defaults are used");
        return s;
    }
    Take(j, "analytics_collector", s.analyticsCollector, s.notes);
    Take(j, "spreadsheet_url", s.spreadsheetUrl, s.notes);
    Take(j, "spreadsheet_token", s.spreadsheetToken, s.notes);
    if (!s.spreadsheetUrl.empty() && !eng::UrlCheck::IsHttpUrl(s.spreadsheetUrl)) {
        s.notes.push_back("settings: \"spreadsheet_url\" must be an http or https address; reviews go to reviews.csv");
        s.spreadsheetUrl.clear();
    }
    Take(j, "remote_settings", s.remoteSettings, s.notes);
    Take(j, "probe_address", s.probeAddress, s.notes);
    Take(j, "probe_timeout_ms", s.probeTimeoutMs, s.notes);
    Take(j, "reachability_every_ms", s.reachabilityEveryMs, s.notes);
    if (const auto a = j.find("ads"); a != j.end() && a->is_object()) {
        Take(*a, "load_seconds", s.ads.loadSeconds, s.notes);
        Take(*a, "no_fill_rate", s.ads.noFillRate, s.notes);
        Take(*a, "fail_rate", s.ads.failRate, s.notes);
        Take(*a, "display_fail_rate", s.ads.displayFailRate, s.notes);
        Take(*a, "interstitial_close_after", s.ads.interstitialCloseAfter, s.notes);
        Take(*a, "rewarded_seconds", s.ads.rewardedSeconds, s.notes);
    }
    return s;
}
