// The settings switches and the rating popup on the shipped menu, with the recording platform.
#include <gtest/gtest.h>

#include "engine/core/audio/AudioSource.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/InputField.h"
#include "engine/core/ui/Text.h"
#include "engine/core/ui/UiSystem.h"
#include "game/presentation/SoundManager.h"
#include "game/progression/LevelId_Text2.h"
#include "game/progression/Rate_Us.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

// Taps through the settings and rating popups of the shipped menu by object name and reads the
// outcome from sprites, colours, saved preferences and the recording services. OpenRating has to
// come before Review, which works on the open form, and later effects such as the thanks closing
// need game time from Run. A relaunch is played by dropping world_, calling ResetGameStatics and
// booting again, while prefs_ carries over like a save. The last test covers the label of a
// completed level.
class SettingsAndRatingTest : public GameFixture {
protected:
    std::string Sprite(const std::string& path) { return Obj(path)->GetComponent<eng::Image>()->sprite; }
    // Whether a switch's face is drawn green (the colour that says "on").
    bool Green(const std::string& path) {
        const eng::Color c = Obj(path)->GetComponent<eng::Image>()->color;
        // Green must lead both other channels by more than 0.2, so white or grey, where all three
        // are equal, does not count as on.
        return c.g > c.r + 0.2f && c.g > c.b + 0.2f;
    }
    // The menu of level 2 (the rating popup is offered at visible level 1) with the popup open.
    void OpenRating() {
        BootShippedGame(1);
        // A failed ASSERT in this helper returns from the helper only; the calling test carries on
        // with its next line.
        ASSERT_TRUE(Tap("ShowRatePopup"));
        ASSERT_TRUE(Active("Canvas/RatePanel"));
    }
    void Review(int stars, const std::string& text) {
        // The first star's object has no number, the others do: 3 stars taps "StarsClick.3".
        ASSERT_TRUE(Tap(stars == 1 ? "StarsClick" : "StarsClick." + std::to_string(stars)));
        Obj(std::string(kForm) + "/Review")->GetComponent<eng::InputField>()->SetText(text);
        ASSERT_TRUE(Tap("SendReview"));
    }
    std::string ThanksText() { return Obj("Canvas/RatePanel/Window/Thanks")->GetComponent<eng::Text>()->text; }
    // Callers wrap these paths in std::string before appending, because + cannot join a const
    // char* to a literal.
    static constexpr const char* kForm = "Canvas/RatePanel/Window/Form";
    static constexpr const char* kSwitches = "Canvas/SettingsPopUp/Window";
};

TEST_F(SettingsAndRatingTest, SwitchesTakeEffectAtOnceAndVibrationIsOffAfterEachLaunch) {
    BootShippedGame();
    ASSERT_TRUE(Tap("SettingsPopup"));
    EXPECT_EQ(Sprite(std::string(kSwitches) + "/Vibration/VibBtn/State"), "cross")
        << "every launch starts without vibration";
    EXPECT_EQ(Sprite(std::string(kSwitches) + "/Music/SoundBtn/State"), "check");
    EXPECT_FALSE(Green(std::string(kSwitches) + "/Vibration/VibBtn")) << "an off switch reads as off by its colour too";
    EXPECT_TRUE(Green(std::string(kSwitches) + "/Music/SoundBtn"));
    ASSERT_TRUE(Tap("VibBtn"));
    // The -1 fallback differs from both switch states, so a key that was never written fails the
    // check.
    EXPECT_EQ(prefs_.GetInt("Vibration", -1), 1);
    EXPECT_EQ(Sprite(std::string(kSwitches) + "/Vibration/VibBtn/State"), "check");
    EXPECT_TRUE(Green(std::string(kSwitches) + "/Vibration/VibBtn"));
    ASSERT_FALSE(services_.vibrator.Calls().empty());
    EXPECT_EQ(services_.vibrator.Calls().back().ms, 50) << "the switch shows what vibration feels like";

    ASSERT_TRUE(Tap("SoundBtn"));
    EXPECT_EQ(prefs_.GetInt("SoundVolume", -1), 0);
    EXPECT_EQ(Sprite(std::string(kSwitches) + "/Music/SoundBtn/State"), "cross");
    EXPECT_FALSE(Green(std::string(kSwitches) + "/Music/SoundBtn"));
    ASSERT_NE(SoundManager::Get(), nullptr);
    EXPECT_FLOAT_EQ(SoundManager::Get()->BgSound->volume, 0.0f) << "the music is muted at once";
    ASSERT_TRUE(Tap("close"));
    EXPECT_FALSE(Active("Canvas/SettingsPopUp"));

    // A new launch: sound stays off, vibration is off again.
    world_.reset();
    // prefs_ is left alone here, which is what lets the next boot see the values saved before it.
    ResetGameStatics();
    BootShippedGame();
    EXPECT_EQ(prefs_.GetInt("SoundVolume", -1), 0);
    // The tap above stored 1, so a 0 here means the launch itself overwrites the saved value,
    // unlike the sound setting.
    EXPECT_EQ(prefs_.GetInt("Vibration", -1), 0);
}

TEST_F(SettingsAndRatingTest, AStoredReviewIsOneNeutralisedRowAndThanksThePlayer) {
    services_.remoteSettings.SetValue("AllowRating", "1");
    services_.app.SetPackageIdentifier("com.example.aisledash");
    OpenRating();
    EXPECT_TRUE(Active("Canvas/MainMenu/ShowRatePopup"));
    EXPECT_FALSE(Obj(std::string(kForm) + "/SendReview")->GetComponent<eng::Button>()->interactable);
    // Starts with an equals sign and holds quotes, a colon and non-ASCII characters, so one row
    // shows both the added apostrophe and that the rest arrives unchanged.
    const std::string text = "=HYPERLINK(\"x\") \"great\": 花嫁 ok";
    Review(3, text);
    ASSERT_EQ(services_.spreadsheet.rows().size(), 1u);
    const auto& row = services_.spreadsheet.rows()[0];
    EXPECT_EQ(row.sheet, "AisleDashReviews");
    // Asserted before the cells are indexed, as the checks below reach up to cell 5.
    ASSERT_EQ(row.cells.size(), 6u);
    EXPECT_EQ(row.cells[2], "'" + text) << "a formula starter is stored as text";
    EXPECT_EQ(row.cells[3], "3");
    EXPECT_EQ(row.cells[5], "New");
    EXPECT_EQ(ThanksText(), "THANKS !!");
    EXPECT_EQ(prefs_.GetInt("IsRated", 0), 1);
    EXPECT_FALSE(Active("Canvas/MainMenu/ShowRatePopup")) << "a rated game shows no RATE button";
    bool reported = false;
    // Searches the whole dumped event, so this holds for either sink layout; the exact layouts are
    // pinned in SavedDataTest.
    for (const json& e : analytics_.events()) reported = reported || e.dump().find("Reviews") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_TRUE(services_.urlOpener.Requested().empty());
    Run(1.1f);
    // Nothing was requested right after the send, so the store opens within the following 1.1 s,
    // and comparing the whole list also rules out a second request.
    EXPECT_EQ(services_.urlOpener.Requested(),
              std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.example.aisledash"});
    Run(1.5f);
    EXPECT_FALSE(Active("Canvas/RatePanel")) << "the popup closes itself after its thanks";
}

TEST_F(SettingsAndRatingTest, TwoStarsOpenNoStoreAndALongReviewIsCut) {
    // AllowRating is 1 as in the three-star test, so this setting cannot explain why no store
    // opens here.
    services_.remoteSettings.SetValue("AllowRating", "1");
    OpenRating();
    std::string huge;
    for (int i = 0; i < 1024 * 1024 / 3; ++i) huge += "愛";  // about 1 MB of three-byte characters
    Review(2, huge);
    ASSERT_EQ(services_.spreadsheet.rows().size(), 1u);
    // The limit counts characters while size() counts bytes, hence the factor 3. No apostrophe is
    // added to this text, or the size would be one more.
    EXPECT_EQ(services_.spreadsheet.rows()[0].cells[2].size(), Rate_Us::kMaxReviewChars * 3);
    Run(1.5f);
    EXPECT_TRUE(services_.urlOpener.Requested().empty());
}

// A sheet that failed (kept for later or lost) and no internet at all: the player is told, the
// game is not marked rated, and the form comes back after 2 s.
TEST_F(SettingsAndRatingTest, AFailedOrOfflineSendSaysSoAndKeepsTheGameUnrated) {
    for (const char* how : {"queued", "lost", "offline"}) {
        SCOPED_TRACE(how);
        world_.reset();
        ResetGameStatics();
        // Each pass boots online; the offline case cuts the connection only once the popup is
        // open.
        services_.SetOffline(false);
        services_.spreadsheet.SetOutcome(std::string(how) == "lost" ? eng::RecordingSpreadsheetClient::Outcome::Lost
                                                                    : eng::RecordingSpreadsheetClient::Outcome::Queued);
        OpenRating();
        if (std::string(how) == "offline") services_.SetOffline(true);
        // The recorder outlives the passes, so growth is compared instead of a total. Queued and
        // lost sends each add one entry, while an offline send adds none: it never reaches the
        // sheet.
        const size_t before = services_.spreadsheet.notStored().size();
        Review(5, "ok");
        EXPECT_EQ(ThanksText(), "Something Wrong with internet");
        EXPECT_TRUE(Active("Canvas/RatePanel/Window/Thanks"));
        EXPECT_EQ(services_.spreadsheet.notStored().size(), before + (std::string(how) == "offline" ? 0u : 1u));
        EXPECT_EQ(prefs_.GetInt("IsRated", 0), 0);
        Run(2.1f);
        EXPECT_TRUE(Active(kForm));
        EXPECT_FALSE(Active("Canvas/RatePanel/Window/Thanks"));
        EXPECT_TRUE(services_.urlOpener.Requested().empty());
    }
    // Checked after the loop, so it covers all three passes together.
    EXPECT_TRUE(services_.spreadsheet.rows().empty());
}

TEST_F(SettingsAndRatingTest, ClosingTwiceMakesTheOfferOneInFour) {
    OpenRating();
    Run(1.1f);  // the close button shows a second after the popup
    ASSERT_TRUE(Tap("Close"));
    EXPECT_FALSE(Active("Canvas/RatePanel"));
    // Reopened directly through the panel, without the menu button, so the hiding of the close
    // button must come from the panel's activation.
    Manager().RatePanel->SetActive(true);
    EXPECT_FALSE(Active("Canvas/RatePanel/Window/Close")) << "hidden again as the popup opens";
    Run(1.1f);
    ASSERT_TRUE(Tap("Close"));
    // A fresh install reads 2 for this key; only the value after the second close is fixed here,
    // not the one between.
    EXPECT_EQ(prefs_.GetInt("Rateus_Open", 0), 4);
}

TEST_F(SettingsAndRatingTest, TheCompleteLabelNamesTheLevelJustDone) {
    EXPECT_EQ(LevelId_Text2::Format(0, 0), "Level 01 完成");
    EXPECT_EQ(LevelId_Text2::Format(9, 0), "Level 10 完成");
    // The level is 0-based and shown plus one. For the largest int that sum no longer fits in 32
    // bits, so it has to be computed in a wider type.
    EXPECT_EQ(LevelId_Text2::Format(2147483647, 0), "Level 2147483648 完成");
    BootShippedGame(4);
    Manager().Complete();
    Run(0.1f);
    // Booted at index 4, the label reads 05 after Complete: it names the finished level and not
    // the next one.
    EXPECT_EQ(Obj("Canvas/CompleteScreen/LevelDone")->GetComponent<eng::Text>()->text, "Level 05 完成");
}

}  // namespace
}  // namespace game::test
