// Text entry: focus by tap, typing (multi-byte included), Backspace, the end marker, limits,
// content types, ending the edit, and screens writing the label themselves.
#include <string>
#include <vector>

#include "engine/ui/UiTest.h"

using namespace engine;

namespace {

const std::string kMark = "\u200B";

class InputFieldTest : public ui_test::UiTest {
 protected:
  // A field at the screen centre with a "Text" label and a "Placeholder".
  InputField* MakeField() {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* box = MakeBox("Field", canvas, {540, 960}, {800, 120});
    box->AddComponent<Image>();
    GameObject* hint = MakeBox("Placeholder", box, {400, 60}, {760, 100});
    placeholder_ = hint->AddComponent<Text>();
    placeholder_->text = "Enter Name";
    GameObject* label = MakeBox("Text", box, {400, 60}, {760, 100});
    label_ = label->AddComponent<Text>();
    return box->AddComponent<InputField>();
  }
  void Type(std::string_view utf8) {
    Input::FeedText(utf8);
    Frame();
  }
  void Key(KeyCode k) {
    Input::FeedKey(k, true);
    Frame();
    Input::FeedKey(k, false);
    Frame();
  }
  Text* label_ = nullptr;
  Text* placeholder_ = nullptr;
};

TEST_F(InputFieldTest, TypingNeedsFocusAndTheTextEndsWithTheMarker) {
  InputField* field = MakeField();
  Frame();
  EXPECT_EQ(field->text(), kMark);
  EXPECT_EQ(label_->text, kMark);
  EXPECT_TRUE(placeholder_->enabled());

  Type("12");  // not focused yet: ignored
  EXPECT_EQ(field->typedText(), "");

  Tap({540, 960});
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), &field->gameObject());
  EXPECT_FALSE(placeholder_->enabled()) << "the focused field's caret takes the hint's place";
  Type("Ra");
  Type("j ₹ü😀");
  EXPECT_EQ(field->typedText(), "Raj ₹ü😀");
  EXPECT_EQ(field->text(), "Raj ₹ü😀" + kMark);
  EXPECT_EQ(label_->text, field->text());
  EXPECT_FALSE(placeholder_->enabled());
  EXPECT_TRUE(label_->showCaret);  // a fraction of a second after focusing: the caret is on

  // Backspace takes one whole character, however many bytes it has.
  const std::vector<std::string> after{"Raj ₹ü", "Raj ₹", "Raj ", "Raj"};
  for (const auto& want : after) {
    Key(KeyCode::Backspace);
    EXPECT_EQ(field->typedText(), want);
    EXPECT_EQ(field->text(), want + kMark);
  }
}

TEST_F(InputFieldTest, EmptyTextIsSafe) {
  InputField* field = MakeField();
  Tap({540, 960});
  Key(KeyCode::Backspace);
  Key(KeyCode::Backspace);
  EXPECT_EQ(field->text(), kMark);
  field->SetText("");
  Type("");
  EXPECT_EQ(field->text(), kMark);
  // The screens drop the last character before checking a length: nothing typed is length 0.
  std::string read = label_->text;
  read.resize(read.size() - kMark.size());
  EXPECT_TRUE(read.empty());
  EXPECT_TRUE(log().Errors().empty());
}

TEST_F(InputFieldTest, LimitsAndContentTypes) {
  struct Case {
    InputField::ContentType type;
    int limit;
    const char* typed;
    const char* kept;
  };
  using CT = InputField::ContentType;
  const Case cases[] = {
      {CT::Standard, 0, "a\tb\nc", "abc"},  // control characters never enter a field
      {CT::Standard, 4, "₹ü😀xyz", "₹ü😀x"},  // the limit counts characters, not bytes
      {CT::IntegerNumber, 10, "-9a8-7.5 ", "-9875"},
      {CT::IntegerNumber, 10, "98765432109", "9876543210"},
      {CT::DecimalNumber, 0, "1.2.5x", "1.25"},
      {CT::Alphanumeric, 0, "Ab_9 é!", "Ab9"},
      {CT::Name, 0, " john  o'neil3", "John O'neil"},
      {CT::Standard, 0, "x\u200By", "xy"},  // the marker cannot be typed
  };
  InputField* field = MakeField();
  Tap({540, 960});
  for (const Case& c : cases) {
    field->contentType = c.type;
    field->characterLimit = c.limit;
    field->SetText("");
    Type(c.typed);
    EXPECT_EQ(field->typedText(), c.kept) << c.typed;
  }
  // Bytes that are no UTF-8 are dropped, with a warning.
  field->contentType = CT::Standard;
  field->characterLimit = 0;
  field->SetText("");
  Type(std::string("ok\xff\xc3"));
  EXPECT_EQ(field->typedText(), "ok");
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "invalid UTF-8"));
}

TEST_F(InputFieldTest, ReturnOrATapElsewhereEndsTheEdit) {
  InputField* field = MakeField();
  std::vector<std::string> changed, ended;
  field->onValueChanged.Add([&](const std::string& t) { changed.push_back(t); });
  field->onEndEdit.Add([&](const std::string& t) { ended.push_back(t); });
  Tap({540, 960});
  Type("98");
  EXPECT_EQ(changed, (std::vector<std::string>{"98" + kMark}));
  Key(KeyCode::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(label_->showCaret);
  EXPECT_EQ(ended, (std::vector<std::string>{"98" + kMark}));
  Type("7");
  EXPECT_EQ(field->typedText(), "98");

  Tap({540, 960});
  Type("7");
  Tap({100, 100});  // empty screen
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended.back(), "987" + kMark);
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);

  // Not interactable: a tap does not focus it.
  field->interactable = false;
  Tap({540, 960});
  EXPECT_FALSE(field->isFocused());
}

TEST_F(InputFieldTest, ALabelWrittenByAScreenBecomesTheText) {
  InputField* field = MakeField();
  Tap({540, 960});
  Type("hello");
  label_->text = "";  // a screen clearing the field through its label
  Frame();
  EXPECT_EQ(field->typedText(), "");
  EXPECT_EQ(label_->text, "");  // shown as the screen wrote it
  label_->text = "200";         // presetting it
  Frame();
  EXPECT_EQ(field->text(), "200" + kMark);
  EXPECT_EQ(label_->text, "200");  // the end marker comes back with the next edit
  Type("5");
  EXPECT_EQ(label_->text, "2005" + kMark);
}

}  // namespace
