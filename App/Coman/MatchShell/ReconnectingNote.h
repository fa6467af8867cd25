#pragma once
// The short "Reconnecting..." note of a match screen: shown on top of the screen while the
// screen's game channel is down (lost and not connected again yet), removed once it is back.
// The match shell calls Refresh once a frame; offline and against the computer there is no
// channel and the note never shows.
#include <engine/GameObject.h>
#include <engine/Ref.h>

#include <string>

class ReconnectingNote {
 public:
  static inline const std::string kText = "Reconnecting...";

  // Shows the note under `screen` while the current screen's channel is down, hides it
  // otherwise.
  void Refresh(engine::GameObject& screen);
  bool shown() const { return static_cast<bool>(note_); }

 private:
  engine::Ref<engine::GameObject> note_;
};
