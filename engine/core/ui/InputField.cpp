/*
 * Turns the frame's typed text and key presses into edits of one string, then mirrors that string
 * into the label and the placeholder. Focus gates the editing: Update does nothing without it, and
 * a line break or Return ends it through DeactivateInputField, which fires onEndEdit. Focus
 * changes go through SetFocused, so that requests for the platform's keyboard stay paired with
 * releases.
 */
#include "engine/core/ui/InputField.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/object/World.h"
#include "engine/core/ui/Input.h"
#include "engine/core/ui/Text.h"

namespace eng {

void InputField::Describe(TypeBuilder<InputField>& t) {
    t.Field("text", &InputField::text)
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("interactable", &InputField::interactable)
        .Field("onEndEdit", &InputField::onEndEdit)
        .Method("ActivateInputField", &InputField::ActivateInputField)
        .Method("DeactivateInputField", &InputField::DeactivateInputField)
        .Method("SetText", &InputField::SetText);
}

// Continuation bytes have the top bits 10, so they are skipped: "é" is C3 A9, and only C3 counts,
// giving 1.
size_t InputField::CharacterCount(const std::string& s) {
    size_t n = 0;
    for (const char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;  // count lead bytes only
    return n;
}

void InputField::ActivateInputField() {
    if (interactable && isActiveAndEnabled()) SetFocused(true);
}

void InputField::SetFocused(bool focused) {
    // Input counts requests from all fields, so repeating the same state would add a request twice
    // or drop one that another field still holds.
    if (focused == focused_) return;
    focused_ = focused;
    world().input().RequestTextInput(focused);
}

// Focus goes before the event runs, so a handler that calls this again returns at once and
// onEndEdit fires once per edit. OnDisable calls SetFocused directly and ends the edit without the
// event.
void InputField::DeactivateInputField() {
    if (!focused_) return;
    SetFocused(false);
    onEndEdit.Invoke();
}

void InputField::SetText(const std::string& value) {
    text = value;
    Refresh();
}

void InputField::Refresh() {
    if (textComponent) textComponent->text = text;
    if (placeholder) placeholder->SetActive(text.empty());
}

void InputField::Update() {
    if (!focused_) return;
    const Input& in = world().input();
    bool changed = false;
    const std::string& typed = in.typedText();
    for (size_t i = 0; i < typed.size();) {
        const unsigned char c = static_cast<unsigned char>(typed[i]);
        if (c == '\n' || c == '\r') {
            // The label is brought up to date before onEndEdit handlers run. Whatever was typed
            // after the line break is dropped.
            if (changed) Refresh();
            DeactivateInputField();
            return;
        }
        // One whole character at a time: its length comes from its lead byte.
        size_t len = 1;
        if (c >= 0xF0) len = 4;
        else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        else if (c >= 0x80) {  // a stray continuation byte: drop it
            ++i;
            continue;
        }
        // Counted anew for each character because text grows inside the loop. Once full, further
        // characters are still stepped over, so a later line break is seen.
        const bool full = characterLimit > 0 && CharacterCount(text) >= static_cast<size_t>(characterLimit);
        // Control characters and a sequence cut short at the end of the input are skipped.
        if (c >= 0x20 && c != 0x7F && !full && i + len <= typed.size()) {
            text.append(typed, i, len);
            changed = true;
        }
        i += len;
    }
    if (in.GetKeyDown(Key::Backspace) && !text.empty()) {
        // Steps back over continuation bytes, then cuts at the lead byte: "aé" is 61 C3 A9, end
        // moves from 3 to 2, and erase(1) leaves "a".
        size_t end = text.size();
        while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80) --end;
        text.erase(end > 0 ? end - 1 : 0);
        changed = true;
    }
    if (changed) Refresh();
    if (in.GetKeyDown(Key::Return)) DeactivateInputField();
}

}  // namespace eng
