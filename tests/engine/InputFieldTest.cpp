// The text box of the rating popup: typing, deleting whole characters, the limit, ending the edit.
#include "engine/core/ui/Input.h"
#include "engine/core/ui/InputField.h"
#include "engine/core/ui/Text.h"
#include "tests/engine/TestComponents.h"

namespace eng::test {
namespace {

// Plays the user of a text box by feeding typed text and key states to the world's input. Input is
// followed by a frame before a test looks at the field, its label or its placeholder. The ended
// counter tells how often the field reported the end of an edit.
class InputFieldTest : public CoreFixture {
protected:
    InputFieldTest() {
        RegisterTestTypesOnce();
        MakeWorld();
        GameObject* box = world().CreateObject("Box");
        label = world().CreateObject("Label", &box->transform())->AddComponent<Text>();
        hint = world().CreateObject("Hint", &box->transform());
        field = box->AddComponent<InputField>();
        field->textComponent = label;
        field->placeholder = hint;
        field->onEndEdit.AddListener([this] { ++ended; });
        Frames(1);
    }
    void Type(const std::string& s) {
        world().input().AddTypedText(s);
        Frames(1);
    }
    // The frame after the release makes a second Press of the same key a new press instead of one
    // held down.
    void Press(Key k) {
        world().input().SetKey(k, true);
        Frames(1);
        world().input().SetKey(k, false);
        Frames(1);
    }
    Text* label = nullptr;
    GameObject* hint = nullptr;
    InputField* field = nullptr;
    int ended = 0;
};

TEST_F(InputFieldTest, TypesOnlyWhenFocusedAndDeletesWholeCharacters) {
    EXPECT_TRUE(hint->activeSelf());
    Type("ignored");
    EXPECT_EQ(field->text, "");
    field->OnPointerClick({});
    Type("Sch\xC3\xB6n \xE5\xAE\x8C");  // "Schön 完"
    EXPECT_EQ(label->text, "Sch\xC3\xB6n \xE5\xAE\x8C");
    EXPECT_FALSE(hint->activeSelf());
    // These three presses remove the three-byte character, the space and the n. The two-byte ö
    // goes with the fourth.
    Press(Key::Backspace);
    Press(Key::Backspace);
    Press(Key::Backspace);
    EXPECT_EQ(field->text, "Sch\xC3\xB6") << "each Backspace removes one character, however many bytes";
    Press(Key::Backspace);
    EXPECT_EQ(field->text, "Sch");
    Type("\x01\x7F!");
    EXPECT_EQ(field->text, "Sch!") << "control characters are dropped";
}

TEST_F(InputFieldTest, LimitCountsCharactersAndReturnEndsTheEdit) {
    field->characterLimit = 3;
    field->ActivateInputField();
    // Two characters of three bytes each leave room for one more under the limit of 3, so a is
    // taken and b is dropped.
    Type(
        "\xE5\xAE\x8C\xE6\x88\x90"
        "ab");  // 完成ab
    EXPECT_EQ(field->text,
              "\xE5\xAE\x8C\xE6\x88\x90"
              "a");
    EXPECT_EQ(ended, 0);
    // Return arrives here as a typed newline, which ends the edit and is not stored.
    Type("\n");
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(field->isFocused());
    Type("zz");
    EXPECT_EQ(InputField::CharacterCount(field->text), 3u);
}

}  // namespace
}  // namespace eng::test
