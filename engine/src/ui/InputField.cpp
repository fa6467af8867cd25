// Text entry: focus, typing from Input::inputString, Backspace, Return, paste, and the label
// that shows the typed text followed by the invisible end marker.
#include <cmath>

#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "ui/UiInternal.h"
#include "ui/Utf8.h"

namespace engine {
namespace {

bool IsAsciiLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char32_t c) {
  return c >= '0' && c <= '9';
}

char32_t LastOf(const std::string& s) {
  if (s.empty()) return 0;
  std::size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  char32_t cp = 0;
  if (!utf8::Next(s, i, cp)) return 0;
  return cp;
}

// The character as it may be added after `typed`, or 0 when the content type refuses it.
char32_t Accept(InputField::ContentType type, const std::string& typed, char32_t c) {
  using CT = InputField::ContentType;
  // Control characters never enter a one-line field; the end marker must stay the only one.
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x200B || c == 0xFEFF) return 0;
  switch (type) {
    case CT::Standard:
      return c;
    case CT::IntegerNumber:
      if (IsDigit(c) || (c == '-' && typed.empty())) return c;
      return 0;
    case CT::DecimalNumber:
      if (IsDigit(c) || (c == '-' && typed.empty())) return c;
      if (c == '.' && typed.find('.') == std::string::npos) return c;
      return 0;
    case CT::Alphanumeric:
      return (IsAsciiLetter(c) || IsDigit(c)) ? c : 0;
    case CT::Name: {
      const char32_t prev = LastOf(typed);
      if (c == ' ') return (typed.empty() || prev == ' ' || prev == '\'') ? 0 : c;
      if (c == '\'') return (typed.empty() || prev == ' ' || prev == '\'') ? 0 : c;
      const bool wordStart = typed.empty() || prev == ' ';
      if (IsAsciiLetter(c)) {
        if (wordStart && c >= 'a' && c <= 'z') return c - 'a' + 'A';
        if (!wordStart && prev != '\'' && c >= 'A' && c <= 'Z') return c - 'A' + 'a';
        return c;
      }
      // Letters beyond ASCII (accented names) pass; digits and punctuation do not.
      return c >= 0xC0 ? c : 0;
    }
  }
  return 0;
}

}  // namespace

std::string InputField::text() const {
  return typed_ + std::string(kEndMarker);
}

void InputField::SetTextWithoutNotify(std::string_view typed) {
  typed_.clear();
  Append(typed);
  ShowText();
}

void InputField::SetText(std::string_view typed) {
  const std::string before = typed_;
  SetTextWithoutNotify(typed);
  if (typed_ != before) onValueChanged.Invoke(text());
}

bool InputField::Append(std::string_view utf8) {
  bool changed = false;
  bool invalid = false;
  std::size_t count = utf8::Count(typed_);
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    if (!utf8::Next(utf8, i, cp)) {
      invalid = true;
      continue;
    }
    if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
    const char32_t accepted = Accept(contentType, typed_, cp);
    if (accepted == 0) continue;
    utf8::Append(typed_, accepted);
    ++count;
    changed = true;
  }
  if (invalid)
    Log::Warning("InputField '" + gameObject().name() + "': dropped invalid UTF-8 input");
  return changed;
}

void InputField::Serialize(Fields& f) {
  Selectable::Serialize(f);
  f("characterLimit", characterLimit);
  ui::ReadEnum(f, "contentType", contentType,
               {{"Standard", ContentType::Standard},
                {"IntegerNumber", ContentType::IntegerNumber},
                {"DecimalNumber", ContentType::DecimalNumber},
                {"Alphanumeric", ContentType::Alphanumeric},
                {"Name", ContentType::Name}});
  f("textComponent", textComponent);
  f("placeholder", placeholder);
  if (f.Has("text")) {
    std::string t;
    f("text", t);
    typed_.clear();
    Append(t);
  }
}

void InputField::FindLabels() {
  if (labelsFound_) return;
  labelsFound_ = true;
  GameObject& o = gameObject();
  if (!placeholder)
    if (GameObject* p = o.FindChild("Placeholder"))
      if (auto* g = p->GetComponent<Graphic>()) placeholder = g->ref<Graphic>();
  if (!textComponent) {
    if (GameObject* t = o.FindChild("Text"); t != nullptr && t->GetComponent<Text>() != nullptr) {
      textComponent = t->GetComponent<Text>()->ref<Text>();
    } else {
      std::vector<Text*> texts;
      o.GetComponentsInChildren<Text>(texts, true);
      for (Text* candidate : texts)
        if (static_cast<Graphic*>(candidate) != placeholder.get()) {
          textComponent = candidate->ref<Text>();
          break;
        }
    }
  }
}

void InputField::ShowText() {
  if (Text* label = textComponent.get()) {
    label->text = text();
    shown_ = label->text;
  }
  ShowPlaceholder();
}

// The hint shows in an empty field; once the field has the focus its caret takes the hint's
// place (a caret drawn across the hint's letters reads as a typo).
void InputField::ShowPlaceholder() {
  if (Graphic* p = placeholder.get()) p->SetEnabled(typed_.empty() && !focused_);
}

// A screen that writes the label itself (to clear the field, or to preset it) changes what the
// field holds. The label keeps the text exactly as the screen wrote it, without the end marker,
// until the player edits it (a screen that reads the label back and drops its last character
// then drops a real one, as on the platform this app was made for).
void InputField::AdoptLabelEdits() {
  Text* label = textComponent.get();
  if (label == nullptr || label->text == shown_) return;
  std::string written = label->text;
  if (written.ends_with(kEndMarker)) written.resize(written.size() - kEndMarker.size());
  typed_ = written;
  shown_ = label->text;
  ShowPlaceholder();
}

void InputField::Awake() {
  Selectable::Awake();
  FindLabels();
  ShowText();
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  FindLabels();
  ShowText();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  // Hidden or going away: the focus ends quietly, since the screen behind the listeners may be
  // closing.
  focused_ = false;
  if (Text* label = textComponent.get()) label->showCaret = false;
  ShowPlaceholder();
  if (EventSystem::currentSelectedGameObject() == &gameObject())
    EventSystem::SetSelectedGameObject(nullptr);
}

void InputField::Update() {
  Selectable::Update();
  AdoptLabelEdits();
  Text* label = textComponent.get();
  if (!focused_) {
    if (label != nullptr) label->showCaret = false;
    return;
  }
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  bool changed = false;
  const bool control = Input::GetKey(KeyCode::LeftControl);
  if (control && Input::GetKeyDown(KeyCode::V)) changed |= Append(Device::GetClipboard());
  if (!control) changed |= Append(Input::inputString());
  if (Input::GetKeyDown(KeyCode::Backspace) && !typed_.empty()) {
    utf8::PopBack(typed_);
    changed = true;
  }
  if (changed) {
    ShowText();
    onValueChanged.Invoke(text());
  }
  if (Input::GetKeyDown(KeyCode::Return)) {
    DeactivateInputField();
    return;
  }
  if ((label = textComponent.get()) != nullptr) {
    // The caret blinks about twice a second.
    label->showCaret = std::fmod(Time::realtimeSinceStartupAsDouble(), 1.0) < 0.55;
    label->caretColor = label->color;
  }
}

void InputField::ActivateInputField() {
  if (focused_ || !isActiveAndEnabled() || !IsInteractable()) return;
  focused_ = true;
  if (EventSystem::currentSelectedGameObject() != &gameObject())
    EventSystem::SetSelectedGameObject(&gameObject());
  if (Text* label = textComponent.get()) label->showCaret = true;
  ShowPlaceholder();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  if (Text* label = textComponent.get()) label->showCaret = false;
  ShowPlaceholder();
  if (EventSystem::currentSelectedGameObject() == &gameObject())
    EventSystem::SetSelectedGameObject(nullptr);
  onEndEdit.Invoke(text());
}

void InputField::OnPointerDown(const PointerEventData& /*e*/) {}

void InputField::OnSelect() {
  ActivateInputField();
}

void InputField::OnDeselect() {
  DeactivateInputField();
}

}  // namespace engine
