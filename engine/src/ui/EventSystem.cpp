// Pointer events for the UI: press, release, click and drag, from the frame's pointer records.
#include <array>
#include <memory>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "ui/UiInternal.h"

namespace engine {
namespace {

// Buttons 0 to 2 are tracked, each with its own PressState, so presses can overlap.
constexpr int kButtons = 3;

// One button's press, from Press until Release, Cancel or Reset. The press and drag objects can
// differ: a press on a button inside a scrolling list can click the button or drag the list.
struct PressState {
  bool down = false;
  Ref<GameObject> press;  // gets pointer up, and the click
  Ref<GameObject> drag;   // gets the drag events
  bool dragging = false;
  // Set by Press and cleared once a different object takes over the gesture as a drag.
  bool eligibleForClick = false;
  Vec2 pressPosition;
  // The latest pointer position seen by this press; Move measures its delta from here.
  Vec2 last;
};

struct State {
  int hookId = 0;
  std::array<PressState, kButtons> buttons;
  Ref<GameObject> selected;
  float dragThreshold = 24.0f;
};

State& S() {
  static State s;
  return s;
}

// The enabled components of `o` that implement I (kept alive while they are called).
template <class I>
std::vector<std::shared_ptr<Component>> HandlersOn(const GameObject& o) {
  std::vector<std::shared_ptr<Component>> out;
  // An inactive object reports no handlers, so HandlerObject passes over it and tries its parent.
  if (!o.IsAlive() || !o.activeInHierarchy()) return out;
  for (const auto& c : o.components())
    if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get()) != nullptr) out.push_back(c);
  return out;
}

// The first object from `o` up through its parents with a handler of kind I.
template <class I>
GameObject* HandlerObject(GameObject* o) {
  for (; o != nullptr; o = o->parent())
    if (!HandlersOn<I>(*o).empty()) return o;
  return nullptr;
}

template <class I, class Call>
bool Send(GameObject* o, Call call) {
  if (o == nullptr) return false;
  auto handlers = HandlersOn<I>(*o);
  for (auto& c : handlers)
    if (c->isActiveAndEnabled()) call(*dynamic_cast<I*>(c.get()));
  return !handlers.empty();
}

// One handler that declines the threshold is enough to let the object's drag start at the first
// movement.
bool WantsThreshold(GameObject* o) {
  for (auto& c : HandlersOn<IDragHandler>(*o))
    if (!dynamic_cast<IDragHandler*>(c.get())->UsesDragThreshold()) return false;
  return true;
}

Selectable* SelectableUp(GameObject* o) {
  for (; o != nullptr; o = o->parent())
    if (auto* s = o->GetComponent<Selectable>(); s != nullptr && s->isActiveAndEnabled()) return s;
  return nullptr;
}

// The new selection is stored before OnDeselect runs, so that callback already sees it. If the
// callback selects something else, the check before OnSelect fails and `o` is not told it was
// selected. Selecting the current object again sends nothing.
void Select(GameObject* o) {
  State& s = S();
  GameObject* current = s.selected.get();
  if (current == o) return;
  s.selected = o != nullptr ? o->ref() : Ref<GameObject>();
  if (current != nullptr)
    if (auto* sel = current->GetComponent<Selectable>()) sel->OnDeselect();
  if (o != nullptr && s.selected.get() == o)
    if (auto* sel = o->GetComponent<Selectable>()) sel->OnSelect();
}

PointerEventData DataFor(const PressState& st, Vec2 position, Vec2 delta, int button) {
  PointerEventData e;
  e.position = position;
  e.delta = delta;
  e.button = button;
  e.pressPosition = st.pressPosition;
  return e;
}

// Ends a press whose release never came (a new press arrived first): let go without a click.
void Cancel(int b) {
  PressState& st = S().buttons[static_cast<std::size_t>(b)];
  const PressState was = st;
  // The slot is cleared before any handler runs; the events below work from the copy.
  st = PressState{};
  const PointerEventData e = DataFor(was, was.last, {}, b);
  Send<IPointerUpHandler>(was.press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  if (was.dragging)
    Send<IEndDragHandler>(was.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
}

void Press(int b, Vec2 pos) {
  PressState& st = S().buttons[static_cast<std::size_t>(b)];
  if (st.down) Cancel(b);
  GameObject* hit = EventSystem::Raycast(pos);
  // Only button 0 changes the selection. Pressing where no Selectable is found clears it.
  if (b == 0) {
    Selectable* sel = SelectableUp(hit);
    Select(sel != nullptr ? &sel->gameObject() : nullptr);
  }
  st = PressState{};
  st.down = true;
  st.pressPosition = pos;
  st.last = pos;
  st.eligibleForClick = true;
  const PointerEventData e = DataFor(st, pos, {}, b);
  GameObject* pressed = HandlerObject<IPointerDownHandler>(hit);
  Send<IPointerDownHandler>(pressed, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
  // An object that handles clicks but not pointer down can still become the pressed one, and so
  // receive its click.
  if (pressed == nullptr) pressed = HandlerObject<IPointerClickHandler>(hit);
  if (pressed != nullptr && pressed->IsAlive()) st.press = pressed->ref();
  if (GameObject* d = HandlerObject<IDragHandler>(hit); d != nullptr && d->IsAlive())
    st.drag = d->ref();
}

void Move(int b, Vec2 pos) {
  PressState& st = S().buttons[static_cast<std::size_t>(b)];
  // Must be taken before last is overwritten: from (10, 10) to (14, 9) the delta is (4, -1).
  const Vec2 delta = pos - st.last;
  st.last = pos;
  GameObject* drag = st.drag.get();
  if (drag == nullptr) return;
  const PointerEventData e = DataFor(st, pos, delta, b);
  if (!st.dragging) {
    // Measured from the press position, so slow movement adds up over frames. With the default of
    // 24, a press at (100, 100) moved to (110, 110) is about 14 away and waits; at (120, 120) it
    // is about 28 away and the drag begins.
    const bool farEnough = (pos - st.pressPosition).Length() >= S().dragThreshold;
    if (!farEnough && WantsThreshold(drag)) return;
    st.dragging = true;
    Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    // Another object took the gesture over: the pressed one is let go without a click.
    if (GameObject* pressed = st.press.get(); pressed != nullptr && pressed != drag) {
      Send<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
      // Clearing press keeps Release from sending this object a second pointer up.
      st.press.reset();
      st.eligibleForClick = false;
    }
  }
  // Read again because the handlers called above may have destroyed the object or called Reset.
  if ((drag = st.drag.get()) != nullptr)
    Send<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(e); });
}

void Release(int b, Vec2 pos) {
  PressState& st = S().buttons[static_cast<std::size_t>(b)];
  // A release with no tracked press, for example after Reset, is ignored.
  if (!st.down) return;
  const PressState was = st;
  st = PressState{};
  const PointerEventData e = DataFor(was, pos, {}, b);
  GameObject* pressed = was.press.get();
  Send<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  // The click needs the release to resolve to the same handler object, not the same graphic.
  // Pressing a button's label and releasing on its background still clicks; releasing outside the
  // button does not.
  if (pressed != nullptr && was.eligibleForClick && pressed->IsAlive() &&
      HandlerObject<IPointerClickHandler>(EventSystem::Raycast(pos)) == pressed)
    Send<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
  if (was.dragging)
    Send<IEndDragHandler>(was.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
}

}  // namespace

void EventSystem::Install() {
  State& s = S();
  // The frame loop drops every hook when it shuts down; removing first keeps one hook.
  if (s.hookId != 0) Engine::RemoveInputHook(s.hookId);
  s.hookId = Engine::AddInputHook([] { EventSystem::ProcessFrame(); });
}

// Forgets presses and selection without sending pointer up, end drag or OnDeselect. The input hook
// and the drag threshold stay.
void EventSystem::Reset() {
  State& s = S();
  s.buttons = {};
  s.selected.reset();
}

// Walks the items from last to first, so where two overlap the later one wins. A clipped item can
// only be hit inside its clip rect.
GameObject* EventSystem::Raycast(Vec2 position) {
  const auto items = ui::CollectItems();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!it->raycastable) continue;
    if (it->clipped && !it->clip.Contains(position)) continue;
    if (it->rect.Contains(position)) return &it->graphic->gameObject();
  }
  return nullptr;
}

bool EventSystem::IsPointerOverGameObject() {
  return Raycast(Input::mousePosition()) != nullptr;
}

GameObject* EventSystem::currentSelectedGameObject() {
  return S().selected.get();
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
  Select(object);
}

float EventSystem::dragThreshold() {
  return S().dragThreshold;
}
void EventSystem::SetDragThreshold(float pixels) {
  // At 0 any distance is far enough, so a drag starts with the first movement.
  S().dragThreshold = pixels < 0 ? 0 : pixels;
}

void EventSystem::ProcessFrame() {
  State& s = S();
  // A selection whose object went away or was hidden is dropped.
  if (GameObject* sel = s.selected.get(); sel == nullptr || !sel->activeInHierarchy())
    s.selected.reset();
  const auto events = Input::PointerEventsThisFrame();
  for (const PointerEventRecord& ev : events) {
    // The pointer got here first; presses that are held follow it.
    for (int b = 0; b < kButtons; ++b) {
      const PressState& st = s.buttons[static_cast<std::size_t>(b)];
      // Moving before the button change lets a release at a new position deliver its last drag
      // step first. An unchanged position is skipped, so no zero-length drag is sent.
      if (st.down && !(st.last == ev.position)) Move(b, ev.position);
    }
    // A record for any other button has still moved the held presses above.
    if (ev.button < 0 || ev.button >= kButtons) continue;
    if (ev.down) {
      Press(ev.button, ev.position);
    } else {
      Release(ev.button, ev.position);
    }
  }
}

}  // namespace engine
