#pragma once
// Input state of the current frame. Positions are screen pixels with the origin at the
// lower-left corner. A touch arrives as the primary (left) pointer button.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class KeyCode {
  None,
  Escape,  // the back key
  Return,
  Backspace,
  Tab,
  Space,
  Left,
  Right,
  Up,
  Down,
  Delete,
  Home,
  End,
  LeftControl,
  V,
  C,
  A,
  Count
};

// One pointer transition of this frame, in the order it happened (a press and a release
// within one frame are both kept, so a quick tap still reaches the UI).
struct PointerEventRecord {
  Vec2 position;
  int button;  // -1: movement only
  bool down;
};

class Input {
 public:
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vec2 mousePosition();
  // Characters typed this frame (UTF-8).
  static const std::string& inputString();

  // Feeding, by the window layer or by tests. Changes take effect for the next frame's
  // input phase (BeginFrame), in the order fed.
  static void FeedKey(KeyCode key, bool down);
  static void FeedPointer(Vec2 position, int button, bool down);
  static void FeedPointerMove(Vec2 position);
  static void FeedText(std::string_view utf8);
  static void BeginFrame();
  static const std::vector<PointerEventRecord>& PointerEventsThisFrame();
  static void Reset();
};

}  // namespace engine
