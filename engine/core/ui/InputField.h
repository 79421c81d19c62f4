#pragma once
#include <string>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/content/Event.h"
#include "engine/core/ui/PointerHandler.h"

namespace eng {

class Text;

// A one-line text box: a tap gives it the keyboard, typed text (UTF-8) goes into `text`,
// Backspace removes the last character, Return ends the edit. The placeholder shows while
// the text is empty.
class InputField final : public Component, public PointerHandler {
public:
    std::string text;
    Text* textComponent = nullptr;
    GameObject* placeholder = nullptr;
    int characterLimit = 0;  // 0: no limit (counted in characters, not bytes)
    bool interactable = true;
    Event onEndEdit;

    InputField() { Listen(kUpdate); }
    static void Describe(TypeBuilder<InputField>& t);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    void SetText(const std::string& value);

    void OnPointerClick(const PointerEventData&) override { ActivateInputField(); }
    void Start() override { Refresh(); }
    void Update() override;
    void OnDisable() override { SetFocused(false); }

    // Number of UTF-8 characters in a text.
    static size_t CharacterCount(const std::string& s);

private:
    void Refresh();
    void SetFocused(bool focused);  // and asks for the keyboard while focused
    bool focused_ = false;
};

}  // namespace eng
