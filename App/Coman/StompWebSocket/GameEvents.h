#pragma once
// The process-wide callback that carries every broker MESSAGE body to the screens. The waiting
// room and the game screens add their handler when they become enabled and remove it, by the
// id Add returned, when they are disabled. Raising it goes over a copy of the handler list, so
// a handler may remove itself (or another) while it runs; a handler that throws is logged and
// the others still run. Main thread only.
#include <engine/Event.h>

#include <string>

class GameEvents {
 public:
  GameEvents() = delete;

  static inline engine::Event<const std::string&> OnGameUpdate;
};
