#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/platform/SpreadsheetClient.h"

namespace eng {
class InputField;
class Text;
}  // namespace eng

// The rating popup: stars, a written review, send and close. A review is one row of the online
// spreadsheet (product, version, text, stars, device, ramp design); a good rating then opens the
// store page. The player is thanked, and the game counts as rated, only once the row is stored.
class Rate_Us : public eng::Component {
public:
    std::string associatedSheet;
    std::string associatedWorksheet;
    eng::GameObject* RatePanel = nullptr;
    eng::Text* Thanks = nullptr;
    std::vector<eng::GameObject*> Stars;
    eng::InputField* input_Field = nullptr;
    eng::GameObject* SendBtn = nullptr;
    int32_t StarsCount = 0;

    // A review is at most this many characters; the analytics event carries fewer.
    static constexpr size_t kMaxReviewChars = 2000;
    static constexpr size_t kMaxEventChars = 100;

    Rate_Us() { Listen(kUpdate); }
    static void Describe(eng::TypeBuilder<Rate_Us>& t);

    void OnEnable() override;
    void Update() override;

    void StarsClick(int count);
    void ShowSend();
    void SendReview();
    void Close();
    void TestMsg();

    // The first `maxChars` characters of UTF-8 text (never cutting one in half).
    static std::string Bounded(const std::string& text, size_t maxChars);
    bool sending() const { return pending_ != nullptr; }

private:
    std::vector<std::string> Row(const std::string& review, const std::string& stars) const;
    void ShowMessage(const char* text);
    void Failed();
    void Succeeded();
    void Later(std::function<void()> f, float seconds);
    void SetSendInteractable(bool on);

    eng::SpreadsheetClient::Handle pending_;
    std::string pendingText_;
    int32_t pendingStars_ = 0;
};
