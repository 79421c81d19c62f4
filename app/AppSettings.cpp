/*
 * Reads settings.json from the data directory into an AppSettings that already holds its defaults,
 * so every early return hands back a usable object. The small readers at the top share one
 * pattern: an absent key is silent, and a complaint is added to the notes instead of being thrown
 * or printed. Load bounds and parses the file first, then takes the keys one by one, so one bad
 * key does not cost the others.
 */
#include "app/AppSettings.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/io/DataFile.h"
#include "engine/core/platform/UrlCheck.h"

namespace {

using Notes = std::vector<std::string>;

// `out` is written only for a JSON string, so what the caller left there is the default. An empty
// string counts as a text and is stored.
void TakeText(const nlohmann::json& j, const char* key, std::string& out, Notes& notes) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_string()) out = it->get<std::string>();
    else notes.push_back(std::string("settings: \"") + key + "\" must be a text; the default stays");
}

// A number of the file, held to its range: a value outside it is clamped to the nearest end,
// with a note, and one that is no number (or not finite) keeps the default. Whole-number keys
// refuse a fraction. Nothing wraps or overflows on the way into the game's types.
template <class T>
void TakeNumber(const nlohmann::json& j, const char* key, T& out, double lowest, double highest, Notes& notes,
                const char* prefix = "") {
    const auto it = j.find(key);
    if (it == j.end()) return;
    const std::string name = std::string("settings: \"") + prefix + key + "\"";
    if (!it->is_number()) {
        notes.push_back(name + " must be a number; the default stays");
        return;
    }
    // Read as a double whatever T is, so the range test sees the value before any narrowing.
    const double v = it->get<double>();
    if (!std::isfinite(v)) {
        notes.push_back(name + " is not a finite number; the default stays");
        return;
    }
    // This comes before the clamp, so a fraction is refused even when out of range: 70000.5 for
    // probe_timeout_ms keeps 1000 and is not cut to 60000.
    if constexpr (std::is_integral_v<T>) {
        if (v != std::floor(v)) {
            notes.push_back(name + " must be a whole number; the default stays");
            return;
        }
    }
    double held = v;
    if (v < lowest || v > highest) {
        held = v < lowest ? lowest : highest;
        char text[160];
        std::snprintf(text, sizeof text, " is %.17g, outside %.17g..%.17g; %.17g is used", v, lowest, highest, held);
        notes.push_back(name + text);
    }
    // The cast relies on the caller's range fitting T. A probe_timeout_ms of 90000 arrives here as
    // 60000.
    out = static_cast<T>(held);
}

void TakeBool(const nlohmann::json& j, const char* key, bool& out, Notes& notes) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_boolean()) out = it->get<bool>();
    else notes.push_back(std::string("settings: \"") + key + "\" must be true or false; the default stays");
}

}  // namespace

AppSettings AppSettings::Load(const std::filesystem::path& dataDir) {
    AppSettings s;
    // Set before the first return, so a run without a settings file gets this rate too.
    s.ads.displayFailRate = 0.02;
    const std::filesystem::path file = dataDir / "settings.json";
    std::error_code ec;
    // A missing file is normal and leaves no note. With `ec` passed, a failed lookup returns false
    // instead of throwing and counts as missing.
    if (!std::filesystem::exists(file, ec)) return s;
    std::string why;
    std::FILE* in = eng::DataFile::Open(file, "rb", why);
    if (in == nullptr) {
        s.notes.push_back("settings: cannot read " + file.string() + " (" + why + "); the defaults are used");
        return s;
    }
    constexpr size_t kMaxBytes = 64 * 1024;
    // One byte above the limit is asked for, so an oversized file shows itself without being read
    // whole: 65536 bytes pass, 65537 do not.
    std::string text(kMaxBytes + 1, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), in));
    std::fclose(in);
    if (text.size() > kMaxBytes) {
        s.notes.push_back("settings: " + file.string() + " is larger than 64 KB; the defaults are used");
        return s;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value for the next test to
    // catch.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        s.notes.push_back("settings: " + file.string() + " is not a JSON object; the defaults are used");
        return s;
    }
    TakeText(j, "analytics_collector", s.analyticsCollector, s.notes);
    TakeText(j, "spreadsheet_url", s.spreadsheetUrl, s.notes);
    TakeText(j, "spreadsheet_token", s.spreadsheetToken, s.notes);
    // Empty means not set and passes without a note. A refused address is cleared, so later code
    // sees the same state as when none was given.
    if (!s.spreadsheetUrl.empty() && !eng::UrlCheck::IsHttpUrl(s.spreadsheetUrl)) {
        s.notes.push_back("settings: \"spreadsheet_url\" must be an http or https address; reviews go to reviews.csv");
        s.spreadsheetUrl.clear();
    }
    TakeText(j, "remote_settings", s.remoteSettings, s.notes);
    TakeText(j, "probe_address", s.probeAddress, s.notes);
    TakeText(j, "cross_promo_url", s.game.crossPromoUrl, s.notes);
    if (!s.game.crossPromoUrl.empty() && !eng::UrlCheck::IsHttpUrl(s.game.crossPromoUrl)) {
        s.notes.push_back("settings: \"cross_promo_url\" must be an http or https address; no catalogue is fetched");
        s.game.crossPromoUrl.clear();
    }
    TakeBool(j, "pets", s.game.pets, s.notes);
    TakeNumber(j, "probe_timeout_ms", s.probeTimeoutMs, kProbeTimeoutMs.first, kProbeTimeoutMs.second, s.notes);
    TakeNumber(j, "reachability_every_ms", s.reachabilityEveryMs, kReachabilityEveryMs.first,
               kReachabilityEveryMs.second, s.notes);
    // The "ads." prefix only shapes the notes; keys are looked up inside the nested object without
    // it. A fail_rate of 1.5 is noted as ads.fail_rate and becomes 1.
    if (const auto a = j.find("ads"); a != j.end()) {
        if (!a->is_object()) {
            s.notes.push_back("settings: \"ads\" must be an object of ad settings; their defaults stay");
        } else {
            TakeNumber(*a, "load_seconds", s.ads.loadSeconds, 0.0, 60.0, s.notes, "ads.");
            TakeNumber(*a, "no_fill_rate", s.ads.noFillRate, 0.0, 1.0, s.notes, "ads.");
            TakeNumber(*a, "fail_rate", s.ads.failRate, 0.0, 1.0, s.notes, "ads.");
            TakeNumber(*a, "display_fail_rate", s.ads.displayFailRate, 0.0, 1.0, s.notes, "ads.");
            TakeNumber(*a, "interstitial_close_after", s.ads.interstitialCloseAfter, 0.0, 5.0, s.notes, "ads.");
            TakeNumber(*a, "rewarded_seconds", s.ads.rewardedSeconds, 0.0, 60.0, s.notes, "ads.");
        }
    }
    return s;
}
