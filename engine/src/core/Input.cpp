/*
 * Turns queued key, pointer and text events into input state that holds still for a frame. The
 * Feed functions only append to the queue, and BeginFrame replays it in order of arrival, so it
 * has to run before the getters show new input. Held keys, held buttons and the pointer position
 * carry over between frames, while presses, releases, typed text and pointer records are cleared
 * at the start of the next.
 */
#include "engine/Input.h"

#include <array>
#include <variant>
#include <vector>

namespace engine {
namespace {

constexpr int kButtons = 3;

struct KeyEvent {
  KeyCode key;
  bool down;
};
struct PointerEvent {
  Vec2 pos;
  int button;  // -1: move only
  bool down;
};
struct TextEvent {
  std::string text;
};
using Event = std::variant<KeyEvent, PointerEvent, TextEvent>;

struct InputState {
  std::array<bool, static_cast<std::size_t>(KeyCode::Count)> held{};
  std::array<bool, static_cast<std::size_t>(KeyCode::Count)> pressed{};
  std::array<bool, static_cast<std::size_t>(KeyCode::Count)> released{};
  std::array<bool, kButtons> button{};
  std::array<bool, kButtons> buttonDown{};
  std::array<bool, kButtons> buttonUp{};
  Vec2 pointer;
  std::string typed;
  std::vector<Event> queue;
  std::vector<PointerEventRecord> pointerEvents;
};

InputState& S() {
  static InputState s;
  return s;
}

std::size_t K(KeyCode k) {
  return static_cast<std::size_t>(k);
}
bool ValidButton(int b) {
  return b >= 0 && b < kButtons;
}

}  // namespace

bool Input::GetKey(KeyCode key) {
  // Count is also the array size, so this test keeps other values from indexing past the end.
  return key < KeyCode::Count && S().held[K(key)];
}
bool Input::GetKeyDown(KeyCode key) {
  return key < KeyCode::Count && S().pressed[K(key)];
}
bool Input::GetKeyUp(KeyCode key) {
  return key < KeyCode::Count && S().released[K(key)];
}
bool Input::GetMouseButton(int b) {
  return ValidButton(b) && S().button[static_cast<std::size_t>(b)];
}
bool Input::GetMouseButtonDown(int b) {
  return ValidButton(b) && S().buttonDown[static_cast<std::size_t>(b)];
}
bool Input::GetMouseButtonUp(int b) {
  return ValidButton(b) && S().buttonUp[static_cast<std::size_t>(b)];
}
Vec2 Input::mousePosition() {
  return S().pointer;
}
const std::string& Input::inputString() {
  return S().typed;
}

void Input::FeedKey(KeyCode key, bool down) {
  if (key >= KeyCode::Count || key == KeyCode::None) return;
  S().queue.emplace_back(KeyEvent{key, down});
}
void Input::FeedPointer(Vec2 position, int button, bool down) {
  // A button of -1 is refused here, as that value marks a plain move in the queue.
  if (!ValidButton(button)) return;
  S().queue.emplace_back(PointerEvent{position, button, down});
}
void Input::FeedPointerMove(Vec2 position) {
  S().queue.emplace_back(PointerEvent{position, -1, false});
}
void Input::FeedText(std::string_view utf8) {
  S().queue.emplace_back(TextEvent{std::string(utf8)});
}

void Input::BeginFrame() {
  InputState& s = S();
  s.pressed.fill(false);
  s.released.fill(false);
  s.buttonDown.fill(false);
  s.buttonUp.fill(false);
  s.typed.clear();
  s.pointerEvents.clear();
  // The queue is moved out whole, so each event is replayed in one frame only.
  auto queue = std::move(s.queue);
  s.queue.clear();
  for (auto& e : queue) {
    if (auto* k = std::get_if<KeyEvent>(&e)) {
      std::size_t i = K(k->key);
      // A repeated down for a held key is no new press. A down and an up in the same frame set
      // both pressed and released and leave held false, so a quick tap is not lost.
      if (k->down && !s.held[i]) s.pressed[i] = true;
      if (!k->down && s.held[i]) s.released[i] = true;
      s.held[i] = k->down;
    } else if (auto* p = std::get_if<PointerEvent>(&e)) {
      s.pointer = p->pos;
      // Records keep what the flags merge: two clicks within one frame set buttonDown once but
      // leave four records.
      s.pointerEvents.push_back({p->pos, p->button, p->down});
      if (p->button >= 0) {
        auto b = static_cast<std::size_t>(p->button);
        if (p->down && !s.button[b]) s.buttonDown[b] = true;
        if (!p->down && s.button[b]) s.buttonUp[b] = true;
        s.button[b] = p->down;
      }
    } else if (auto* t = std::get_if<TextEvent>(&e)) {
      s.typed += t->text;
    }
  }
}

const std::vector<PointerEventRecord>& Input::PointerEventsThisFrame() {
  return S().pointerEvents;
}

void Input::Reset() {
  // Queued events and held keys are dropped too, without any key being reported as released.
  S() = InputState{};
}

}  // namespace engine
