#pragma once
// The older screens' timed message: a copy of the message pop-up template (text at child path
// 1/1/0/0, a close button on child 0) under `parent`, held in `*slot`, gone after `seconds`.
// A newer message takes the older one's place, so none is left on screen with no handle to
// close it, and each stays its full time. Start it on the component that owns `*slot`, so the
// routine ends with that component:
//
//   StartRoutine(ShowTimedMessage(MessagePopupPrefab, gameObject().ref(), &popup, message, 2,
//                                 [this](int i) { HidePopUpOnButtonTapped(i); }));
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/Routine.h>
#include <engine/Scene.h>

#include <functional>
#include <string>

engine::Routine ShowTimedMessage(engine::Prefab prefab, engine::Ref<engine::GameObject> parent,
                                 engine::Ref<engine::GameObject>* slot, std::string message,
                                 double seconds, std::function<void(int)> onClose);
