// Selectable (interactable state, pressed tint) and Button.
#include "ui/UiInternal.h"

namespace engine {

// Tints a target graphic to show whether a control can be used or is held down, and turns pointer
// events on a button into actions. The interactable flag, the canvas groups above and pressed_ all
// come together in ApplyTint, which runs on enable, on update and from SetPressed. A click goes
// through Press, which checks the state again, then runs the onClick listeners and after them the
// named actions.
void Selectable::Serialize(Fields& f) {
  f("interactable", interactable);
  f("targetGraphic", targetGraphic);
  f("pressedColor", pressedColor);
  f("disabledColor", disabledColor);
}

void Selectable::Awake() {
  if (!targetGraphic)
    if (auto* g = gameObject().GetComponent<Graphic>()) targetGraphic = g->ref<Graphic>();
}

void Selectable::OnEnable() {
  ApplyTint();
}

void Selectable::OnDisable() {
  // A control disabled while held would otherwise come back in pressedColor when enabled again.
  pressed_ = false;
  if (Graphic* g = targetGraphic.get()) g->stateTint = {1, 1, 1, 1};
}

void Selectable::Update() {
  // Reading the groups again on each update lets a change in a parent CanvasGroup show without any
  // notice to this control.
  ApplyTint();
}

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  for (const GameObject* o = &gameObject(); o != nullptr; o = o->parent()) {
    if (const auto* g = o->GetComponent<CanvasGroup>(); g != nullptr && g->enabled()) {
      if (!g->interactable) return false;
      // The group's own flag is tested before the climb stops, so it can shut out a blocking group
      // above it but not its own interactable = false.
      if (g->ignoreParentGroups) break;
    }
  }
  return true;
}

void Selectable::SetPressed(bool on) {
  pressed_ = on;
  ApplyTint();
}

void Selectable::ApplyTint() {
  // A graphic added after the control still becomes its target.
  if (!targetGraphic)
    if (auto* own = gameObject().GetComponent<Graphic>()) targetGraphic = own->ref<Graphic>();
  Graphic* g = targetGraphic.get();
  if (g == nullptr) return;
  // Disabled wins over pressed, so a control blocked while held shows disabledColor.
  if (!IsInteractable()) {
    g->stateTint = disabledColor;
  } else if (pressed_) {
    g->stateTint = pressedColor;
  } else {
    g->stateTint = {1, 1, 1, 1};
  }
}

void Button::Serialize(Fields& f) {
  Selectable::Serialize(f);
  // A single name and a list of names are both accepted; a single name becomes a list of one.
  if (const auto* raw = f.Raw("onClick"); raw != nullptr && raw->is_string()) {
    std::string one;
    f("onClick", one);
    onClickActions = {one};
  } else {
    f("onClick", onClickActions);
  }
  f("onClickTarget", onClickTarget);
  // Without the key onClickArg stays as it was, which keeps an explicit 0 distinct from no
  // argument.
  if (f.Has("onClickArg")) {
    int arg = 0;
    const auto* raw = f.Raw("onClickArg");
    if (raw->is_number_integer()) {
      f("onClickArg", arg);
      onClickArg = arg;
    } else {
      Log::Error("Button on '" + gameObject().name() + "': \"onClickArg\" must be a whole number");
    }
  }
  for (const auto& name : onClickActions) {
    if (!UiActions::Has(name)) {
      Log::Warning("Button on '" + gameObject().name() + "' names the unregistered action '" +
                   name + "'");
    } else if (UiActions::TakesArgument(name) && !onClickArg) {
      Log::Warning("Button on '" + gameObject().name() + "' binds '" + name +
                   "' without the \"onClickArg\" it needs");
    } else if (!UiActions::TakesArgument(name) && onClickArg) {
      Log::Warning("Button on '" + gameObject().name() + "' gives \"onClickArg\" to '" + name +
                   "', which takes none; it is ignored");
    }
  }
}

void Button::OnPointerDown(const PointerEventData& e) {
  if (e.button == 0 && IsInteractable()) SetPressed(true);
}

void Button::OnPointerUp(const PointerEventData& e) {
  // No IsInteractable test here: a button blocked while held must still drop pressed_ on release.
  if (e.button == 0) SetPressed(false);
}

void Button::OnPointerClick(const PointerEventData& e) {
  if (e.button != 0) return;
  Press();
}

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  // Keep this button alive while its listeners run: one of them may close its screen.
  auto keep = shared_from_this();
  onClick.Invoke();
  for (const auto& name : onClickActions)
    UiActions::Run(name, onClickTarget.get(), &gameObject(), onClickArg);
}

}  // namespace engine
