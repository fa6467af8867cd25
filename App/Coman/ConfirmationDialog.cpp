/*
 * Fills in a copy of the dialog template by looking up each label and button by its child path. A
 * missing object or component is skipped on its own, so the remaining parts are still set up.
 */
#include "Coman/ConfirmationDialog.h"

#include "Coman/ButtonExtension.h"
#include "engine/UI.h"

namespace {

engine::Text* LabelAt(engine::GameObject& root, const char* path) {
  engine::GameObject* o = root.FindByPath(path);
  return o ? o->GetComponent<engine::Text>() : nullptr;
}

engine::Button* ButtonAt(engine::GameObject& root, const char* path) {
  engine::GameObject* o = root.FindByPath(path);
  return o ? o->GetComponent<engine::Button>() : nullptr;
}

}  // namespace

// Call this once per copy: listeners add up, so a second call would make each click run both sets
// of handlers.
void SetUpConfirmationDialog(engine::GameObject& dialog, const std::string& message, int fontSize,
                             std::function<void(int)> onNo, std::function<void(int)> onYes,
                             std::function<void(int)> onHide) {
  if (engine::Text* text = LabelAt(dialog, "1/0/0")) {
    text->fontSize = fontSize;
    text->text = message;
  }
  if (engine::Text* no = LabelAt(dialog, "1/1/0/0/0")) no->fontSize = fontSize;
  if (engine::Text* yes = LabelAt(dialog, "1/1/1/0/0")) yes->fontSize = fontSize;
  ButtonExtension::AddEventListener(ButtonAt(dialog, "1/1/0/0"), 0, std::move(onNo));
  ButtonExtension::AddEventListener(ButtonAt(dialog, "1/1/1/0"), 0, std::move(onYes));
  // Copied here because the backdrop needs the same handler; only the last use may move it.
  ButtonExtension::AddEventListener(ButtonAt(dialog, "2/0"), 0, onHide);
  ButtonExtension::AddEventListener(ButtonAt(dialog, "0"), 0, std::move(onHide));
}
