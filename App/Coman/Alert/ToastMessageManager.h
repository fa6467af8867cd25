#pragma once
// The toast service: shows one short text at a time over the current screen for 2 seconds.
// One process-wide component, registered in Instance by the first copy that wakes (later
// copies destroy themselves) and kept across screen loads. The caller runs the toast on its
// own screen:
//
//   StartRoutine(ToastMessageManager::Instance->ShowToastMessage(error));
//
// so the toast's timer stops with the calling screen, and the toast, which lives under that
// screen's first canvas, disappears with it. There is one slot for the whole process: a newer
// toast replaces the one shown at once, and when the older toast's 2 seconds end it removes
// whichever toast is shown then.
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/Routine.h>
#include <engine/Scene.h>

#include <string>

class ToastMessageManager : public engine::Component {
 public:
  static engine::Ref<ToastMessageManager> Instance;
  // The toast currently shown, wherever it came from; absent when none is.
  static engine::Ref<engine::GameObject> shownToast;

  // "UI/ToastMessagePrefab", loaded on wake; its first text label receives the message.
  engine::Prefab ToastMessagePrefab;

  void Awake() override;

  // Routine for the caller to start on itself.
  engine::Routine ShowToastMessage(std::string message);

 private:
  static engine::Routine ShowToast(engine::Prefab toastTemplate, std::string message);
};
