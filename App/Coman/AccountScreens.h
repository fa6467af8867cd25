#pragma once
// Pieces the account screens (profile, settings, help, refer-and-earn, wallet) share: the
// navigation stack's back step, the support chat link, the typed text of an entry label
// without its end character, and the timed message pop-up.
#include <engine/GameObject.h>
#include <engine/Routine.h>
#include <engine/Scene.h>

#include <functional>
#include <string>
#include <string_view>

namespace account {

// The profile request of the account screens (overlay shown): a reply with a user record is
// stored and saved and `updateUI` runs; a reply without one stores nothing; an error is
// toasted on `screen`. `who` names the screen in the log.
engine::Routine RefreshProfile(engine::Component* screen, std::string who,
                               std::function<void()> updateUI);

// Pushes `self` on the navigation stack, then opens `scene`.
void OpenPushing(const char* self, const char* scene);
// Takes the last name off the navigation stack and opens it; "Home" when the stack is empty.
void LoadPreviousScreen();

// The support number's click-to-chat address: the host (setting "support.chatHost"), then
// "/send?phone=", the number and an empty "&text=".
std::string SupportChatLink();
// The product's download address (setting "app.downloadUrl").
std::string DownloadAddress();

// What the player typed into an entry whose label shows `shown`: the label's text without the
// entry's invisible end character. A label without that character (an empty one, or a text
// the scene wrote) is taken as it stands, so no typed character is ever cut off.
std::string TypedText(std::string_view shown);

// A copy of the message pop-up template under `parent` with `message` at child path 1/1/0/0;
// null when the template is empty. `textFound` tells whether the text object was there.
engine::GameObject* MakeMessagePopup(const engine::Prefab& prefab, engine::GameObject* parent,
                                     const std::string& message, bool* textFound);

}  // namespace account
