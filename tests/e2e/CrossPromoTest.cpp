// The cross-promotion catalogue through the driver, against servers of our own on the loopback
// address: the first start fetches and caches the descriptor and the icons, an offline start
// shows the cached catalogue and fetches nothing, only a greater version replaces the cache, and
// hostile answers (broken or huge descriptors, odd ids, icon addresses that are files, huge or
// bomb icons, redirect loops, silence) leave a clear log line, the cache whole and nothing else
// written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/DriverRun.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PngBytes.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace eng::test {
namespace {

class CrossPromoTest : public ::testing::Test {
protected:
    CrossPromoTest() {
        dir_ = FreshTestDir("aisle-promo");
        std::ofstream(dir_ / "remote.json") << R"({"showAds": true})";
        std::ofstream(dir_ / "settings.json") << json({{"cross_promo_url", server_.Url("/promo.json")},
                                                       {"remote_settings", (dir_ / "remote.json").string()}})
                                                     .dump();
        server_.Set("/icon0.png", {200, SolidPng(96, 96, 0xFF6F91FF)});
        server_.Set("/icon1.png", {200, SolidPng(64, 48, 0x7EC8FFFF)});
    }
    ~CrossPromoTest() override { fs::remove_all(dir_); }

    static json App(const std::string& title, const std::string& icon, const std::string& id) {
        return {{"AppTitle", title}, {"IconUrl", icon}, {"Id", id}};
    }
    json Catalogue(int version, json apps) const {
        return {{"Version", version}, {"AppsList-Android", std::move(apps)}};
    }
    json TwoApps(int version) const {
        return Catalogue(version,
                         json::array({App("Cake Tower", server_.Url("/icon0.png"), "com.example.caketower"),
                                      App("Aisle Dash", server_.Url("/icon0.png"), "com.aisledash.game"),
                                      App("Bouquet Blast", server_.Url("/icon1.png"), "com.example.bouquet_blast")}));
    }
    void Serve(const json& doc) { server_.Set("/promo.json", {200, doc.dump()}); }

    // A launch to the menu; the trace's lines.
    std::vector<json> Launch(bool offline = false, double seconds = 8.0) {
        const fs::path script = dir_ / "script.txt";
        std::ofstream(script) << "{\"wait\": 0.5}\n{\"tap\": \"Accept\"}\n{\"wait\": " << seconds << "}\n";
        const std::string cmd = std::string(AISLE_BINARY_PATH) + " --headless --data-dir " + ShellQuote(dir_.string()) +
                                " --script " + ShellQuote(script.string()) + (offline ? " --offline" : "") +
                                " --trace - 2>/dev/null";
        int status = 0;
        const std::string out = CommandOutput(cmd, status);
        EXPECT_EQ(ExitCode(status), 0) << out;
        return TraceObjects(out);
    }
    static std::vector<json> Promos(const std::vector<json>& trace) {
        std::vector<json> out;
        for (const json& l : trace)
            if (l.value("ev", "") == "promo") out.push_back({{"version", l["version"]}, {"count", l["count"]}});
        return out;
    }
    static bool Logged(const std::vector<json>& trace, const std::string& part) {
        for (const json& l : trace)
            if (l.value("ev", "") == "log" && l.value("text", "").find(part) != std::string::npos) return true;
        return false;
    }
    static std::string Logs(const std::vector<json>& trace) {
        std::string s;
        for (const json& l : trace)
            if (l.value("ev", "") == "log") s += l.value("text", "") + "\n";
        return s;
    }
    // The data directory's file names, the game's own database files left out.
    std::set<std::string> Files() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string n = e.path().filename().string();
            if (n.rfind("prefs.sqlite3", 0) == 0 || n.rfind("analytics", 0) == 0 || n == "remote-settings.json")
                continue;
            out.insert(n);
        }
        return out;
    }
    std::string Cached() const { return ReadAll(dir_ / "Quorvel_SelfCrossPromo.json"); }
    int CachedVersion() const {
        const json j = json::parse(Cached(), nullptr, false);
        return j.is_object() ? j.value("Version", -1) : -1;
    }

    LoopbackServer server_;
    fs::path dir_;
};

const std::set<std::string> kBase = {"settings.json", "remote.json", "script.txt"};

std::set<std::string> With(std::initializer_list<std::string> more) {
    std::set<std::string> s = kBase;
    s.insert(more.begin(), more.end());
    return s;
}

TEST_F(CrossPromoTest, FirstStartCachesOfflineStartShowsTheCacheAndOnlyAGreaterVersionReplacesIt) {
    Serve(TwoApps(2));
    const auto first = Launch();
    // This app's own entry counts but is not shown.
    EXPECT_EQ(Promos(first), (std::vector<json>{{{"version", 2}, {"count", 2}}})) << Logs(first);
    EXPECT_EQ(Files(), With({"Quorvel_SelfCrossPromo.json", "SelfCrossPromo_0.png", "SelfCrossPromo_1.png"}));
    EXPECT_EQ(server_.Hits("/promo.json"), 1);
    EXPECT_EQ(server_.Hits("/icon0.png"), 1);
    EXPECT_EQ(server_.Hits("/icon1.png"), 1);
    EXPECT_EQ(ReadAll(dir_ / "SelfCrossPromo_1.png"), SolidPng(64, 48, 0x7EC8FFFF));

    // Offline: the catalogue from the cache, nothing fetched.
    const int hits = server_.TotalHits();
    const auto offline = Launch(true);
    EXPECT_EQ(Promos(offline), (std::vector<json>{{{"version", 2}, {"count", 2}}}));
    EXPECT_EQ(server_.TotalHits(), hits);

    // The same version and a lower one with other apps change nothing.
    const std::string cached = Cached();
    for (int version : {2, 1}) {
        Serve(Catalogue(version, json::array({App("Other", server_.Url("/icon1.png"), "com.example.other")})));
        const auto again = Launch();
        EXPECT_TRUE(Logged(again, "SelfCrossPromo: Downloaded version is not new.")) << version;
        EXPECT_EQ(Cached(), cached) << version;
        EXPECT_EQ(Promos(again), (std::vector<json>{{{"version", 2}, {"count", 2}}}));
    }

    // A greater version with fewer apps replaces the cache, drops the surplus picture and fetches
    // the rest again; the next start shows it.
    Serve(Catalogue(3, json::array({App("Veil Run", server_.Url("/icon1.png"), "com.example.veilrun")})));
    const int icon1 = server_.Hits("/icon1.png");
    const auto newer = Launch();
    EXPECT_EQ(CachedVersion(), 3);
    EXPECT_EQ(Files(), With({"Quorvel_SelfCrossPromo.json", "SelfCrossPromo_0.png"}));
    EXPECT_EQ(server_.Hits("/icon1.png"), icon1 + 1);
    EXPECT_EQ(ReadAll(dir_ / "SelfCrossPromo_0.png"), SolidPng(64, 48, 0x7EC8FFFF));
    EXPECT_EQ(Promos(Launch(true)), (std::vector<json>{{{"version", 3}, {"count", 1}}}));
}

// A descriptor that is refused whole: the cache stays as it was, with a log line naming why.
TEST_F(CrossPromoTest, HostileDescriptorsLeaveTheCacheWhole) {
    Serve(TwoApps(2));
    Launch();
    const std::string cached = Cached();
    const std::string picture = ReadAll(dir_ / "SelfCrossPromo_0.png");
    ASSERT_FALSE(cached.empty());

    json many = Catalogue(9, json::array());
    for (int i = 0; i < 100000; ++i) many["AppsList-Android"].push_back(App("a", "http://x/", "a"));
    json fewButMany = Catalogue(9, json::array());
    for (int i = 0; i < 101; ++i) fewButMany["AppsList-Android"].push_back(json::object());
    const struct {
        const char* what;
        std::string body;
        const char* log;
    } cases[] = {
        {"truncated", TwoApps(9).dump().substr(0, 60), "Json parse error"},
        {"version is text", json({{"Version", "9"}, {"AppsList-Android", json::array()}}).dump(), "Json parse error"},
        {"list is an object", json({{"Version", 9}, {"AppsList-Android", json::object()}}).dump(), "Json parse error"},
        {"title is a number",
         Catalogue(9, json::array({{{"AppTitle", 5}, {"IconUrl", "http://x/"}, {"Id", "a.b"}}})).dump(),
         "Json parse error"},
        {"100,000 apps", many.dump(), "descriptor download failed"},
        {"101 apps", fewButMany.dump(), "more than 100 apps"},
        {"not an object", "[1, 2, 3]", "Json parse error"},
    };
    for (const auto& c : cases) {
        server_.Set("/promo.json", {200, c.body});
        const auto trace = Launch();
        EXPECT_TRUE(Logged(trace, c.log)) << c.what << "\n" << Logs(trace);
        EXPECT_EQ(Cached(), cached) << c.what;
        EXPECT_EQ(ReadAll(dir_ / "SelfCrossPromo_0.png"), picture) << c.what;
        EXPECT_EQ(Promos(trace).size(), 1u) << c.what;  // the cached catalogue still shows
        EXPECT_EQ(Files(), With({"Quorvel_SelfCrossPromo.json", "SelfCrossPromo_0.png", "SelfCrossPromo_1.png"}))
            << c.what;
    }
}

// Hostile apps and icons inside a newer descriptor: bad ids are left out, bad icons are not
// kept, and the old pictures of those indices go (they belonged to other apps).
TEST_F(CrossPromoTest, HostileAppsAndIconsAreRefusedOneByOne) {
    server_.Set("/huge.png", {200, "", "", 200u * 1024 * 1024});
    server_.Set("/bomb.png", {200, ClaimingPng(100000, 100000)});
    server_.Set("/text.png", {200, "just some text, not a picture"});
    server_.Set("/jpeg.png", {200, std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + std::string(200, 'j')});
    server_.Set("/loop.png", {302, "", server_.Url("/loop.png")});
    server_.Set("/toftp.png", {302, "", "ftp://127.0.0.1/icon.png"});
    server_.Set("/silent.png", {200, "", "", 0, true});
    server_.Set("/cut.png", {200, SolidPng(96, 96), "", 0, false, true});
    json apps = json::array({App("Huge", server_.Url("/huge.png"), "com.example.huge"),
                             App("Bomb", server_.Url("/bomb.png"), "com.example.bomb"),
                             App("Text", server_.Url("/text.png"), "com.example.text"),
                             App("Jpeg", server_.Url("/jpeg.png"), "com.example.jpeg"),
                             App("Loop", server_.Url("/loop.png"), "com.example.loop"),
                             App("Ftp", server_.Url("/toftp.png"), "com.example.ftp"),
                             App("File", "file:///etc/passwd", "com.example.file"),
                             App("Cut", server_.Url("/cut.png"), "com.example.cut"),
                             App("Silent", server_.Url("/silent.png"), "com.example.silent"),
                             App("../../x; rm -rf ~ $(id)", server_.Url("/icon0.png"), "../../etc/passwd"),
                             App("Shell", server_.Url("/icon0.png"), "com.example;reboot"),
                             App("Good `$(id)`", server_.Url("/icon0.png"), "com.example.good")});
    Serve(TwoApps(2));
    Launch();
    Serve(Catalogue(3, apps));
    const auto trace = Launch(false, 20.0);
    const std::string logs = Logs(trace);
    for (const char* part :
         {"icon 0 download failed: answer larger than", "icon 1 is refused: damaged PNG picture",
          "icon 2 is refused: not a PNG picture", "icon 3 is refused: not a PNG picture", "icon 4 download failed",
          "icon 5 download failed", "icon 6 is not an http or https address", "icon 7 download failed",
          "\"Id\" is not a package identifier"})
        EXPECT_NE(logs.find(part), std::string::npos) << part << "\n" << logs;
    // The two bad ids are left out: ten apps, of which only the last has a picture.
    EXPECT_EQ(CachedVersion(), 3);
    const std::set<std::string> files = Files();
    EXPECT_TRUE(files.count("SelfCrossPromo_9.png")) << logs;
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(files.count("SelfCrossPromo_" + std::to_string(i) + ".png")) << i;
    for (const std::string& f : files)
        EXPECT_TRUE(f.rfind("SelfCrossPromo_", 0) == 0 || f == "Quorvel_SelfCrossPromo.json" || kBase.count(f)) << f;
}

// Damaged cache files and cache files that are folders: a clear line, the game goes on, and the
// folder is left as it is.
TEST_F(CrossPromoTest, DamagedOrFolderCacheFilesAreSaidAndLeftAlone) {
    Serve(TwoApps(2));
    std::ofstream(dir_ / "Quorvel_SelfCrossPromo.json") << "{\"Version\": 5, \"AppsList-Andr";
    fs::create_directories(dir_ / "SelfCrossPromo_0.png" / "inside");
    const auto damaged = Launch();
    EXPECT_TRUE(Logged(damaged, "the cached descriptor is damaged")) << Logs(damaged);
    EXPECT_TRUE(fs::is_directory(dir_ / "SelfCrossPromo_0.png" / "inside"));
    EXPECT_EQ(CachedVersion(), 2);  // the damaged cache was replaced by a good one
    EXPECT_TRUE(Logged(damaged, "Failded to load image"));

    fs::remove(dir_ / "Quorvel_SelfCrossPromo.json");
    fs::create_directories(dir_ / "Quorvel_SelfCrossPromo.json" / "inside");
    const auto folder = Launch();
    EXPECT_TRUE(Logged(folder, "is not a file; it is left alone")) << Logs(folder);
    EXPECT_TRUE(Logged(folder, "the descriptor could not be cached"));
    EXPECT_TRUE(fs::is_directory(dir_ / "Quorvel_SelfCrossPromo.json" / "inside"));
    EXPECT_EQ(Promos(folder).size(), 1u);  // shown from what was downloaded

    // A cached descriptor of a gigabyte (sparse) is not read at all.
    fs::remove_all(dir_ / "Quorvel_SelfCrossPromo.json");
    {
        std::ofstream big(dir_ / "Quorvel_SelfCrossPromo.json", std::ios::binary);
        big.seekp(1024LL * 1024 * 1024);
        big << '}';
    }
    const auto huge = Launch();
    EXPECT_TRUE(Logged(huge, "is larger than")) << Logs(huge);

    // Cached icons that are no pictures: said, and the tile shows its title on a plain card.
    Serve(TwoApps(2));
    fs::remove(dir_ / "Quorvel_SelfCrossPromo.json");
    Launch();
    for (const char* name : {"SelfCrossPromo_0.png", "SelfCrossPromo_1.png"}) {
        fs::remove_all(dir_ / name);
        std::ofstream(dir_ / name) << "not a picture";
    }
    const auto text = Launch(true);
    EXPECT_TRUE(Logged(text, "is not shown: not a PNG picture")) << Logs(text);
    EXPECT_EQ(Promos(text).size(), 1u);
}

}  // namespace
}  // namespace eng::test
