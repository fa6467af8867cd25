#pragma once
// The confirmation dialogs (close the app, leave the waiting room, leave a match) are copies of
// one template found by child paths from the copy's root: message label 1/0/0; No button
// 1/1/0/0 with its label 1/1/0/0/0; Yes button 1/1/1/0 with its label 1/1/1/0/0; close
// button 2/0; a full-size backdrop button on child 0 that closes like the close button.
#include <functional>
#include <string>

#include "engine/GameObject.h"

// Gives the message and both button labels `fontSize` (each when present), shows `message`,
// and binds No, Yes, and the close and backdrop buttons to the handlers with the argument 0.
void SetUpConfirmationDialog(engine::GameObject& dialog, const std::string& message, int fontSize,
                             std::function<void(int)> onNo, std::function<void(int)> onYes,
                             std::function<void(int)> onHide);
