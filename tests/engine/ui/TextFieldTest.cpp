// Typing into a text field: the tap that gives it the keyboard, typed and pasted text, backspace,
// return, a tap elsewhere, and text that is bounded without cutting a character in two.
#include "UITestScene.h"

#include "engine/ui/TextField.h"

using namespace engine;
using uitest::UIScene;

namespace {

// Drives a text field through the input system and checks its text, label and hold on the
// keyboard. The fixture adds the field to the panel of the shared interface scene and counts its
// change and submit events. Input is fed first and takes effect in the frame run after it, so the
// helpers pair the two and a test can check the result at once. A field must be tapped before
// typing reaches it.
class TextFieldTest : public UIScene {
  protected:
    void SetUp() override {
        // The base scene comes first because it provides the panel that the field is attached to.
        UIScene::SetUp();
        RectTransform* rt = RectTransform::Create("Field", panel->transform());
        rt->Place({0.5f, 0.5f}, {0, 170}, {400, 120});
        rt->gameObject()->AddComponent<Image>();
        rt->gameObject()->AddComponent<Button>();
        RectTransform* text = RectTransform::Create("Text", rt->transform());
        text->Stretch();
        field = rt->gameObject()->AddComponent<TextField>();
        field->label = text->gameObject()->AddComponent<Label>();
        field->placeholder = "TAP TO TYPE";
        // A limit in bytes, not characters, which matters as soon as the text holds anything
        // beyond ASCII.
        field->maxBytes = 8;
        // Keeps letters and digits, upper case: what a code field does.
        field->normalize = [](const std::string& typed) {
            std::string out;
            for (char c : typed)
                if (std::isalnum(static_cast<unsigned char>(c))) out.push_back(static_cast<char>(std::toupper(c)));
            return out;
        };
        subs += field->onSubmit.Subscribe([this] { ++submits; });
        subs += field->onChanged.Subscribe([this] { ++changes; });
        // One frame passes before the test body, which may read the placeholder from the label
        // straight away.
        engine.RunFrames(1);
    }
    void Type(const std::string& text) {
        Input::FeedText(text);
        engine.RunFrames(1);
    }
    // Press and release each get a frame of their own, so the key is up again before the next
    // Press.
    void Press(KeyCode key) {
        Input::FeedKey(key, true);
        engine.RunFrames(1);
        Input::FeedKey(key, false);
        engine.RunFrames(1);
    }

    TextField* field = nullptr;
    int submits = 0;
    int changes = 0;
    // Holds the subscriptions whose callbacks write to the counters. Declared last, it is
    // destroyed before them.
    SubscriptionSet subs;
};

TEST_F(TextFieldTest, ATapGivesTheKeyboardTypingEditsAndATapElsewhereTakesItAway) {
    EXPECT_EQ(field->label->text, "TAP TO TYPE");
    Type("abc");
    EXPECT_EQ(field->text(), "") << "nothing is typed into a field without the keyboard";

    Tap({960, 540 + 170});
    ASSERT_TRUE(field->focused());
    EXPECT_TRUE(Input::textInputActive()) << "the platform's keyboard is asked for";
    Type("ab-c d");
    EXPECT_EQ(field->text(), "ABCD");
    EXPECT_EQ(field->label->text, "ABCD|") << "a caret while typing";
    Press(keys::Backspace);
    EXPECT_EQ(field->text(), "ABC");
    Press(keys::Return);
    EXPECT_EQ(submits, 1);
    // One change for the whole of "ab-c d" and one for the backspace. Return submits without
    // changing the text, and the "abc" typed before the tap counted for nothing.
    EXPECT_EQ(changes, 2);

    Tap({960, 540}); // the button below
    EXPECT_FALSE(field->focused());
    EXPECT_FALSE(Input::textInputActive());
    EXPECT_EQ(clicks, 1) << "the tap that takes the keyboard away still presses what it lands on";
    EXPECT_EQ(field->label->text, "ABC");
    Type("x");
    Press(keys::Backspace);
    EXPECT_EQ(field->text(), "ABC") << "keys go nowhere once the field lost the keyboard";

    field->SetText("");
    EXPECT_EQ(field->label->text, "TAP TO TYPE");
}

TEST_F(TextFieldTest, TextIsBoundedWithoutCuttingACharacter) {
    // The fixture's filter would drop the accented characters before the limit could be tested.
    field->normalize = nullptr;
    field->maxBytes = 5;
    Tap({960, 540 + 170});
    struct Case {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"abcdefgh", "abcde"},         // a paste longer than the field
        {"ab\xC3\xA9\xC3\xA9", "ab\xC3\xA9"}, // "abéé": the second é would not fit whole
        {"\xE2\x82\xAC\xE2\x82\xAC", "\xE2\x82\xAC"}, // two euro signs, three bytes each
    };
    for (const Case& c : cases) {
        // Room is counted from what the field already holds, so each case starts empty. Clearing
        // the text leaves the keyboard with the field, and the one tap above serves all cases.
        field->SetText("");
        Type(c.typed);
        EXPECT_EQ(field->text(), c.kept) << c.typed;
    }
    field->SetText("");
    Type("a\xC3\xA9");
    Press(keys::Backspace);
    EXPECT_EQ(field->text(), "a") << "backspace takes the whole character";
    // The "a" takes one of the five bytes, which leaves room for four of the hundred thousand.
    Type(std::string(100000, 'x'));
    EXPECT_EQ(field->text(), "axxxx") << "a huge paste is bounded";
}

TEST_F(TextFieldTest, HidingTheFieldPutsTheKeyboardAway) {
    Tap({960, 540 + 170});
    ASSERT_TRUE(field->focused());
    EXPECT_EQ(TextField::Focused(), field);
    // No frame is run after this, so the field must give up the keyboard within the call itself.
    field->gameObject()->SetActive(false);
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(TextField::Focused(), nullptr);
    EXPECT_FALSE(Input::textInputActive());
}

} // namespace
