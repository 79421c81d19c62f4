/*
 * Collects a star rating and a text, sends them as one spreadsheet row and reacts once the sheet
 * has answered. SendReview starts the request and keeps its handle in pending_; Update polls that
 * handle and passes the result to Succeeded or Failed. Both show a message and schedule the next
 * step through Later. While pending_ is set the send button stays off and a second send is
 * refused, even if the popup is closed and opened again.
 */
#include "game/progression/Rate_Us.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/object/World.h"
#include "engine/core/platform/AppInfo.h"
#include "engine/core/platform/DeviceInfo.h"
#include "engine/core/platform/Reachability.h"
#include "engine/core/platform/RemoteSettings.h"
#include "engine/core/platform/Services.h"
#include "engine/core/platform/UrlOpener.h"
#include "engine/core/prefs/PreferenceStore.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/InputField.h"
#include "engine/core/ui/Text.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/presentation/AnimationControll.h"

void Rate_Us::Describe(eng::TypeBuilder<Rate_Us>& t) {
    t.Field("associatedSheet", &Rate_Us::associatedSheet)
        .Field("associatedWorksheet", &Rate_Us::associatedWorksheet)
        .Field("RatePanel", &Rate_Us::RatePanel)
        .Field("Thanks", &Rate_Us::Thanks)
        .Field("Stars", &Rate_Us::Stars)
        .Field("input_Field", &Rate_Us::input_Field)
        .Field("SendBtn", &Rate_Us::SendBtn)
        .Field("StarsCount", &Rate_Us::StarsCount)
        .Method("StarsClick", &Rate_Us::StarsClick)
        .Method("ShowSend", &Rate_Us::ShowSend)
        .Method("SendReview", &Rate_Us::SendReview)
        .Method("Close", &Rate_Us::Close)
        .Method("TestMsg", &Rate_Us::TestMsg);
}

// Counts UTF-8 lead bytes and cuts just before the one that would exceed the limit. For a two-byte
// letter followed by "a" and a limit of 1, the cut falls at byte 2, so the letter stays whole.
// Text within the limit comes back unchanged, and a limit of 0 gives an empty string.
std::string Rate_Us::Bounded(const std::string& text, size_t maxChars) {
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (chars == maxChars) return text.substr(0, i);
        ++chars;
    }
    return text;
}

void Rate_Us::SetSendInteractable(bool on) {
    if (SendBtn)
        if (eng::Button* b = SendBtn->GetComponent<eng::Button>()) b->interactable = on;
}

// Resets what the player sees and entered, but not pending_: a row still on its way from an
// earlier opening is finished by Update.
void Rate_Us::OnEnable() {
    for (eng::GameObject* s : Stars)
        if (s) s->SetActive(false);
    if (input_Field) input_Field->SetText("");
    if (RatePanel) RatePanel->SetActive(true);
    if (Thanks) Thanks->gameObject().SetActive(false);
    if (SendBtn) SendBtn->SetActive(true);
    SetSendInteractable(false);
    StarsCount = 0;
    if (eng::SpreadsheetClient* sheet = world().services().spreadsheet)
        sheet->ReadWorksheet(associatedSheet, associatedWorksheet);
}

void Rate_Us::StarsClick(int count) {
    // Clamped to the number of star objects, so a button wired with a larger count cannot store a
    // rating the popup has no stars for.
    const int n = eng::Mathf::Clamp(count, 0, static_cast<int>(Stars.size()));
    for (int i = 0; i < static_cast<int>(Stars.size()); ++i)
        if (Stars[static_cast<size_t>(i)]) Stars[static_cast<size_t>(i)]->SetActive(i < n);
    SetSendInteractable(!pending_);
    StarsCount = n;
}

// Also called after a failed send, to let the player try again with the stars still chosen.
void Rate_Us::ShowSend() { SetSendInteractable(StarsCount > 0 && !pending_); }

// The order of the cells is the column order of the sheet. A missing service gives an empty cell
// rather than a shorter row, so later columns do not shift.
std::vector<std::string> Rate_Us::Row(const std::string& review, const std::string& stars) const {
    const eng::Services& s = world().services();
    return {s.app ? s.app->ProductName() : "", s.app ? s.app->Version() : "", review, stars,
            s.device ? s.device->Model() : "", GameData::GameDesign()};
}

void Rate_Us::Later(std::function<void()> f, float seconds) {
    // On the level controller when there is one, so the step still comes after the popup is hidden.
    if (GameManager* gm = GameManager::Get()) gm->StartRoutine(GameManager::Delay(std::move(f), seconds));
    else StartRoutine(GameManager::Delay(std::move(f), seconds));
}

void Rate_Us::ShowMessage(const char* text) {
    if (Thanks) {
        Thanks->text = text;
        Thanks->gameObject().SetActive(true);
    }
    if (RatePanel) RatePanel->SetActive(false);
}

void Rate_Us::Failed() {
    ShowMessage("Something Wrong with internet");
    // The popup may be destroyed during the two-second wait, so the routine holds a weak handle
    // and does nothing when it is gone.
    eng::Weak<Rate_Us> self(this);
    Later(
        [self] {
            Rate_Us* r = self.Get();
            if (!r) return;
            if (r->RatePanel) r->RatePanel->SetActive(true);
            if (r->Thanks) r->Thanks->gameObject().SetActive(false);
            r->ShowSend();
        },
        2.0f);
}

void Rate_Us::SendReview() {
    if (pending_) return;  // one row at a time
    const std::string review = Bounded(input_Field ? input_Field->text : std::string(), kMaxReviewChars);
    const eng::Services& s = world().services();
    // Without a connection or a sheet nothing is sent; the failure message appears and the typed
    // text stays in the field for another try.
    if (!s.reachability || !s.reachability->IsReachable() || !s.spreadsheet) {
        Failed();
        return;
    }
    // Snapshots of what is sent: the stars can still be clicked while the row is under way, and
    // Succeeded must report and judge the rating that was stored.
    pendingText_ = review;
    pendingStars_ = StarsCount;
    SetSendInteractable(false);
    pending_ = s.spreadsheet->AppendRow(associatedSheet, associatedWorksheet, Row(review, std::to_string(StarsCount)));
    Update();  // a sheet that answers at once is handled in this frame
}

void Rate_Us::Update() {
    if (!pending_ || !pending_->done) return;
    const bool stored = pending_->stored;
    // Cleared before the result is handled, so one answer is handled once and ShowSend can enable
    // the button again after a failure.
    pending_ = nullptr;
    if (!stored) {
        Failed();
        return;
    }
    Succeeded();
}

void Rate_Us::Succeeded() {
    ShowMessage("THANKS !!");
    GameData::SetIsRated(1);
    // A rated game asks no more: the menu's RATE button goes with the popup.
    if (GameManager* gm = GameManager::Get(); gm && gm->RateBtn) gm->RateBtn->SetActive(false);
    // The event takes a shorter cut of the review than the row, again without splitting a
    // character.
    AnalyticsManager::SendAnalatics("Reviews", std::to_string(pendingStars_), Bounded(pendingText_, kMaxEventChars));
    eng::Weak<Rate_Us> self(this);
    Later(
        [self] {
            Rate_Us* r = self.Get();
            if (!r) return;
            // Inactive children are searched too. When an AnimationControll is found, closing is
            // left to its OnClick; otherwise the popup is simply switched off.
            if (AnimationControll* a = r->gameObject().GetComponentInChildren<AnimationControll>(true)) a->OnClick();
            else r->gameObject().SetActive(false);
        },
        2.0f);
    // One or two stars end here with the thanks; from three stars on the store page may follow.
    if (pendingStars_ <= 2) return;
    const eng::RemoteSettings* remote = world().services().remoteSettings;
    // The store page needs the remote value to be exactly "1"; a missing setting reads as empty
    // and keeps it shut.
    if (!remote || remote->GetString("AllowRating", "") != "1") return;
    const eng::AppInfo* app = world().services().app;
    if (!app) return;
    const std::string url = "https://play.google.com/store/apps/details?id=" + app->PackageIdentifier();
    eng::UrlOpener* opener = world().services().urlOpener;
    // The routine copies opener and url and does not touch the popup. It runs on the level
    // controller when there is one, since the popup may be hidden before the second is over.
    if (GameManager* gm = GameManager::Get())
        gm->StartRoutine(GameManager::Delay(
            [opener, url] {
                if (opener) opener->Open(url);
            },
            1.0f));
    else if (opener) StartRoutine(GameManager::Delay([opener, url] { opener->Open(url); }, 1.0f));
}

void Rate_Us::Close() {
    eng::PreferenceStore& prefs = world().prefs();
    // Counts how often the popup was closed. The sum saturates, so at the largest int it stays
    // there instead of wrapping to a negative number.
    prefs.SetInt(GameData::Keys::Rateus_Open,
                 eng::Mathf::AddSaturated(prefs.GetInt(GameData::Keys::Rateus_Open, GameData::kRateusOpenDefault), 1));
    gameObject().SetActive(false);
}

void Rate_Us::TestMsg() {
    const eng::Services& s = world().services();
    if (!s.reachability || !s.reachability->IsReachable() || !s.spreadsheet) return;
    std::vector<std::string> row = Row("Test Review", "Test Stars");
    // Row returns six cells with the design last, so five are sent.
    row.pop_back();  // the test row has no design column
    s.spreadsheet->AppendRow(associatedSheet, associatedWorksheet, std::move(row));
}
