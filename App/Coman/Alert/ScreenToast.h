#pragma once
// Shows a toast on the calling screen, so its timer ends with that screen. Without the toast
// service (a scene started on its own, without the splash screen before it) the text goes to
// the log as a warning instead, so the player's message is never silently lost.
#include <engine/GameObject.h>
#include <engine/Log.h>

#include <string>

#include "Coman/Alert/ToastMessageManager.h"

inline void ShowScreenToast(engine::Component& screen, std::string message) {
  if (ToastMessageManager* toasts = ToastMessageManager::Instance.get()) {
    screen.StartRoutine(toasts->ShowToastMessage(std::move(message)));
    return;
  }
  engine::Log::Warning("No toast service in this scene; message not shown: " + message);
}
