// Remote settings from a document: bad documents are refused whole, bad values read as the
// default, the cache serves until a good document comes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/platform/JsonRemoteSettings.h"
#include "engine/core/platform/RecordingLogSink.h"
#include "engine/core/platform/RecordingWebClient.h"
#include "tests/support/TestDir.h"

namespace fs = std::filesystem;

namespace {

// Gives a test its own directory, web client and log. The settings objects get plain pointers to
// web_ and log_, which as members outlive what a test body creates. The cache file stays between
// two Make calls, so a second Make stands for the next launch.
class RemoteSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = eng::test::FreshTestDir("aisle-remote"); }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path Cache() const { return dir_ / "remote-settings.json"; }
    // The answer is stored under the address, so serving again replaces what kUrl gave before. The
    // fourth field is where a redirect leads, as the 307 answer further down uses it.
    void Serve(const std::string& body, int status = 200) { web_.SetAnswer(kUrl, {status, body, "", ""}); }
    // The client is polled before the settings object. One round is enough: the tests read values
    // straight after, also when the fetch fails or is redirected.
    std::unique_ptr<eng::JsonRemoteSettings> Make() {
        auto r = std::make_unique<eng::JsonRemoteSettings>(kUrl, Cache(), &web_, &log_);
        web_.Poll();
        r->Poll();
        return r;
    }
    std::string Log() const {
        std::string s;
        for (const auto& e : log_.Entries()) s += e.text + "\n";
        return s;
    }
    static constexpr const char* kUrl = "https://settings.example/aisle.json";
    fs::path dir_;
    eng::RecordingWebClient web_;
    eng::RecordingLogSink log_;
};

TEST_F(RemoteSettingsTest, AGoodDocumentIsReadAndCached) {
    Serve(R"({"updateCounter": 3, "showAds": true, "LovinID": "k2", "OpenAppads": 1})");
    auto r = Make();
    EXPECT_EQ(r->GetInt("updateCounter", 0), 3);
    EXPECT_TRUE(r->GetBool("showAds", false));
    // The number 1 reads as true, while the text "yes" in a later test does not.
    EXPECT_TRUE(r->GetBool("OpenAppads", false));
    EXPECT_EQ(r->GetString("LovinID", "scene"), "k2");
    EXPECT_TRUE(fs::exists(Cache()));
    // Offline next time: the cache serves.
    web_.SetOffline(true);
    // With the client offline and a default of 0, the 3 can come only from the file the first
    // object left.
    auto again = Make();
    EXPECT_EQ(again->GetInt("updateCounter", 0), 3);
    EXPECT_NE(Log().find("the fetch failed"), std::string::npos) << Log();
}

TEST_F(RemoteSettingsTest, BadDocumentsKeepTheCachedOrSceneValues) {
    // The temporary stream closes at the end of this statement, so the text is written out before
    // Make reads the file.
    std::ofstream(Cache()) << R"({"updateCounter": 2})";
    // 70 * 1024 is 71680 spaces. They are legal JSON padding, so the last body below is well
    // formed and would give 9 if its size did not get it refused.
    const std::string huge(70 * 1024, ' ');
    for (const std::string& body : {std::string("not json at all"), std::string("[1, 2, 3]"), std::string("{\"a\": "),
                                    "{\"updateCounter\": 9" + huge + "}"}) {
        SCOPED_TRACE(body.substr(0, 20));
        Serve(body);
        auto r = Make();
        EXPECT_EQ(r->GetInt("updateCounter", 0), 2) << "the cached value stays";
    }
    Serve("oops", 500);
    EXPECT_EQ(Make()->GetInt("updateCounter", 0), 2);
    fs::remove(Cache());
    Serve("not json");
    EXPECT_EQ(Make()->GetInt("updateCounter", 7), 7) << "no cache: the scene's value";
}

TEST_F(RemoteSettingsTest, WrongKindsHugeNumbersAndUnknownKeysReadAsDefaults) {
    // The quoted 5 is text, 1e40 and 99999999999 lie above the largest 32-bit int, 2147483647, and
    // 2.5 is not whole.
    Serve(R"({"updateCounter": "5", "show_banner": 1e40, "banner_type": 99999999999, "Show_CB": 2.5,
              "showAds": "yes", "admobBanner": {"x": 1}, "Shiny": 1})");
    auto r = Make();
    EXPECT_EQ(r->GetInt("updateCounter", 0), 0);
    // The default is 1 here and in the next check, so a number clamped to the int range or turned
    // into 0 would fail.
    EXPECT_EQ(r->GetInt("show_banner", 1), 1);
    EXPECT_EQ(r->GetInt("banner_type", 1), 1);
    EXPECT_EQ(r->GetInt("Show_CB", 0), 0);
    EXPECT_FALSE(r->GetBool("showAds", false));
    EXPECT_EQ(r->GetString("admobBanner", "scene"), "scene");
    EXPECT_NE(Log().find("Shiny"), std::string::npos) << "an unknown key is named in the log";
}

TEST_F(RemoteSettingsTest, OnlyHttpHttpsOrAFileAreRead) {
    std::ofstream(dir_ / "doc.json") << R"({"updateCounter": 4})";
    // No Poll follows: a file's values are there once the constructor returns.
    eng::JsonRemoteSettings fromFile((dir_ / "doc.json").string(), Cache(), &web_, &log_);
    EXPECT_EQ(fromFile.GetInt("updateCounter", 0), 4);
    // A cache path of its own keeps whatever fromFile may have stored in Cache() from answering
    // for this address.
    eng::JsonRemoteSettings ftp("ftp://settings.example/x.json", dir_ / "other.json", &web_, &log_);
    EXPECT_EQ(ftp.GetInt("updateCounter", 0), 0);
    EXPECT_TRUE(web_.Calls().empty()) << "nothing but http(s) goes to the network";
}

// A document is taken only when the game can use something in it: one whose every value has the
// wrong kind, or that comes from another origin by a redirect, leaves the last good cache in place.
TEST_F(RemoteSettingsTest, ADocumentWithNothingUsableOrFromElsewhereKeepsTheCache) {
    const std::string good = R"({"updateCounter": 2, "LovinID": "cached"})";
    struct Case {
        const char* name;
        std::string body;
        const char* redirectTo;  // the address answers 307 to this one, which serves `body`
        int counter;             // updateCounter read afterwards
        const char* lovin;
        const char* logPart;
    };
    // An origin is scheme, host and port, so the log names 443, the https default. A new path on
    // settings.example keeps the origin, and its 6 is taken; the other host's 9 is not.
    const Case cases[] = {
        {"all wrong kinds", R"({"updateCounter": "5", "showAds": "yes", "show_banner": 1e40, "LovinID": 7})", nullptr,
         2, "cached", "gives no value the game can use"},
        {"only unknown keys", R"({"Shiny": 1})", nullptr, 2, "cached", "gives no value the game can use"},
        {"empty object", "{}", nullptr, 2, "cached", "gives no value the game can use"},
        {"redirected to another host", R"({"updateCounter": 9, "LovinID": "stolen"})",
         "https://evil.example/aisle.json", 2, "cached", "another origin (https://evil.example:443)"},
        {"one good value among bad ones", R"({"updateCounter": 5, "showAds": "yes"})", nullptr, 5, "scene",
         "\"showAds\" from the address is not true, false, 0 or 1"},
        {"redirected within the host", R"({"updateCounter": 6})", "https://settings.example/v2/aisle.json", 6, "scene",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written afresh for each case, since a taken document replaces the file: the case after
        // counter 5 would otherwise start from 5.
        std::ofstream(Cache(), std::ios::trunc) << good;
        log_.Clear();
        if (c.redirectTo != nullptr) {
            web_.SetAnswer(kUrl, {307, "", "", c.redirectTo});
            web_.SetAnswer(c.redirectTo, {200, c.body, "", ""});
        } else {
            Serve(c.body);
        }
        auto r = Make();
        EXPECT_EQ(r->GetInt("updateCounter", 0), c.counter);
        // A taken document replaces the cached one whole instead of merging with it: after counter
        // 5, LovinID reads "scene", not "cached".
        EXPECT_EQ(r->GetString("LovinID", "scene"), c.lovin);
        EXPECT_NE(Log().find(c.logPart), std::string::npos) << Log();
        // What the next launch starts from is what this one kept.
        web_.SetOffline(true);
        EXPECT_EQ(Make()->GetInt("updateCounter", 0), c.counter);
        // The cases share the client; left offline, the next one would see a failed fetch instead
        // of its document.
        web_.SetOffline(false);
    }
}

}  // namespace
